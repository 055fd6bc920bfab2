#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

namespace game {

/// The catalogue record on a car template; the garage reads it. Values are set on the template.
class CarInfoData : public engine::Component {
public:
    /// The car id stored in the profile's owned-car list, e.g. "Uris", "car_1".
    std::string name;
    /// Unlock price in cash; 0 when the car is not sold for cash.
    int priceCash = 0;
    /// Unlock price in diamonds; 0 when the car is not sold for diamonds.
    int priceDiamond = 0;
    /// Rewarded ads that unlock the car; 0 when not offered.
    int priceAds = 0;
    /// Ratings shown in the garage.
    int speed = 0;
    int power = 0;
    int brake = 0;
    int drift = 0;
    /// The body's paint material, shared with the car's renderers.
    std::shared_ptr<engine::Material> mainMaterial;
};

}  // namespace game
