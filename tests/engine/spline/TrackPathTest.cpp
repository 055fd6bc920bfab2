#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/spline/TrackPath.h"

namespace engine {
namespace {

// Positive degrees turn right, towards +X from heading 0. The end is where the turn stops, before
// the closing straight.
struct TurnCase {
    float degrees;
    glm::vec3 end;
    float heading;
};

class TrackPathTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TrackPathTurnTest, TurnsFollowTheirCircleAndEndWhereItSays) {
    const float r = 30, lead = 20;
    TrackPath path({0, 5, -lead}, 0);
    // The lead brings the path to z = 0, so the turn's centre lies straight out to the side at x =
    // 30 or -30. The end is read before the next straight moves it.
    path.Straight(lead).Turn(GetParam().degrees, r);
    EXPECT_NEAR(glm::length(path.position() - GetParam().end), 0, 1e-3f);
    EXPECT_NEAR(path.heading(), GetParam().heading, 1e-4f);
    path.Straight(lead);
    Spline s = path.ToSpline();
    glm::vec3 centre(GetParam().degrees > 0 ? r : -r, 5, 0);
    float arc = glm::radians(std::fabs(GetParam().degrees)) * r;
    // Distances before lead are still straight. A 90 degree turn covers 47.1 m of arc, so it is
    // sampled from 20 to about 67 m.
    for (float d = lead; d <= lead + arc; d += 0.25f) {
        SplineSample f = s.EvaluateAtDistance(d);
        EXPECT_NEAR(glm::length(f.position - centre), r, 0.05f) << "at " << d << " m";
        EXPECT_NEAR(f.position.y, 5, 1e-4f);
        EXPECT_NEAR(f.up.y, 1, 1e-5f) << "no bank asked for";
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, TrackPathTurnTest,
                         ::testing::Values(TurnCase{90, {30, 5, 30}, 90},
                                           TurnCase{-90, {-30, 5, 30}, -90},
                                           TurnCase{180, {60, 5, 0}, 180}));

TEST(TrackPathTest, RampsRiseSmoothlyAndEndLevel) {
    TrackPath path({0, 0, 0}, 90);  // heading along +X
    path.Straight(20).Ramp(40, 8).Straight(20);
    EXPECT_NEAR(glm::length(path.position() - glm::vec3(80, 8, 0)), 0, 1e-3f);
    Spline s = path.ToSpline();
    for (int i = 0; i <= 400; ++i) {
        SplineSample f = s.Evaluate(i / 400.0);
        // A curve through points cannot turn upwards without a hint of a dip before it; a
        // couple of centimetres is nothing a car feels.
        EXPECT_GT(f.position.y, -0.025f) << "no dip before the ramp";
        EXPECT_LT(f.position.y, 8.025f) << "no hump after it";
        // The mean slope is 8 / 40 = 0.2. A ramp that eases in and out must be steeper than that
        // in its middle, so the limit is set higher.
        EXPECT_LT(std::fabs(f.forward.y), 0.4f) << "no steeper than the ramp's middle";
    }
    SplineSample top = s.ProjectSample({60, 8, 0});
    EXPECT_NEAR(top.forward.y, 0, 0.02f) << "level where the ramp ends";
}

TEST(TrackPathTest, ALoopExitsBesideItsEntry) {
    const float radius = 12, shift = 12, width = 11;
    TrackPath path({0, 0, 0}, 0);
    path.Straight(40).Loop(radius, shift).Straight(40);
    // The exit is the shift to the right, on the ground, a little ahead of the entry.
    EXPECT_NEAR(path.position().x, shift, 1e-3f);
    EXPECT_NEAR(path.position().y, 0, 1e-3f);
    EXPECT_GE(path.position().z, 80 - 1e-3f);
    EXPECT_LE(path.position().z, 83);
    Spline s = path.ToSpline();
    std::vector<SplineSample> samples;
    for (float d = 0; d <= s.length(); d += 0.5f) samples.push_back(s.EvaluateAtDistance(d));

    float top = 0;
    for (const SplineSample& f : samples) top = std::max(top, f.position.y);
    EXPECT_NEAR(top, 2 * radius, 0.2f);
    // Wherever two parts of the track far apart along it come to the same height and the same
    // place along +Z, they are side by side a road's width apart.
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = i + 1; j < samples.size(); ++j) {
            const SplineSample &a = samples[i], &b = samples[j];
            if (b.distance - a.distance < 20) continue;
            if (std::fabs(a.position.y - b.position.y) > 3) continue;
            if (std::fabs(a.position.z - b.position.z) > 3) continue;
            ASSERT_GE(std::fabs(a.position.x - b.position.x), width)
                << "at " << a.distance << " m and " << b.distance << " m";
        }
    EXPECT_GT(s.Evaluate(1).up.y, 0.999f);
    EXPECT_NEAR(s.Evaluate(1).forward.z, 1, 1e-3f);
}

// A car held straight on the inside of a loop runs a helix: the same angle to the loop's axis
// all the way round. The road must run that same helix, entered and left along the heading,
// or an unsteered car is carried off the road's side by the top.
TEST(TrackPathTest, ALoopIsTheHelixAStraightHeldCarRuns) {
    for (const float shift : {13.0f, 6.0f, -13.0f}) {
        const float radius = 14;
        TrackPath path({0, 0, 0}, 0);
        path.Straight(40).Loop(radius, shift);
        const glm::vec3 entry(0, 0, 40), exit = path.position();
        const glm::vec3 axis = glm::normalize(exit - entry);  // one turn climbs along the axis
        Spline s = path.ToSpline();
        const float loopStart = 40, loopEnd = s.length();
        // No sideways kink where it meets the road: the heading goes on straight into it.
        EXPECT_NEAR(s.EvaluateAtDistance(loopStart + 0.3f).forward.x, 0, 0.01f) << shift;
        EXPECT_NEAR(s.EvaluateAtDistance(loopEnd - 0.3f).forward.x, 0, 0.01f) << shift;
        const float along = glm::dot(glm::vec3(0, 0, 1), axis);
        for (float d = loopStart + 1; d < loopEnd - 1; d += 1) {
            const SplineSample f = s.EvaluateAtDistance(d);
            ASSERT_NEAR(glm::dot(f.forward, axis), along, 0.01f)
                << "shift " << shift << ", " << d - loopStart << " m into the loop";
        }
    }
}

// Each bad segment must add no points and move nothing, yet let the chain go on. Only the last
// straight counts: the start plus ten one metre steps makes 11 points.
TEST(TrackPathTest, NonsenseIsSkipped) {
    TrackPath path({0, 0, 0}, 0, -4);
    path.Straight(NAN).Turn(90, -5).Loop(INFINITY, 0).Ramp(-3, 1).Straight(10);
    EXPECT_NEAR(glm::length(path.position() - glm::vec3(0, 0, 10)), 0, 1e-5f);
    EXPECT_EQ(path.points().size(), 11u) << "spacing clamped to a metre";
}

}  // namespace
}  // namespace engine
