/*
 * Pins angle and direction blending with small tables of hand-worked cases, including blend
 * factors outside 0 to 1, which act as the nearer end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "game/cameras/CameraMath.h"

namespace game::test {
namespace {

namespace cm = camera_math;

// The target passed is 0, reached as the nearest multiple of 360: 350 goes up to 360, so half way
// is 355. An exact half turn goes upwards, from 180 to 360 and from -180 to 0.
TEST(CameraMathTest, LerpAngleTurnsTheShorterWayWithoutWrapping) {
    struct Case {
        float from, t, result;
    } cases[] = {
        {350, 0.5f, 355}, {10, 0.5f, 5}, {-190, 1, -360}, {400, 1, 360},
        {180, 1, 360},    {-180, 1, 0},  {30, 2, 0},      {30, -1, 30},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cm::LerpAngle(c.from, 0, c.t), c.result, 1e-4f) << c.from << " by " << c.t;
}

TEST(CameraMathTest, SlerpTurnsDirectionsAlongTheArcAndLengthsLinearly) {
    const float h = std::sqrt(0.5f);
    // Between lengths 1 and 3 the halfway vector has length 2; a zero vector has no direction, so
    // only its length grows.
    struct Case {
        glm::vec3 a, b;
        float t;
        glm::vec3 result;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 1}, 0.5f, {h, 0, h}},
        {{1, 0, 0}, {0, 0, 3}, 0.5f, {2 * h, 0, 2 * h}},
        {{2, 0, 0}, {4, 0, 0}, 0.25f, {2.5f, 0, 0}},
        {{0, 0, 0}, {0, 0, 4}, 0.5f, {0, 0, 2}},
        {{1, 0, 0}, {0, 0, 1}, 1.5f, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, -1, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        glm::vec3 r = cm::Slerp(c.a, c.b, c.t);
        EXPECT_NEAR(glm::distance(r, c.result), 0, 1e-5f) << c.t;
    }
    // Opposite horizontal directions turn about up, so the result stays horizontal.
    glm::vec3 half = cm::Slerp({0, 0, 1}, {0, 0, -1}, 0.5f);
    EXPECT_NEAR(half.y, 0, 1e-6f);
    EXPECT_NEAR(glm::length(half), 1, 1e-5f);
    EXPECT_NEAR(half.z, 0, 1e-5f);
}

}  // namespace
}  // namespace game::test
