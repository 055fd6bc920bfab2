/*
 * These tests add a follow component and a shake component to nodes in a bare engine and step it
 * with chosen frame times, so results can be worked out by hand. Fields are filled in the
 * AddComponentWith callback, and nodes are placed before the first step, because that step fixes
 * the follower's offset. A shake is requested by raising its start flag, which a later step picks
 * up and lowers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/tween/AnimationCurve.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/Shake.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;

class FollowAndShakeTest : public ::testing::Test {
protected:
    // The frame time can be chosen per call because the follower's speed depends on it.
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    engine::Engine engine;
};

/// Puts its node somewhere else in every Update, before any routine runs.
class Pusher : public engine::Component {
public:
    glm::vec3 to{0};
    void Update() override { transform().SetPosition(to); }
};

TEST_F(FollowAndShakeTest, FollowingClosesAFrameRateDependentShareOfTheGap) {
    struct Case {
        double dt;
        float share;
    } cases[] = {{1.0 / 60.0, 5.0f / 60.0f}, {0.1, 0.5f}, {0.2, 1}, {0.3, 1}};
    for (const Case& c : cases) {
        engine::Node* target = engine::Node::Create("Target");
        target->transform().SetPosition({0, 0, 10});
        engine::Node* follower = engine::Node::Create("Follower");
        follower->transform().SetPosition({0, 2, 0});
        auto* follow = follower->AddComponentWith<CameraFollow>(
            [target](CameraFollow& f) { f.target = target; });
        // The first step records the offset, (0, 2, 0) - (0, 0, 10) = (0, 2, -10). The goal then
        // equals the current position, so nothing moves yet.
        Frames(1, c.dt);
        EXPECT_EQ(follow->offset(), glm::vec3(0, 2, -10));
        EXPECT_EQ(follower->transform().position(), glm::vec3(0, 2, 0)) << "at its offset";

        target->transform().SetPosition({0, 0, 22});  // the goal is now (0, 2, 12)
        Frames(1, c.dt);
        EXPECT_NEAR(follower->transform().position().z, 12 * c.share, 1e-4f) << c.dt;
        EXPECT_NEAR(follower->transform().position().y, 2, 1e-6f);
        engine::Destroy(target);
        engine::Destroy(follower);
        Frames(1);
    }
}

// With isLook set, the component turns its node and no longer follows. The position is compared
// exactly, although the target has moved in the meantime.
TEST_F(FollowAndShakeTest, LookModeTurnsTowardsTheTargetAndLeavesThePositionAlone) {
    engine::Node* target = engine::Node::Create("Target");
    target->transform().SetPosition({10, 0, 0});
    engine::Node* looker = engine::Node::Create("Looker");
    looker->transform().SetPosition({0, 0, 0});
    looker->AddComponentWith<CameraFollow>([target](CameraFollow& f) {
        f.target = target;
        f.isLook = true;
    });
    // Each frame's turn starts from where the turns before it left the node, so the view
    // closes in on the target over a few of the 0.2 s turns.
    Frames(50);
    // Both vectors have length 1, so a dot product within 0.0001 of 1 means less than about 0.8
    // degrees between them.
    EXPECT_NEAR(glm::dot(looker->transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-4f);
    target->transform().SetPosition({0, 0, -10});
    Frames(50);
    EXPECT_NEAR(glm::dot(looker->transform().forward(), glm::vec3(0, 0, -1)), 1, 1e-4f);
    EXPECT_EQ(looker->transform().position(), glm::vec3(0)) << "turns only";
}

// With an amplitude of 0 the shake adds no movement, which leaves just its hold on the node
// visible. Pusher writes (9, 9, 9) in every frame, so reading (1, 2, 3) proves that the shake
// writes later in the frame and took its start position before the first push.
TEST_F(FollowAndShakeTest, AShakeOfZeroAmplitudeHoldsTheNodeForItsDurationThenEnds) {
    engine::Node* n = engine::Node::Create("Shaken");
    n->transform().SetPosition({1, 2, 3});
    auto* shake = n->AddComponentWith<Shake>([](Shake& s) {
        s.curve = engine::AnimationCurve::Constant(0, 1, 0);
        s.duration = 0.5f;
    });
    Frames(1);
    auto* pusher = n->AddComponent<Pusher>();
    pusher->to = {9, 9, 9};
    shake->start = true;
    Frames(24);  // 0.48 s of the 0.5
    // The request is used up once the shake begins, so raising the flag again asks for a new one.
    EXPECT_FALSE(shake->start);
    EXPECT_EQ(n->transform().position(), glm::vec3(1, 2, 3)) << "held where it started";
    // 28 frames in all are 0.56 s, past the 0.5 s duration, so Pusher's position is the one that
    // remains.
    Frames(4);
    EXPECT_EQ(n->transform().position(), glm::vec3(9, 9, 9)) << "over: the node is let go";
}

TEST_F(FollowAndShakeTest, AShakeMovesWithinItsAmplitudeAndRestoresItsStart) {
    engine::Node* n = engine::Node::Create("Shaken");
    const glm::vec3 start{1, 2, 3};
    n->transform().SetPosition(start);
    auto* shake = n->AddComponentWith<Shake>([](Shake& s) {
        s.curve = engine::AnimationCurve::Constant(0, 1, 0.5f);
        s.duration = 0.4f;
    });
    shake->start = true;
    float farthest = 0;
    // 15 frames are 0.3 s of the 0.4 s, so each sample falls inside the shake. The largest
    // distance is kept because a single frame may happen to land close to the start.
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        float away = glm::distance(n->transform().position(), start);
        EXPECT_LE(away, 0.5f + 1e-5f);
        farthest = std::max(farthest, away);
    }
    EXPECT_GT(farthest, 0.05f) << "it did shake";
    // Takes the total to 0.5 s. The start is restored exactly, with no remainder of the last
    // movement.
    Frames(10);
    EXPECT_EQ(n->transform().position(), start);

    // A second shake raised mid-way remembers the shaken position it started from.
    shake->start = true;
    Frames(5);
    const glm::vec3 second = n->transform().position();
    shake->start = true;
    // 0.8 s outlasts the 0.4 s duration, so the position read is the final one.
    Frames(40);
    EXPECT_EQ(n->transform().position(), second);
}

}  // namespace
}  // namespace game::test
