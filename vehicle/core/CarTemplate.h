#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "vehicle/core/CarSettings.h"

namespace vehicle {

/// One garage entry of content/cars.json: what the car builder needs to make the car.
struct CarTemplate {
    std::string id;
    int index = -1;  ///< position in garage order
    CarSettings physics;
    /// The "look" object as it was in the file; the look builder checks it.
    nlohmann::json look = nlohmann::json::object();
    /// The "info" object (prices, stats) for the game; the package does not read it.
    nlohmann::json info = nlohmann::json::object();
};

}  // namespace vehicle
