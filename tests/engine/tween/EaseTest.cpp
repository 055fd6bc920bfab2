/*
 * Checks the easing functions by value, by shape and by name. A table pins single points, then
 * loops over the whole enum test the ends and the names, and sampled sweeps test overshoot and
 * symmetry. The loops cast integers to Ease, so they depend on the enum being numbered without
 * gaps up to kLast.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseFromName;
using engine::Evaluate;

namespace {

// Upper bound of the loops over the enum. An ease added after this one is left out of them until
// this constant moves.
constexpr Ease kLast = Ease::InOutBounce;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(TweenEaseTest, KnownValues) {
    // The values follow from the usual formulas. InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625. In and Out mirror each other, so InBack and
    // OutBack at 0.5 add up to 1.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},          {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << engine::EaseName(c.ease) << " at " << c.t;
}

TEST(TweenEaseTest, EveryEaseStartsAtZeroAndEndsAtOneAndClampsItsTime) {
    for (int i = 0; i <= static_cast<int>(kLast); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        // Exact comparison: a tween has to land on its end value without a rounding error.
        EXPECT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.f), 1.f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(e, 2.f), 1.f);
        // Continuous at the ends: no ease may jump right after 0 or right before 1.
        EXPECT_NEAR(Evaluate(e, 1e-6f), 0.f, 2e-3f);
        // The tolerance leaves room for steep but continuous curves: InCirc at 1 - 1e-6 is already
        // about 0.0014 below 1.
        EXPECT_NEAR(Evaluate(e, 1 - 1e-6f), 1.f, 2e-3f);
    }
}

TEST(TweenEaseTest, BackAndElasticLeaveTheUnitRange) {
    // Returns the lowest and highest value over 999 inner samples. Starting from 0 and 1 means
    // that an ease which stays in range gives exactly (0, 1), whatever its samples are.
    auto extremes = [](Ease e) {
        float lo = 0, hi = 1;
        for (int i = 1; i < 1000; ++i) {
            float v = Evaluate(e, i / 1000.f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair(lo, hi);
    };
    // The standard 1.70158 overshoot peaks at 10 %.
    EXPECT_NEAR(extremes(Ease::OutBack).second, 1.1f, 1e-3f);
    EXPECT_NEAR(extremes(Ease::InBack).first, -0.1f, 1e-3f);
    EXPECT_GT(extremes(Ease::OutElastic).second, 1.f);
    EXPECT_LT(extremes(Ease::InElastic).first, 0.f);
    EXPECT_EQ(extremes(Ease::OutBounce), std::pair(0.f, 1.f));
    EXPECT_EQ(extremes(Ease::InOutQuad), std::pair(0.f, 1.f));
}

// Symmetry means f(t) + f(1 - t) = 1: InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
TEST(TweenEaseTest, InOutIsSymmetricAroundTheMiddle) {
    const Ease inOut[] = {Ease::InOutSine,    Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,
                          Ease::InOutQuint,   Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutBack,
                          Ease::InOutElastic, Ease::InOutBounce};
    for (Ease e : inOut) {
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f);
        for (float t : {0.1f, 0.3f, 0.45f})
            EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1 - t), 1.f, 1e-4f) << t;
    }
}

// Case, spaces, hyphens, underscores and a leading "ease" make no difference to the match.
TEST(TweenEaseTest, NamesInTheirUsualSpellings) {
    const std::pair<const char*, Ease> cases[] = {
        {"OutQuad", Ease::OutQuad},       {"easeOutQuad", Ease::OutQuad},
        {"ease-out quad", Ease::OutQuad}, {"Ease Out Quad", Ease::OutQuad},
        {"EASE_OUT_QUAD", Ease::OutQuad}, {"linear", Ease::Linear},
        {"Linear", Ease::Linear},         {"ease-in-out cubic", Ease::InOutCubic},
        {"ease-out back", Ease::OutBack}, {"ease-out cubic", Ease::OutCubic},
        {"InBounce", Ease::InBounce},     {"easeInOutElastic", Ease::InOutElastic},
    };
    for (const auto& [name, ease] : cases) {
        auto got = EaseFromName(name);
        // Has to stop the test on failure, since the next line reads the optional.
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, ease) << name;
    }
    // What remains after the prefix must be a whole ease name: a direction without a curve, a
    // curve without a direction or extra letters at the end give no match.
    for (const char* bad : {"", "ease", "quad", "OutQuadratic", "ease out", "outquadx"})
        EXPECT_FALSE(EaseFromName(bad).has_value()) << bad;
}

TEST(TweenEaseTest, EveryCanonicalNameRoundTrips) {
    for (int i = 0; i <= static_cast<int>(kLast); ++i) {
        auto e = static_cast<Ease>(i);
        // An empty optional never equals an Ease, so a name that is not recognised fails here too.
        EXPECT_EQ(EaseFromName(engine::EaseName(e)), e);
    }
}

}  // namespace
