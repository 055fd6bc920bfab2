#pragma once

#include <nlohmann/json.hpp>

#include "vehicle/core/CarBodyParts.h"

namespace engine {
class Node;
}

namespace vehicle {

/// A plain car made of a finely divided box body, cylinder wheels and box bumpers, sized from
/// a "look" object (length, width, height, wheelBase, track, wheelRadius, wheelWidth, paint).
/// Used where no styled look is wanted (tests, benchmarks) and when a look cannot be built.
class PlaceholderCarLook {
public:
    static CarBodyParts Build(engine::Node& carRoot, const nlohmann::json& look);
};

}  // namespace vehicle
