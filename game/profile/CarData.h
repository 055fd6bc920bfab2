#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/CarItemData.h"
#include "game/profile/JsonReader.h"

namespace game {

/// The cars the player owns.
class CarData {
public:
    static constexpr int defaultSelectedCarCount = 1;
    static constexpr int maxSelectedCarCount = 6;
    /// The car every profile owns.
    static const std::vector<std::string> defaultCarIds;

    /// Written by the garage when a car is unlocked.
    int currentCarShownIndex = 0;
    /// The most recently acquired car ids, at most maxSelectedCarCount, oldest first.
    std::vector<std::string> selectedCarIds;
    /// Catalogue ids of the owned cars.
    std::vector<std::string> carIds;
    /// Not stored and not used.
    std::vector<CarItemData> listCarDatas;

    /// Owns `carId` from now on; an empty or already owned id changes nothing.
    void AddCar(std::string_view carId);

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
    /// Renames ids of earlier versions of the catalogue and gives an empty list the default car.
    void OnAfterDeserialize();
};

}  // namespace game
