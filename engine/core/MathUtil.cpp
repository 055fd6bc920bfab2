#include "engine/core/MathUtil.h"

#include <cmath>

namespace engine::math {
namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 n = Normalized(axis);
    float half = glm::radians(degrees) * 0.5f;
    float s = std::sin(half);
    return glm::quat(std::cos(half), n.x * s, n.y * s, n.z * s);
}

glm::quat Euler(const glm::vec3& degrees) {
    return AngleAxis(degrees.y, Up()) * AngleAxis(degrees.x, Right()) *
           AngleAxis(degrees.z, Forward());
}

glm::vec3 ToEuler(const glm::quat& q) {
    // Columns of the rotation matrix of q = Ry * Rx * Rz; m[c][r] in glm's column order.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1];  // row 1, column 2: -sin(x)
    float x, y, z;
    if (std::fabs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll at 0.
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Normalized(const glm::vec3& v) {
    float len = glm::length(v);
    return len > kEpsilonNormalize ? v / len : glm::vec3(0);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 z = Normalized(forward);
    if (z == glm::vec3(0)) return Identity();
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) <= kEpsilonNormalize) {
        // Forward is parallel to up: any right vector perpendicular to forward will do.
        x = glm::cross(std::fabs(z.y) < 0.9f ? Up() : Right(), z);
    }
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = Normalized(from), b = Normalized(to);
    if (a == glm::vec3(0) || b == glm::vec3(0)) return Identity();
    float d = glm::dot(a, b);
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(Right(), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Up(), a);
        return AngleAxis(180.0f, axis);
    }
    glm::vec3 c = glm::cross(a, b);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::fmin(d, 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

}  // namespace engine::math
