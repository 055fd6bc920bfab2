#include "vehicle/controls/TiltSensor.h"

#include <algorithm>
#include <cmath>

namespace vehicle {
namespace {

TiltSensor::Reader& Installed() {
    static TiltSensor::Reader reader;
    return reader;
}

}  // namespace

void TiltSensor::Install(Reader reader) {
    Installed() = std::move(reader);
}

bool TiltSensor::available() {
    return static_cast<bool>(Installed());
}

std::optional<glm::vec3> TiltSensor::Read() {
    if (!Installed()) return std::nullopt;
    return Installed()();
}

float TiltSensor::SteerFromGravity(const glm::vec3& g, float maxDegrees, float deadDegrees) {
    const float across = std::sqrt(g.y * g.y + g.z * g.z);
    if (!(glm::length(g) > 1e-6f) || !std::isfinite(across + g.x)) return 0;
    // Turning the phone clockwise swings gravity towards the screen's +x. Measured against
    // the rest of the vector, the roll stays right whether the phone leans back or not.
    const float roll = std::atan2(g.x, across) * 180.0f / 3.14159265358979f;
    const float dead = std::max(deadDegrees, 0.0f);
    const float full = std::max(maxDegrees, dead + 0.1f);
    const float size = std::abs(roll);
    if (size <= dead) return 0;
    const float steer = std::min((size - dead) / (full - dead), 1.0f);
    return roll < 0 ? -steer : steer;
}

}  // namespace vehicle
