#pragma once

#include <glm/glm.hpp>

namespace game::camera_math {

/// `x` limited to [0, 1].
float Clamp01(float x);
/// `x` limited to [min, max]; with min above max the result is min when `x` is below min,
/// else max, so a range set the wrong way round in a scene never throws the value out.
float Clamp(float x, float min, float max);
/// `a` moved towards the angle `b` (degrees) by `t` (limited to [0, 1]) the shorter way round;
/// the result is not wrapped, so it may leave [0, 360).
float LerpAngle(float a, float b, float t);
/// Interpolates directions along the arc and lengths linearly; `t` is limited to [0, 1]. Zero
/// vectors interpolate linearly; opposite directions turn about the world up axis when they
/// can, so horizontal vectors stay horizontal.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

}  // namespace game::camera_math
