#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

namespace vehicle {

/// The phone's gravity sensor as the tilt controller reads it. A platform with a sensor
/// installs a reader; the desktop has none, so there tilt steering gives nothing and the
/// keyboard or a gamepad steers.
class TiltSensor {
public:
    /// Gravity in screen axes (x right, y up along the screen, z out of it towards the
    /// player), any length; empty when the sensor has no reading.
    using Reader = std::function<std::optional<glm::vec3>()>;

    /// Replaces the reader; an empty one takes the sensor away.
    static void Install(Reader reader);
    static bool available();
    static std::optional<glm::vec3> Read();

    /// Steering (-1..1) for a gravity reading of a phone held in landscape like a wheel:
    /// turned clockwise by `maxDegrees` is full right; within `deadDegrees` of level it reads
    /// zero. A reading without length reads zero.
    static float SteerFromGravity(const glm::vec3& gravity, float maxDegrees = 25.0f,
                                  float deadDegrees = 2.0f);
};

}  // namespace vehicle
