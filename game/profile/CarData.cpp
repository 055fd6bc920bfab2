#include "game/profile/CarData.h"

#include <algorithm>
#include <unordered_map>

#include "game/profile/Constants.h"
#include "game/profile/JsonReader.h"
#include "game/profile/OwnedIds.h"
#include "game/profile/UserData.h"

namespace game {

namespace {

// Earlier versions of the catalogue named cars by model code; profiles saved then still hold
// those ids.
const std::unordered_map<std::string_view, std::string_view>& CarIdMigration() {
    // The views point at string literals, which live as long as the program.
    static const std::unordered_map<std::string_view, std::string_view> table = {
        {"C-220", "car_1"},  {"C_010", "car_2"},  {"C-240", "car_3"},  {"C-230", "car_4"},
        {"C_075", "car_5"},  {"C-210", "car_6"},  {"C_155", "car_7"},  {"C_090", "car_8"},
        {"C_140", "car_9"},  {"C_190", "car_10"}, {"C_195", "car_11"}, {"C_150", "car_12"},
        {"C_100", "car_13"}, {"C_070", "car_14"},
    };
    return table;
}

void Migrate(std::vector<std::string>& ids) {
    const auto& table = CarIdMigration();
    for (auto& id : ids) {
        auto it = table.find(id);
        // C-240 becomes car_3, for example; no new id is also a key, so migrating twice changes
        // nothing more, and unknown ids pass unchanged.
        if (it != table.end()) id = it->second;
    }
}

}  // namespace

const std::vector<std::string> CarData::defaultCarIds = {"Uris"};

void CarData::AddCar(std::string_view carId) {
    OwnedIds::Add(carIds, selectedCarIds, carId, maxSelectedCarCount);
    UserData::MarkChanged();
}

nlohmann::ordered_json CarData::ToJson() const {
    nlohmann::ordered_json j;
    j["currentCarShownIndex"] = currentCarShownIndex;
    j["selectedCarIds"] = selectedCarIds;
    j["carIds"] = carIds;
    return j;
}

void CarData::FromJson(const JsonReader& reader) {
    reader.Read("currentCarShownIndex", currentCarShownIndex, 0, Constants::MAX_CARS - 1);
    reader.Read("selectedCarIds", selectedCarIds);
    reader.Read("carIds", carIds);
}

void CarData::OnAfterDeserialize() {
    // Both lists are renamed before the defaults are checked, so EnsureDefaults works on current
    // ids.
    Migrate(carIds);
    Migrate(selectedCarIds);
    OwnedIds::EnsureDefaults(selectedCarIds, defaultCarIds, defaultSelectedCarCount);
    OwnedIds::EnsureDefaults(carIds, defaultCarIds, defaultSelectedCarCount);
}

}  // namespace game
