#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Rotations in the game's convention: Y up, +Z forward, left-handed, angles in degrees.
/// Euler angles apply roll about Z, then pitch about X, then yaw about Y, so a yaw of 90°
/// turns +Z onto +X.
namespace math {

constexpr float kEpsilonNormalize = 0.00001f;

/// The rotation of Euler angles (degrees).
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}
/// Euler angles (degrees, each in [0, 360)) of a rotation; the inverse of Euler.
glm::vec3 ToEuler(const glm::quat& q);
/// Rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// The rotation whose +Z looks along `forward` and whose +Y leans towards `up`.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
/// The shortest rotation taking `from` onto `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
/// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);
/// `v` scaled to length 1, or zero when it is no longer than 0.00001.
glm::vec3 Normalized(const glm::vec3& v);

constexpr glm::quat Identity() {
    return glm::quat(1, 0, 0, 0);
}
constexpr glm::vec3 Forward() {
    return {0, 0, 1};
}
constexpr glm::vec3 Up() {
    return {0, 1, 0};
}
constexpr glm::vec3 Right() {
    return {1, 0, 0};
}

}  // namespace math
}  // namespace engine
