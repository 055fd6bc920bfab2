#include "game/cameras/CameraMath.h"

#include <cmath>

#include "engine/core/MathUtil.h"

namespace game::camera_math {

float Clamp01(float x) {
    if (x < 0) return 0;
    if (x > 1) return 1;
    return x;
}

float Clamp(float x, float min, float max) {
    if (x < min) return min;
    if (x > max) return max;
    return x;
}

float LerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0) delta += 360.0f;
    // fmod of a tiny negative value plus 360 can round up to 360 itself.
    if (delta >= 360.0f) delta -= 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a);
    float lb = glm::length(b);
    if (la <= engine::math::kEpsilonNormalize || lb <= engine::math::kEpsilonNormalize)
        return a + (b - a) * t;
    glm::vec3 na = a / la;
    glm::vec3 nb = b / lb;
    float dot = glm::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float length = la + (lb - la) * t;
    glm::vec3 across = nb - na * dot;
    float acrossLength = glm::length(across);
    if (acrossLength <= 1e-6f) {
        if (dot > 0) return na * length;
        // Opposite directions: no plane is given, so turn about up (or about right when the
        // vectors are vertical).
        across = glm::cross(engine::math::Up(), na);
        if (glm::length(across) <= 1e-6f) across = glm::cross(engine::math::Right(), na);
        across = glm::normalize(across);
    } else {
        across /= acrossLength;
    }
    float angle = std::acos(dot) * t;
    return (na * std::cos(angle) + across * std::sin(angle)) * length;
}

}  // namespace game::camera_math
