#pragma once

#include <nlohmann/json.hpp>

#include "vehicle/core/CarBodyParts.h"

namespace engine {
class Node;
}

namespace vehicle {

/// The one place the car builder gets a car's looks from: builds the body, wheels and parts
/// of a "look" object under `carRoot`.
class CarLook {
public:
    static CarBodyParts Build(engine::Node& carRoot, const nlohmann::json& look);
};

}  // namespace vehicle
