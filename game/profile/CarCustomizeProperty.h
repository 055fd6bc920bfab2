#pragma once

#include <string>

#include <glm/glm.hpp>

namespace game {

/// A car's look: what the garage's customization shop sold the player for that car. Stored per
/// car id (CarLooks); the ids name styles of vehicle::CarStyling.
struct CarCustomizeProperty {
    /// World distance of suspension setting 1 (metres).
    static constexpr float maxSuspensionDistance = 0.1f;

    std::string carId;
    glm::vec4 mainColor{1, 0, 0, 1};
    glm::vec4 decorColor{1, 1, 1, 1};
    /// Empty: no decal.
    std::string decalTextureId;
    std::string rimId = "Rim_010";
    std::string tireId = "Tire_010";
    std::string wheelId = "Wheel_01";
    /// 0 to 1.
    float suspension = 0;

    bool operator==(const CarCustomizeProperty&) const = default;
};

}  // namespace game
