#include "game/profile/CarLooks.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/Constants.h"
#include "game/profile/JsonReader.h"
#include "game/profile/JsonWriter.h"
#include "game/profile/StoredDocument.h"

namespace game {
namespace {

constexpr int kDocumentVersion = 1;

nlohmann::ordered_json Colour(const glm::vec4& c) {
    return nlohmann::ordered_json::array({JsonWriter::Float(c.r), JsonWriter::Float(c.g),
                                          JsonWriter::Float(c.b), JsonWriter::Float(c.a)});
}

/// Ids are short names; anything else (a path, a whole document pasted in) is refused.
bool IsStyleId(std::string_view id) {
    if (id.size() > 32) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_' || c == '-';
    });
}

void ReadEntry(const JsonReader& r, CarLooks::Entry& e) {
    CarCustomizeProperty& look = e.look;
    r.Read<4>("mainColor", look.mainColor, 0.0f, 1.0f);
    r.Read<4>("decorColor", look.decorColor, 0.0f, 1.0f);
    constexpr const char* kId = "a style id (letters, digits, _ and -)";
    r.ReadText("decalTextureId", look.decalTextureId, IsStyleId, kId);
    r.ReadText("rimId", look.rimId, IsStyleId, kId);
    r.ReadText("tireId", look.tireId, IsStyleId, kId);
    r.ReadText("wheelId", look.wheelId, IsStyleId, kId);
    r.Read("suspension", look.suspension, 0.0f, 1.0f);
    r.Read("customized", e.customized);
    if (const nlohmann::json* list = r.Find("colorUnlocked")) {
        if (!list->is_array()) {
            r.Note("colorUnlocked", "a list of swatch numbers");
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                int item = -1;
                if (engine::JsonFields::ToInt((*list)[i], item, 0, Constants::TOTAL_ITEM_COLOR - 1))
                    e.colorUnlocked[static_cast<std::size_t>(item)] = true;
                else
                    r.NoteAt(r.PathOf("colorUnlocked") + "[" + std::to_string(i) + "]");
            }
        }
    }
    r.Read("colorEquipped", e.colorEquipped, -1, Constants::TOTAL_ITEM_COLOR - 1);
    r.NoteUnknownKeys({"mainColor", "decorColor", "decalTextureId", "rimId", "tireId", "wheelId",
                       "suspension", "customized", "colorUnlocked", "colorEquipped"});
}

CarLooks::Entry NewEntry(std::string_view carId) {
    CarLooks::Entry e;
    e.look.carId = std::string(carId);
    e.colorUnlocked.assign(Constants::TOTAL_ITEM_COLOR, false);
    return e;
}

}  // namespace

CarLooks& CarLooks::Current() {
    static CarLooks looks;
    return looks;
}

CarLooks::Entry& CarLooks::For(std::string_view carId) {
    auto it = entries_.find(carId);
    if (it == entries_.end()) it = entries_.emplace(std::string(carId), NewEntry(carId)).first;
    return it->second;
}

const CarLooks::Entry* CarLooks::Find(std::string_view carId) const {
    auto it = entries_.find(carId);
    return it == entries_.end() ? nullptr : &it->second;
}

nlohmann::ordered_json CarLooks::ToJson() const {
    nlohmann::ordered_json cars = nlohmann::ordered_json::object();
    for (const auto& [id, e] : entries_) {
        nlohmann::ordered_json j;
        j["mainColor"] = Colour(e.look.mainColor);
        j["decorColor"] = Colour(e.look.decorColor);
        j["decalTextureId"] = e.look.decalTextureId;
        j["rimId"] = e.look.rimId;
        j["tireId"] = e.look.tireId;
        j["wheelId"] = e.look.wheelId;
        j["suspension"] = JsonWriter::Float(e.look.suspension);
        j["customized"] = e.customized;
        nlohmann::ordered_json bought = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < e.colorUnlocked.size(); ++i)
            if (e.colorUnlocked[i]) bought.push_back(static_cast<int>(i));
        j["colorUnlocked"] = std::move(bought);
        j["colorEquipped"] = e.colorEquipped;
        cars[id] = std::move(j);
    }
    nlohmann::ordered_json doc;
    doc["version"] = kDocumentVersion;
    doc["cars"] = std::move(cars);
    return doc;
}

void CarLooks::FromJson(const nlohmann::json& document, std::vector<std::string>& problems) {
    entries_.clear();
    const JsonReader root(document, "", problems);
    int version = kDocumentVersion;
    root.Read("version", version, 1, INT_MAX);
    if (version > kDocumentVersion)
        engine::Log::WarningOnce("car looks version",
                                 "car_looks: written by a newer game (version ", version,
                                 "); reading what this one knows");
    const nlohmann::json* cars = root.Object("cars");
    if (!cars) return;
    const JsonReader list(*cars, "cars", problems);
    for (const auto& [id, value] : cars->items()) {
        if (id.empty() || !IsStyleId(id) || id.size() > 64) {
            problems.push_back("cars." + id);
            continue;
        }
        if (!value.is_object()) {
            list.Note(id.c_str(), "an object");
            continue;
        }
        Entry e = NewEntry(id);
        ReadEntry(JsonReader(value, "cars." + id, problems), e);
        entries_.emplace(id, std::move(e));
    }
    root.NoteUnknownKeys({"version", "cars"});
}

void CarLooks::Load() {
    entries_.clear();
    StoredDocument{kPrefsKey, kBrokenPrefsKey, "the cars wear their own looks",
                   "took the defaults for"}
        .Load([this](const nlohmann::json& document, std::vector<std::string>& problems) {
            FromJson(document, problems);
        });
    ++version_;
}

void CarLooks::Store() const {
    engine::Prefs::SetString(kPrefsKey, JsonWriter::Dump(ToJson()));
}

}  // namespace game
