#include "game/profile/DriverCatalogue.h"

#include <climits>
#include <optional>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"
#include "game/profile/ActorData.h"
#include "game/profile/JsonReader.h"
#include "vehicle/core/VehicleManager.h"
#include "vehicle/look/CarLookSettings.h"

namespace game {
namespace {

std::optional<std::vector<DriverRecord>> gDrivers;

DriverRecord DefaultDriver() {
    DriverRecord r;
    r.id = ActorData::defaultActorIds.front();
    r.name = "Halvard";
    return r;
}

void ReadColour(const JsonReader& in, const char* key, glm::vec4& out) {
    if (!in.Has(key)) return;
    std::string text;
    std::optional<glm::vec4> c;
    if (in.Read(key, text)) c = vehicle::ParseHexColor(text);
    if (c)
        out = *c;
    else
        in.Note(key, "a colour \"#RRGGBB\"");
}

}  // namespace

std::vector<DriverRecord> DriverCatalogue::Parse(const nlohmann::json& doc,
                                                 std::vector<std::string>& problems) {
    std::vector<DriverRecord> out;
    JsonReader root(doc, "", problems);
    root.NoteUnknownKeys({"drivers"});
    for (const JsonReader& in : root.Elements("drivers")) {
        in.NoteUnknownKeys({"id", "name", "helmet", "suit", "skin", "face", "priceCash",
                            "priceDiamond", "priceAds"});
        DriverRecord r;
        if (!in.Read("id", r.id) || r.id.empty()) {
            in.Note("id", "a driver's id");
            continue;
        }
        bool repeated = false;
        for (const DriverRecord& d : out) repeated = repeated || d.id == r.id;
        if (repeated) {
            in.Note("id", "not an id already listed");
            continue;
        }
        r.name = r.id;
        in.Read("name", r.name);
        ReadColour(in, "helmet", r.look.helmet);
        ReadColour(in, "suit", r.look.suit);
        ReadColour(in, "skin", r.look.skin);
        int face = r.look.stripe ? 1 : 0;
        in.ReadChoice("face", face, {"visor", "stripe"});
        r.look.stripe = face == 1;
        in.Read("priceCash", r.priceCash, 0, INT_MAX);
        in.Read("priceDiamond", r.priceDiamond, 0, INT_MAX);
        in.Read("priceAds", r.priceAds, 0, INT_MAX);
        out.push_back(std::move(r));
    }
    // The profile's default driver is owned from the start, so it leads the list.
    const std::string& first = ActorData::defaultActorIds.front();
    std::size_t at = 0;
    while (at < out.size() && out[at].id != first) ++at;
    if (at == out.size()) {
        problems.push_back("drivers (no " + first + ")");
        out.insert(out.begin(), DefaultDriver());
    } else if (at != 0) {
        DriverRecord d = std::move(out[at]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
        out.insert(out.begin(), std::move(d));
    }
    return out;
}

const std::vector<DriverRecord>& DriverCatalogue::Drivers() {
    if (!gDrivers) {
        std::vector<std::string> problems;
        std::string text, error;
        const std::string path = engine::ContentPaths::File("drivers.json");
        nlohmann::json doc = nlohmann::json::object();
        if (!engine::ReadRegularFile(path, engine::FileCaps::kSettings, text, error)) {
            problems.push_back("drivers.json (" + error + ")");
        } else {
            doc = JsonReader::Parse(text);
            if (doc.is_discarded()) {
                problems.push_back("drivers.json (not JSON)");
                doc = nlohmann::json::object();
            }
        }
        gDrivers = Parse(doc, problems);
        JsonReader::WarnOnce("drivers", "Drivers: kept the defaults for ", problems);
    }
    return *gDrivers;
}

const DriverRecord& DriverCatalogue::Find(std::string_view id) {
    const auto& drivers = Drivers();
    for (const DriverRecord& d : drivers)
        if (d.id == id) return d;
    return drivers.front();
}

std::string DriverCatalogue::CurrentId(const ActorData& actors) {
    const auto& selected = actors.selectedActorIds;
    const int shown = actors.currentActorShownIndex;
    if (shown >= 0 && shown < static_cast<int>(selected.size()))
        return selected[static_cast<std::size_t>(shown)];
    if (!selected.empty()) return selected.front();
    return ActorData::defaultActorIds.front();
}

void DriverCatalogue::WearCurrent(const ActorData& actors) {
    vehicle::VehicleManager::Instance().driverLook = Find(CurrentId(actors)).look;
}

}  // namespace game
