// The keys' steering ramp on its own: how far a press of a given length steers, how fast it
// comes back, and how much less it steers at speed.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vehicle/core/SteerRamp.h"

namespace vehicle::test {
namespace {

constexpr float kStep = 0.02f;

struct Hold {
    float seconds;
    float request;  // -1 left, 0 released, 1 right
};

struct RampCase {
    const char* what;
    float kmh;
    std::vector<Hold> presses;
    float lo, hi;  // where the steer ends up
};

float Play(SteerRamp& ramp, const std::vector<Hold>& presses, float kmh) {
    for (const Hold& h : presses) {
        int steps = static_cast<int>(std::lround(h.seconds / kStep));
        for (int i = 0; i < steps; ++i) ramp.Step(h.request, kStep, kmh);
    }
    return ramp.value();
}

TEST(SteerRamp, APressSteersByHowLongItIsHeldAndHowFastTheCarGoes) {
    const RampCase cases[] = {
        {"a 0.1 s tap steers a little", 5, {{0.1f, 1}}, 0.03f, 0.1f},
        {"a tap to the left steers left as far", 5, {{0.1f, -1}}, -0.1f, -0.03f},
        {"the rate builds: 0.2 s is more than twice 0.1 s", 5, {{0.2f, 1}}, 0.16f, 0.26f},
        {"held half a second: over half the lock", 5, {{0.5f, 1}}, 0.55f, 0.75f},
        {"held a second: full lock", 5, {{1.0f, 1}}, 1.0f, 1.0f},
        {"at 60 km/h held long: less than full lock", 60, {{2.0f, 1}}, 0.6f, 0.8f},
        {"at 150 km/h held long: under half a lock", 150, {{2.0f, 1}}, 0.4f, 0.4f},
        {"at 150 km/h the same half second steers less", 150, {{0.5f, 1}}, 0.25f, 0.4f},
        {"a second tap straight after the first builds on it",
         5,
         {{0.1f, 1}, {0.04f, 0}, {0.1f, 1}},
         0.09f,
         0.15f},
        {"a second tap a while after the first starts afresh",
         5,
         {{0.1f, 1}, {0.5f, 0}, {0.1f, 1}},
         0.03f,
         0.1f},
        {"released from full lock, 0.1 s later: half way back", 5, {{1, 1}, {0.1f, 0}}, 0.4f, 0.6f},
        {"released from full lock, 0.2 s later: centred", 5, {{1, 1}, {0.2f, 0}}, 0, 0},
        {"released after a tap: centred within 0.06 s", 5, {{0.1f, 1}, {0.06f, 0}}, 0, 0},
        {"turned the other way from full lock: back to centre first",
         5,
         {{1, -1}, {0.1f, 1}},
         -0.6f,
         -0.4f},
        {"turned the other way: builds from centre on the new side",
         5,
         {{1, -1}, {0.2f, 1}, {0.1f, 1}},
         0.03f,
         0.1f},
    };
    for (const RampCase& c : cases) {
        SteerRamp ramp;
        float v = Play(ramp, c.presses, c.kmh);
        EXPECT_GE(v, c.lo - 1e-4f) << c.what;
        EXPECT_LE(v, c.hi + 1e-4f) << c.what;
    }
}

TEST(SteerRamp, ComesBackFasterThanItGoesOutAndEasesToTheLimitAtSpeed) {
    auto secondsTo = [](SteerRamp& ramp, float request, float kmh, auto reached) {
        for (int i = 1; i <= 500; ++i) {
            ramp.Step(request, kStep, kmh);
            if (reached(ramp.value())) return i * kStep;
        }
        return 1e9f;
    };
    SteerRamp ramp;
    float out = secondsTo(ramp, 1, 5, [](float v) { return v >= 1.0f; });
    float back = secondsTo(ramp, 0, 5, [](float v) { return v <= 0.0f; });
    EXPECT_LT(out, 0.9f) << "full lock within a moment's hold";
    EXPECT_LT(back, out * 0.5f) << "out " << out << " s, back " << back << " s";

    // Full lock at low speed, then the car is fast: the lock eases back to the limit, no jump.
    ramp.Reset();
    secondsTo(ramp, 1, 5, [](float v) { return v >= 1.0f; });
    ramp.Step(1, kStep, 150);
    EXPECT_GT(ramp.value(), 0.8f) << "eases, never jumps";
    float settled = secondsTo(ramp, 1, 150, [&](float v) { return v <= ramp.Limit(150); });
    EXPECT_LT(settled, 0.5f);
    EXPECT_NEAR(ramp.value(), ramp.Limit(150), 1e-4f);
}

TEST(SteerRamp, NonsenseStepsLeaveTheSteerAlone) {
    SteerRamp ramp;
    for (int i = 0; i < 10; ++i) ramp.Step(1, kStep, 20);
    const float before = ramp.value();
    const struct {
        float request, dt, kmh;
    } cases[] = {{1, 0, 20}, {1, -0.1f, 20}, {1, NAN, 20}, {1, INFINITY, 20}};
    for (const auto& c : cases) {
        ramp.Step(c.request, c.dt, c.kmh);
        EXPECT_EQ(ramp.value(), before) << c.dt;
    }
    // A NaN request or speed counts as released, or as standing.
    ramp.Step(NAN, kStep, 20);
    EXPECT_LT(ramp.value(), before);
    ramp.Reset();
    ramp.Step(1, kStep, NAN);
    EXPECT_GT(ramp.value(), 0);
    EXPECT_LE(ramp.value(), 1);
}

}  // namespace
}  // namespace vehicle::test
