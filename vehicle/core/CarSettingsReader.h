#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vehicle/core/CarSettings.h"

namespace vehicle {

/// Turns a car's "physics" object into CarSettings. Every value is checked for type and
/// range, and lists and related values (torque curve, gear ratios, rpm thresholds) for
/// consistency; whatever fails keeps its default and is noted in `problems` (paths such as
/// "physics.gearbox.ratios"), so the caller logs once per car.
class CarSettingsReader {
public:
    static CarSettings Read(const nlohmann::json& physics, const std::string& path,
                            std::vector<std::string>& problems);
};

}  // namespace vehicle
