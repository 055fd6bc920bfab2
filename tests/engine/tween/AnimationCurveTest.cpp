#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "engine/tween/AnimationCurve.h"

using engine::AnimationCurve;

namespace {

TEST(TweenCurveTest, HermiteSegmentsBetweenKeysAndFlatOutside) {
    // 0 -> 2 over one second with slope 0 at both ends, then down to 1 with slope -1 at both
    // ends of the second segment (which is a straight line, since -1 is its chord slope).
    AnimationCurve c({{1, 2, 0, -1}, {0, 0, 0, 0}, {2, 1, -1, 0}});
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys().front().time, 0.f) << "keys are sorted by time";
    const std::pair<float, float> cases[] = {
        {-1.f, 0.f}, {0.f, 0.f},   {0.25f, 0.3125f}, {0.5f, 1.f}, {0.75f, 1.6875f},
        {1.f, 2.f},  {1.5f, 1.5f}, {2.f, 1.f},       {3.f, 1.f},
    };
    for (auto [t, v] : cases) EXPECT_NEAR(c.Evaluate(t), v, 1e-5f) << "t=" << t;
}

TEST(TweenCurveTest, TangentsAreSlopesPerUnitTime) {
    // A single segment two seconds long whose tangents match the line through its keys must
    // be that line; were the tangents taken per normalised time it would bulge.
    AnimationCurve c({{0, 0, 3, 3}, {2, 6, 3, 3}});
    for (float t : {0.2f, 0.5f, 1.f, 1.7f}) EXPECT_NEAR(c.Evaluate(t), 3 * t, 1e-5f) << t;
}

TEST(TweenCurveTest, Factories) {
    auto lin = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_NEAR(lin.Evaluate(2), 15, 1e-5f);
    EXPECT_NEAR(lin.Evaluate(1.5f), 12.5f, 1e-5f);
    EXPECT_EQ(lin.Evaluate(0), 10);
    EXPECT_EQ(lin.Evaluate(4), 20);

    auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep
    EXPECT_LT(ease.Evaluate(0.01f), 0.01f) << "leaves with zero slope";

    auto flat = AnimationCurve::Constant(0, 5, 7);
    for (float t : {-1.f, 0.f, 2.5f, 9.f}) EXPECT_EQ(flat.Evaluate(t), 7);

    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0) << "no keys";
    EXPECT_EQ(AnimationCurve({{0.5f, 4, 0, 0}}).Evaluate(2), 4) << "one key";
}

TEST(TweenCurveTest, InfiniteTangentHoldsUntilTheNextKey) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 5);
}

TEST(TweenCurveTest, AddKeyKeepsOrderAndReplacesSameTime) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 20), 2);
    EXPECT_EQ(c.AddKey(1, 30), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.Evaluate(1), 30);
}

}  // namespace
