#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/visuals/Oscilation.h"

namespace {

constexpr float kStep = 1.0f / 60;

// An anchor at height 1 and a follower hanging `offset` from it.
class OscilationTest : public ::testing::Test {
protected:
    void Make(float offset) {
        engine::Node* anchor = engine::Node::Create("Anchor");
        anchor->transform().SetPosition({2, 1, 3});
        spring = anchor->AddComponent<game::Oscilation>();
        follower = engine::Node::Create("Body");
        follower->transform().SetPosition({2, 1 + offset, 3});
        spring->SetTarget(follower);
    }
    float Y() const { return follower->transform().position().y; }

    engine::Engine engine;
    game::Oscilation* spring = nullptr;
    engine::Node* follower = nullptr;
};

TEST_F(OscilationTest, TakingATargetSetsEnergyAndTheWayItSwings) {
    struct Case {
        float offset, energy;
        int direction;
    } cases[] = {
        {-0.1f, 0.5f * 300 * 0.01f + 0.01f, 1},
        {0.1f, 0.5f * 300 * 0.01f + 0.01f, -1},
        {0, 0.01f, 1},
    };
    for (const Case& c : cases) {
        Make(c.offset);
        EXPECT_NEAR(spring->E, c.energy, 1e-5) << c.offset;
        EXPECT_EQ(spring->direction, c.direction) << c.offset;
        EXPECT_FLOAT_EQ(spring->prevPosY, 1);
    }
}

TEST_F(OscilationTest, TheFollowerSwingsThroughTheAnchorAndComesToRestOnIt) {
    Make(-0.1f);
    float highest = Y();
    bool crossed = false;
    int steps = 0;
    for (; steps < 2000 && Y() != 1; ++steps) {
        spring->Step(kStep);
        highest = std::max(highest, Y());
        crossed = crossed || Y() > 1;
    }
    EXPECT_TRUE(crossed) << "it swings past the anchor";
    EXPECT_LT(highest, 1.1f) << "never higher than it started below";
    // Snapped exactly, all three axes, once the energy fell under the rest level.
    EXPECT_LT(steps, 2000);
    EXPECT_LT(spring->E, game::Oscilation::kRestEnergy);
    EXPECT_EQ(follower->transform().position(), glm::vec3(2, 1, 3));
}

TEST_F(OscilationTest, UnderTheRestEnergyTheFollowerIsPutOnTheAnchor) {
    Make(0.002f);
    follower->transform().SetPosition({2.5f, 1.002f, 3});
    spring->E = 0;  // spent: the next step leaves under 0.005
    spring->Step(kStep);
    EXPECT_EQ(follower->transform().position(), glm::vec3(2, 1, 3));
}

TEST_F(OscilationTest, AnIdleSpringFollowsTheAnchorTheWayItMoved) {
    Make(0);
    for (int i = 0; i < 600; ++i) spring->Step(kStep);
    ASSERT_FLOAT_EQ(Y(), 1);
    // The anchor goes up by a lift: the body follows it up and settles there.
    spring->transform().SetPosition({2, 1.08f, 3});
    spring->Step(kStep);
    EXPECT_EQ(spring->direction, 1);
    float previous = Y();
    spring->Step(kStep);
    EXPECT_GT(Y(), previous);
    for (int i = 0; i < 2000 && Y() != 1.08f; ++i) spring->Step(kStep);
    EXPECT_FLOAT_EQ(Y(), 1.08f);
}

TEST_F(OscilationTest, WithoutATargetAStepDoesNothing) {
    Make(0.05f);
    spring->target = nullptr;
    const glm::vec3 before = follower->transform().position();
    spring->Step(kStep);
    EXPECT_EQ(follower->transform().position(), before);
}

}  // namespace
