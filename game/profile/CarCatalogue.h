#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace game {

class CarInfoData;

/// The garage's record of one car as content/cars.json gives it under "info".
struct CarInfoRecord {
    std::string name;  ///< the car id the profile stores: always the template's id
    int priceCash = 0;
    int priceDiamond = 0;
    int priceAds = 0;
    int speed = 0;
    int power = 0;
    int brake = 0;
    int drift = 0;
};

/// The game's view of the vehicle package's car templates: ids, prices and ratings in garage
/// order, and the CarInfoData records the garage and the spawn read.
class CarCatalogue {
public:
    /// Ratings are shown as bars out of this.
    static constexpr int kMaxRating = 100;

    /// Reads one template's "info" object. A value of the wrong type or out of range (negative
    /// prices, ratings outside 0..kMaxRating) keeps its default and is noted in `problems`.
    static CarInfoRecord Read(const nlohmann::json& info, const std::string& id,
                              std::vector<std::string>& problems);

    /// The records of the vehicle package's templates, read once; problems are logged once.
    static const std::vector<CarInfoRecord>& Cars();
    /// Garage index of a car id, -1 when no template has it.
    static int IndexOf(std::string_view id);

    /// Copies a record into a car's CarInfoData.
    static void Apply(const CarInfoRecord& record, CarInfoData& info);
    /// Gives a built car (a display car or the player's) the CarInfoData of garage entry
    /// `index`, with its paint as mainMaterial. Null when the index is out of range.
    static CarInfoData* Attach(engine::Node& carRoot, int index);

    /// Forgets the records, so the next call reads the templates again (tests).
    static void Reset();
};

}  // namespace game
