#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Layers.h"
#include "game/level/fallbreak/C_Fragments.h"
#include "game/level/fallbreak/ExplosionController.h"
#include "tests/game/level/fallbreak/FallBreakFixture.h"

namespace game::test {
namespace {

using engine::Node;
using engine::RigidBody;

using FragmentsTest = FallBreakTest;

TEST_F(FragmentsTest, APileSleepsOnTheFragmentLayerUntilTheCarStrikesIt) {
    Node* pile = Prop(R"({"type": "fragments", "shape": "wall", "count": [5, 4, 1],
                         "position": [0, 0, 20]})");
    ASSERT_NE(pile, nullptr);
    std::vector<C_Fragments*> pieces = pile->GetComponentsInChildren<C_Fragments>();
    ASSERT_EQ(pieces.size(), 18u) << "running bond: 5 + 4 + 5 + 4";
    const int layer = engine::Layers::NameToLayer(C_Fragments::kLayerName);
    ASSERT_GE(layer, 8);
    vehicle::CarController* car = SpawnCar();
    // One second with the car standing by shows that neither the pile's own weight nor the car's
    // arrival wakes a piece.
    Simulate(1.0);
    for (auto* f : pieces) {
        EXPECT_EQ(f->node()->layer(), layer);
        EXPECT_TRUE(f->rigid->IsSleeping());
        EXPECT_FALSE(f->broken);
    }
    EXPECT_EQ(C_Fragments::AwakeCount(), 0u);

    // 60 km/h is 16.7 m/s, so the car needs about 1.2 s for the 20 m to the pile and the 1.5 s run
    // includes the crash.
    Launch(car, 60);
    Simulate(1.5);
    int broken = 0;
    for (auto* f : pieces) broken += f->broken;
    EXPECT_GE(broken, 2);
    EXPECT_GT(C_Fragments::AwakeCount(), 2u);
}

TEST_F(FragmentsTest, OnlyAStrikeFromOutsideThePileLoosensAHeldPiece) {
    struct Case {
        const char* what;
        bool strikerIsFragment;
        float speed;  ///< m/s
        bool loosens;
    };
    // Speed doesn't decide the outcome, the striker's kind does: even 0.2 m/s from a crate loosens
    // the piece, while ten times that from another fragment leaves it held.
    const Case cases[] = {
        {"a crate at 2 m/s", false, 2.0f, true},
        {"a crate at 0.2 m/s", false, 0.2f, true},
        {"another piece at 2 m/s", true, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* pile = Prop(R"({"type": "fragments", "shape": "grid", "count": [1, 1, 1],
                             "kinematic": true, "position": [0, 0, 5]})");
        auto* piece = pile->GetComponentInChildren<C_Fragments>();
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->rigid->isKinematic);
        Node* striker = Node::Create("Striker");
        striker->transform().SetPosition({0, 0.5f, 3.9f});
        striker->AddComponentWith<engine::BoxCollider>(
            [](engine::BoxCollider& b) { b.size = glm::vec3(1); });
        auto* body = striker->AddComponentWith<RigidBody>([](RigidBody& b) {
            b.mass = 20;
            b.useGravity = false;
        });
        if (c.strikerIsFragment) striker->AddComponent<C_Fragments>();
        body->SetVelocity({0, 0, c.speed});
        // Keeps the furthest point reached, since the striker may bounce back before the second is
        // over. Without the check on it, a striker that never arrived would pass as a piece that
        // held.
        float reach = 0;
        for (int i = 0; i < 50; ++i) {
            engine.Step(kStep);
            reach = std::max(reach, striker->transform().position().z);
        }
        ASSERT_GT(reach, 3.9f + 0.09f) << "it reached the piece";
        EXPECT_EQ(!piece->rigid->isKinematic, c.loosens);
        EXPECT_EQ(piece->broken, c.loosens);
        // Both must go before the next case, which builds its piece and striker at the same
        // places.
        engine::DestroyImmediate(pile);
        engine::DestroyImmediate(striker);
    }
}

TEST_F(FragmentsTest, AwakePiecesStayWithinTheBudgetAndSettledOnesAreRetired) {
    // Three piles of 160 pieces, blasted awake together.
    std::vector<C_Fragments*> all;
    // Each pile has 8 x 10 x 2 = 160 pieces, centred at x = -6, 0 and 6. All three lie within the
    // bomb's 30 m radius; the pile at z = 200 does not.
    for (int i = 0; i < 3; ++i) {
        Node* pile = Prop(R"({"type": "fragments", "shape": "grid", "count": [8, 10, 2],
                             "pieceSize": [0.5, 0.5, 0.5], "position": [)" +
                          std::to_string(i * 6 - 6) + ", 0, 0]}");
        for (auto* f : pile->GetComponentsInChildren<C_Fragments>()) all.push_back(f);
    }
    ASSERT_EQ(all.size(), 480u);
    Node* untouched = Prop(R"({"type": "fragments", "count": [3, 1, 1], "position": [0, 0, 200]})");
    Simulate(0.1);
    EXPECT_EQ(C_Fragments::AwakeCount(), 0u);
    EXPECT_EQ(C_Fragments::LiveCount(), 483u);

    Node* bombNode = Node::Create("Bomb");
    bombNode->transform().SetPosition({0, 1, -3});
    auto* bomb = bombNode->AddComponentWith<ExplosionController>([](ExplosionController& e) {
        e.radius = 30;
        e.power = 8000;
    });
    bomb->Explode();
    std::size_t peak = 0;
    // 150 steps are 3 s, shorter than the 4 s settle time, so pieces retired in this loop went
    // because of the awake budget and not because they had settled. The limit is checked after
    // each step, as a brief overshoot would not show at the end.
    for (int i = 0; i < 150; ++i) {
        engine.Step(kStep);
        peak = std::max(peak, C_Fragments::AwakeCount());
        ASSERT_LE(C_Fragments::AwakeCount(), C_Fragments::maxAwake) << "step " << i;
    }
    EXPECT_GE(peak, C_Fragments::maxAwake / 2) << "the blast woke the piles";
    EXPECT_LT(C_Fragments::LiveCount(), 483u - 300u) << "the excess was retired";

    // Left alone, the loosened pieces settle and are retired; the untouched pile stays.
    Simulate(C_Fragments::settleSeconds + 3.0);
    EXPECT_EQ(C_Fragments::AwakeCount(), 0u);
    std::vector<C_Fragments*> kept = untouched->GetComponentsInChildren<C_Fragments>(true);
    ASSERT_EQ(kept.size(), 3u);
    for (auto* f : kept) {
        EXPECT_FALSE(f->isRetired());
        EXPECT_TRUE(f->node()->activeInHierarchy());
    }
    int retired = 0;
    // The pointers gathered before the blast are still read here, so the test relies on retired
    // pieces being switched off and not destroyed. A piece may still be visible while it shrinks,
    // but its body must already be out of the simulation.
    for (auto* f : all) {
        retired += f->isRetired();
        if (f->isRetired()) {
            EXPECT_TRUE(!f->node()->activeSelf() || f->transform().localScale().x < 1)
                << "it is shrinking away or gone";
            EXPECT_FALSE(f->rigid->isActiveAndEnabled()) << "out of the world at once";
        }
    }
    EXPECT_GT(retired, 300);
}

}  // namespace
}  // namespace game::test
