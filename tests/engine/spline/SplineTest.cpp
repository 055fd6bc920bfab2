/*
 * Checks curves built from control points: that they pass through those points, measure distance
 * in metres, carry a square frame of unit vectors, and can find their place nearest to a position.
 * The tests build a Spline from bare positions or from the segments of a TrackPath, then sample it
 * by percent (0 to 1) or by distance. Many samples go through one shared frame check. Expected
 * values come from plain geometry such as straights and circles, with tolerances for rounding and
 * for a curve that only approximates a circle. The last test repeats the queries in world space,
 * through a component on a node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/TrackPath.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Gives every position roll 0 and size 1, so a test using it sees only the effect of the curve's
// shape.
std::vector<SplinePoint> Points(const std::vector<glm::vec3>& positions) {
    std::vector<SplinePoint> out;
    for (const glm::vec3& p : positions) out.push_back({p, 0, 1});
    return out;
}

// Starts at +Z and moves towards +X. The first point is not repeated at the end, so the spline
// must be built closed to join the ring.
std::vector<glm::vec3> Circle(float radius, int count, float height = 0) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i) {
        float a = 2 * kPi * i / count;
        out.push_back({radius * std::sin(a), height, radius * std::cos(a)});
    }
    return out;
}

// Takes a label because it is called inside loops, where a bare failure would not say which sample
// broke. With up +Y and forward +Z the cross product gives right +X.
void ExpectFrame(const SplineSample& s, const std::string& where) {
    EXPECT_NEAR(glm::length(s.forward), 1, 1e-4f) << where;
    EXPECT_NEAR(glm::length(s.up), 1, 1e-4f) << where;
    EXPECT_NEAR(glm::length(s.right), 1, 1e-4f) << where;
    EXPECT_NEAR(glm::dot(s.forward, s.up), 0, 1e-4f) << where;
    EXPECT_NEAR(glm::dot(s.forward, s.right), 0, 1e-4f) << where;
    EXPECT_NEAR(glm::dot(s.up, s.right), 0, 1e-4f) << where;
    // The engine's handedness: right = up × forward.
    EXPECT_NEAR(glm::length(glm::cross(s.up, s.forward) - s.right), 0, 1e-4f) << where;
}

// For a closed case the points list each corner once; the closing stretch back to the first point
// is implied.
struct ThroughCase {
    std::string name;
    std::vector<glm::vec3> points;
    bool closed;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ThroughCase& c, std::ostream* out) {
    *out << c.name;
}

class SplineThroughPointsTest : public ::testing::TestWithParam<ThroughCase> {};

// PointPercent turns a point's index into the percent where the curve reaches it, so each point
// can be compared with the sample taken there.
TEST_P(SplineThroughPointsTest, PassesThroughEveryControlPointWithALevelFrame) {
    const ThroughCase& c = GetParam();
    Spline s(Points(c.points), c.closed);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        SplineSample at = s.Evaluate(s.PointPercent(i));
        EXPECT_NEAR(glm::length(at.position - c.points[i]), 0, 1e-4f) << "point " << i;
        ExpectFrame(at, "point " + std::to_string(i));
    }
    // A closed spline comes back to its first point at 1; an open one ends on its last.
    glm::vec3 end = c.closed ? c.points.front() : c.points.back();
    EXPECT_NEAR(glm::length(s.Evaluate(1.0).position - end), 0, 1e-4f);
}

// The shapes stress spacing as well as form: "uneven" puts gaps of about 2 m and 1.4 m either side
// of one of 70 m, and "repeated" has a segment of no length that must still yield a unit frame.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SplineThroughPointsTest,
    ::testing::Values(
        ThroughCase{"two", {{0, 0, 0}, {0, 0, 30}}, false},
        ThroughCase{"uneven", {{0, 0, 0}, {1, 0, 2}, {40, 5, 60}, {41, 5, 61}, {0, 0, 90}}, false},
        ThroughCase{"repeated", {{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 20}}, false},
        ThroughCase{"closed", Circle(30, 7, 2), true},
        ThroughCase{"hilly closed", {{0, 0, 0}, {50, 10, 0}, {50, -5, 50}, {0, 20, 50}}, true}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "hilly closed" becomes
        // "hilly_closed".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(SplineTest, ArcLengthOfStraightsAndCircles) {
    Spline straight(Points({{0, 0, 0}, {0, 0, 13}, {0, 0, 60}, {0, 0, 100}}));
    EXPECT_NEAR(straight.length(), 100.0f, 1e-3f);
    EXPECT_NEAR(straight.EvaluateAtDistance(37).position.z, 37.0f, 1e-3f)
        << "distance is metres even where the points are unevenly spaced";

    const float r = 50;
    Spline circle(Points(Circle(r, 12)), true);
    // Twelve points only approximate the circle, so 0.3 percent is allowed: about 0.94 m on 314 m.
    EXPECT_NEAR(circle.length(), 2 * kPi * r, 2 * kPi * r * 0.003f);

    // Uniform distance sampling: steps of one metre are a metre apart wherever they fall.
    float len = circle.length();
    glm::vec3 last = circle.EvaluateAtDistance(0).position;
    for (float d = 1; d < len; d += 1) {
        glm::vec3 p = circle.EvaluateAtDistance(d).position;
        // This measures the chord, not the arc, but at radius 50 a one metre arc has a chord of
        // 0.99998 m, well inside the tolerance.
        ASSERT_NEAR(glm::length(p - last), 1.0f, 2e-3f) << "at " << d;
        ASSERT_NEAR(circle.PercentToDistance(circle.DistanceToPercent(d)), d, 1e-3f);
        last = p;
    }
    EXPECT_NEAR(glm::length(circle.EvaluateAtDistance(len).position - circle.points()[0].position),
                0, 1e-3f);
}

TEST(SplineTest, FramesStayOrthonormalAndUnflippedThroughAVerticalLoop) {
    const float radius = 12;
    TrackPath path({0, 0, 0}, 0);
    path.Straight(30).Loop(radius, 12).Straight(30);
    Spline s = path.ToSpline();

    SplineSample previous = s.Evaluate(0);
    // Starts below any height on the track, so the first sample replaces it and top is filled.
    float highest = -1e9f;
    SplineSample top;
    const int steps = 3000;
    for (int i = 1; i <= steps; ++i) {
        SplineSample f = s.Evaluate(static_cast<double>(i) / steps);
        ExpectFrame(f, "step " + std::to_string(i));
        // Steps are about 4.5 cm, which turns the frame by a fraction of a degree on a 12 m
        // radius. The limit of 0.99 allows some 8 degrees, so only a real jump fails.
        ASSERT_GT(glm::dot(f.up, previous.up), 0.99f) << "the up vector jumps at step " << i;
        ASSERT_GT(glm::dot(f.forward, previous.forward), 0.99f) << "step " << i;
        if (f.position.y > highest) {
            highest = f.position.y;
            top = f;
        }
        // Inside the loop the up vector points at its axis, which the wheels face.
        if (f.position.y > 1 && f.position.y < 2 * radius - 1) {
            glm::vec3 toAxis(0, radius - f.position.y, 30 - f.position.z);
            // The loop also drifts sideways, so forward leaves the YZ plane. Up is square to
            // forward, and only the part of toAxis that is square to it too can be compared.
            toAxis -= f.forward * glm::dot(toAxis, f.forward);
            EXPECT_GT(glm::dot(f.up, glm::normalize(toAxis)), 0.98f) << "step " << i;
        }
        previous = f;
    }
    EXPECT_NEAR(highest, 2 * radius, 0.2f);
    EXPECT_LT(top.up.y, -0.98f) << "upside down at the top";
    EXPECT_GT(s.Evaluate(1.0).up.y, 0.999f) << "level again after the loop";

    // Carried without levelling, the sideways shift leaves the exit leaning hard; the pure
    // frames still never flip.
    s.SetUpMode(SplineUpMode::RotationMinimising);
    EXPECT_LT(s.Evaluate(1.0).up.y, 0.9f);
    previous = s.Evaluate(0);
    for (int i = 1; i <= steps; ++i) {
        SplineSample f = s.Evaluate(static_cast<double>(i) / steps);
        ASSERT_GT(glm::dot(f.up, previous.up), 0.99f) << "step " << i;
        previous = f;
    }
}

TEST(SplineTest, RollBanksATurnTowardsItsInside) {
    TrackPath path({0, 0, 0}, 0);
    path.Straight(20).Turn(90, 40, 20).Straight(20);
    Spline s = path.ToSpline();

    // The middle of the arc: 45 degrees round a centre 40 m to the right of the start.
    glm::vec3 centre(40, 0, 20);
    // Projecting the known spot, about (11.7, 0, 48.3), finds the sample without needing its
    // percent.
    SplineSample mid =
        s.ProjectSample(centre + glm::vec3(-std::cos(kPi / 4), 0, std::sin(kPi / 4)) * 40.0f);
    ExpectFrame(mid, "middle of the turn");
    float lean = glm::degrees(std::acos(glm::clamp(mid.up.y, -1.0f, 1.0f)));
    EXPECT_NEAR(lean, 20.0f, 0.5f);
    glm::vec3 inward = glm::normalize(centre - mid.position);
    // A 20 degree lean gives sin 20 = 0.34 along the horizontal direction to the centre.
    EXPECT_GT(glm::dot(mid.up, inward), 0.3f) << "leans towards the centre";
    EXPECT_LT(mid.right.y, 0) << "the right (inner) edge goes down";

    EXPECT_GT(s.Evaluate(0.0).up.y, 0.9999f);
    EXPECT_GT(s.Evaluate(1.0).up.y, 0.9999f);
}

// Travelling along +Z with 30 degrees of roll, right rises to y = 0.5 and up tips to x = -0.5.
TEST(SplineTest, PositiveRollRaisesTheRightEdge) {
    std::vector<SplinePoint> pts = {{{0, 0, 0}, 30, 1}, {{0, 0, 50}, 30, 1}};
    Spline s(pts);
    SplineSample f = s.Evaluate(0.5);
    EXPECT_NEAR(f.roll, 30, 1e-4f);
    EXPECT_NEAR(f.right.y, std::sin(glm::radians(30.0f)), 1e-4f);
    EXPECT_LT(f.up.x, 0);
    // The same sense as a Z angle of the engine's Euler rotations.
    glm::quat q = math::Euler(0, 0, 30);
    EXPECT_NEAR(glm::length(q * glm::vec3(0, 1, 0) - f.up), 0, 1e-4f);
}

TEST(SplineTest, ClosedSplinesMeetTheirStartFrameAtTheSeam) {
    // Hills on a loop carry the frame round with a twist that must be undone by the end.
    std::vector<glm::vec3> pts = {{0, 0, 0}, {60, 25, 10}, {80, 0, 70}, {20, 30, 90}, {-20, 5, 40}};
    Spline s(Points(pts), true);
    // The sample just before the seam shows that the correction is spread along the curve and not
    // made in one snap at 1.
    SplineSample a = s.Evaluate(0.0), b = s.Evaluate(1.0), c = s.Evaluate(0.9999);
    EXPECT_NEAR(glm::length(a.up - b.up), 0, 1e-3f);
    EXPECT_GT(glm::dot(a.up, c.up), 0.999f);
    // Percent 1 must report the full length and not wrap round to 0.
    EXPECT_NEAR(b.distance, s.length(), 1e-3f);
}

TEST(SplineTest, WorldUpKeepsAClimbingTurnLevel) {
    std::vector<SplinePoint> pts;
    for (int i = 0; i <= 24; ++i) {
        float a = 2 * kPi * i / 12;  // two turns of a spiral ramp climbing 40 m
        pts.push_back({{30 * std::sin(a), 40.0f * i / 24, 30 * std::cos(a)}, 0, 1});
    }
    Spline s(pts);
    s.SetUpMode(SplineUpMode::WorldUp);
    for (int i = 0; i <= 200; ++i) {
        SplineSample f = s.Evaluate(i / 200.0);
        ExpectFrame(f, "step " + std::to_string(i));
        // A right vector with no height means no bank, while up may still tilt back with the
        // climb.
        EXPECT_NEAR(f.right.y, 0, 1e-4f) << "step " << i;
        EXPECT_GT(f.up.y, 0.9f);
    }
}

TEST(SplineTest, ProjectFindsTheNearestPlace) {
    Spline s(Points({{0, 0, 0}, {20, 0, 30}, {0, 10, 60}, {-30, 0, 80}, {-30, 0, 120}}));
    for (double p : {0.03, 0.2, 0.37, 0.5, 0.74, 0.96}) {
        SplineSample f = s.Evaluate(p);
        // Beside and above the curve, square to it: the nearest place is where we started.
        for (glm::vec3 off : {f.right * 2.0f, f.up * 1.5f, -f.right * 3.0f})
            EXPECT_NEAR(s.Project(f.position + off), p, 2e-4) << p;
    }
    EXPECT_NEAR(s.Project({0, 0, -50}), 0.0, 1e-6) << "before the start";
    EXPECT_NEAR(s.Project({-30, 0, 500}), 1.0, 1e-6) << "past the end";
}

// A position that is not finite drops its point, while a bad roll becomes 0 and a bad size becomes
// 1. Four points go in and three remain, so the third one given is found at index 1.
TEST(SplineTest, BadPointsAreDroppedOrMendedAndEmptySplinesAnswer) {
    const float nan = std::nanf("");
    Spline s(std::vector<SplinePoint>{
        {{0, 0, 0}, 0, 1}, {{nan, 0, 5}, 0, 1}, {{0, 0, 10}, nan, -3}, {{0, 0, 20}, 0, INFINITY}});
    // Asserted because the checks below index into the points.
    ASSERT_EQ(s.pointCount(), 3u);
    EXPECT_EQ(s.points()[1].roll, 0);
    EXPECT_EQ(s.points()[1].size, 1);
    EXPECT_EQ(s.points()[2].size, 1);
    EXPECT_NEAR(s.length(), 20, 1e-3f);
    EXPECT_TRUE(std::isfinite(s.Evaluate(nan).position.x));

    Spline empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.Project({1, 2, 3}), 0);
    ExpectFrame(empty.Evaluate(0.5), "empty");

    Spline one(Points({{4, 5, 6}}));
    EXPECT_EQ(one.Evaluate(0.7).position, glm::vec3(4, 5, 6));
    ExpectFrame(one.Evaluate(0.7), "one point");

    // Both points coincide, so there is no direction to derive a frame from and no length to
    // divide by.
    Spline same(Points({{1, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(same.length(), 0);
    ExpectFrame(same.Evaluate(0.5), "two points in one place");
}

TEST(SplineTest, VersionMovesOnEveryChange) {
    Spline s;
    auto v = s.version();
    s.AddPoint({{0, 0, 0}, 0, 1});
    s.AddPoint({{0, 0, 1}, 0, 1});
    EXPECT_GT(s.version(), v);
    v = s.version();
    s.SetPoint(1, {{0, 0, 5}, 0, 1});
    EXPECT_GT(s.version(), v);
    EXPECT_NEAR(s.length(), 5, 1e-4f) << "tables follow the change";
    v = s.version();
    // With two points, index 7 is out of range and the call must leave the spline as it was.
    s.SetPoint(7, {{0, 0, 5}, 0, 1});
    EXPECT_EQ(s.version(), v) << "a refused change is no change";
}

// The node is both moved and turned, so a query that skipped the transform, or moved a direction
// like a point, would give a different answer.
TEST(SplineComputerTest, WorldQueriesGoThroughTheNodeTransform) {
    Engine engine;
    Node* n = Node::Create("spline");
    n->transform().SetPosition({100, 5, -20});
    n->transform().SetRotation(math::Euler(0, 90, 0));
    auto* c = n->AddComponent<SplineComputer>();
    c->spline.SetPoints(Points({{0, 0, 0}, {0, 0, 40}, {10, 0, 80}}));

    SplineSample local = c->spline.Evaluate(0.3);
    SplineSample world = c->EvaluateWorld(0.3);
    EXPECT_NEAR(glm::length(world.position - n->transform().TransformPoint(local.position)), 0,
                1e-4f);
    EXPECT_NEAR(glm::length(world.forward - n->transform().TransformDirection(local.forward)), 0,
                1e-4f);
    ExpectFrame(world, "world");
    // Goes back from world space to a percent; the 2 m offset is square to the curve and so leaves
    // the nearest place unchanged.
    EXPECT_NEAR(c->ProjectWorld(world.position + world.up * 2.0f), 0.3, 1e-4);
    // Yaw 90 turns the spline's +Z start onto world +X.
    EXPECT_NEAR(c->EvaluateWorld(0).forward.x, 1, 1e-3f);
}

}  // namespace
}  // namespace engine
