#pragma once

#include <nlohmann/json.hpp>

#include "vehicle/core/CarBodyParts.h"
#include "vehicle/rig/DriverLook.h"

namespace engine {
class Node;
}

namespace vehicle {

/// The one place the car builder gets a car's looks from: builds the body, wheels and parts
/// of a "look" object under `carRoot`.
class CarLook {
public:
    static CarBodyParts Build(engine::Node& carRoot, const nlohmann::json& look,
                              const DriverLook& driver = {});
};

}  // namespace vehicle
