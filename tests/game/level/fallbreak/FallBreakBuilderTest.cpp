#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/level/fallbreak/BarrelController.h"
#include "game/level/fallbreak/BreakableObstacle.h"
#include "game/level/fallbreak/C_Fragments.h"
#include "game/level/fallbreak/C_Obstable.h"
#include "game/level/fallbreak/EnemyController.h"
#include "game/level/fallbreak/ExplosionController.h"
#include "game/level/fallbreak/MeteoriteController.h"
#include "tests/game/level/fallbreak/FallBreakFixture.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

using engine::Node;

using BuilderTest = FallBreakTest;

// Searches inactive nodes too (the true argument), because waiting meteorites and the pieces of an
// unbroken wall are switched off and would otherwise be missed.
template <class T>
int Count(Node* root) {
    return static_cast<int>(root->GetComponentsInChildren<T>(true).size());
}

TEST_F(BuilderTest, EachTypeBuildsItsComponentsAtItsPlace) {
    struct Case {
        const char* json;
        int (*count)(Node*);
        int expected;
    };
    // A stack narrows by one barrel per row, so 4 rows give 4 + 3 + 2 + 1 = 10. A figure's 5
    // joints link its 6 bodies. The pyramid asks for 9 layers but ends after 4, when its 4 x 4
    // base has shrunk to a single piece.
    const Case cases[] = {
        {R"({"type": "barrelStack", "rows": 4})", &Count<BarrelController>, 10},
        {R"({"type": "figure", "count": 3})", &Count<EnemyController>, 3},
        {R"({"type": "figure"})", &Count<engine::Joint>, 5},
        {R"({"type": "explosive"})", &Count<ExplosionController>, 1},
        {R"({"type": "meteorites"})", &Count<MeteoriteController>, 3},
        {R"({"type": "meteorites", "rocks": [[0, 20, 0]]})", &Count<MeteoriteTrigger>, 1},
        {R"({"type": "breakable", "pieces": [2, 2, 2]})", &Count<C_Fragments>, 8},
        {R"({"type": "breakable"})", &Count<BreakableObstacle>, 1},
        {R"({"type": "fragments", "shape": "pyramid", "count": [4, 9, 4]})", &Count<C_Fragments>,
         16 + 9 + 4 + 1},
        {R"({"type": "fragments", "shape": "grid", "count": [3, 2, 2]})", &Count<C_Fragments>, 12},
        {R"({"type": "obstacle"})", &Count<C_Obstable>, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        nlohmann::json prop = nlohmann::json::parse(c.json);
        // Placement is added to all the cases here. A yaw of 90 turns the forward axis from +Z to
        // +X, hence forward().x near 1 below.
        prop["position"] = {10, 2, -4};
        prop["yaw"] = 90;
        engine::test::LogCapture log;
        Node* root = BuildFallBreakProp(prop, nullptr);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(c.count(root), c.expected);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        EXPECT_NEAR(glm::distance(root->transform().position(), glm::vec3(10, 2, -4)), 0, 1e-4);
        EXPECT_NEAR(root->transform().forward().x, 1, 1e-4) << "turned by the yaw";
        engine::DestroyImmediate(root);
    }
}

TEST_F(BuilderTest, ABadDescriptionIsSkippedWithOneLogLine) {
    // These texts are all valid JSON, so the refusal has to come from the builder and not from the
    // parser.
    const char* bad[] = {
        R"([1, 2, 3])",   R"("barrelStack")",         R"({})",
        R"({"type": 7})", R"({"type": "spaceship"})", R"(null)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        engine::test::LogCapture log;
        EXPECT_EQ(BuildFallBreakProp(nlohmann::json::parse(text), nullptr), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

TEST_F(BuilderTest, MalformedFieldsFallBackToTheirDefaultsWithOneLogLine) {
    struct Case {
        const char* json;
        int barrels;
    };
    // Unreadable rows give the default of 3 rows, 6 barrels; 2.5 is not cut to 2, which would give
    // 3. Whole numbers are clamped to 1 to 6 rows, so 100 gives 6 + 5 + 4 + 3 + 2 + 1 = 21. The
    // largest unsigned 64-bit value must give 21 too: wrapped to a signed -1 it would end as 1
    // barrel.
    const Case cases[] = {
        {R"({"type": "barrelStack", "rows": "lots"})", 6},
        {R"({"type": "barrelStack", "rows": 2.5})", 6},
        {R"({"type": "barrelStack", "rows": 100})", 21},  // at most six rows
        {R"({"type": "barrelStack", "rows": -3})", 1},
        {R"({"type": "barrelStack", "rows": 18446744073709551615})", 21},
        {R"({"type": "barrelStack", "position": [1, "x", 2], "rows": 2})", 3},
        {R"({"type": "barrelStack", "position": [1e300, 0, 0], "color": "red", "radius": -1})", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::test::LogCapture log;
        Node* root = BuildFallBreakProp(nlohmann::json::parse(c.json), nullptr);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Count<BarrelController>(root), c.barrels);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        glm::vec3 p = root->transform().position();
        // 1e300 is beyond the range of a float, so plain narrowing could leave an infinite
        // position.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        engine::DestroyImmediate(root);
    }
}

// A level kept as a template and copied into the scene keeps every prop's references inside
// the copy.
TEST_F(BuilderTest, PropsBuiltIntoATemplatePointIntoTheirCopy) {
    engine::Prefab level("Level");
    for (const char* text :
         {R"({"type": "figure"})", R"({"type": "meteorites"})", R"({"type": "breakable"})"})
        ASSERT_NE(BuildFallBreakProp(nlohmann::json::parse(text), level.root()), nullptr);
    Node* copy = engine::Instantiate(*level.root());
    ASSERT_NE(copy, nullptr);
    Simulate(0.1);

    auto* enemy = copy->GetComponentInChildren<EnemyController>();
    ASSERT_NE(enemy, nullptr);
    ASSERT_TRUE(enemy->anim);
    EXPECT_TRUE(enemy->anim->node()->IsChildOf(copy) || enemy->anim->node() == enemy->node());
    EXPECT_EQ(enemy->allRig.size(), 6u);
    for (auto& b : enemy->allRig) EXPECT_TRUE(b->node()->IsChildOf(copy));
    auto* animator = enemy->node()->GetComponent<EnemyAnimator>();
    ASSERT_NE(animator, nullptr);
    for (auto& c : animator->channels) EXPECT_TRUE(c.body && c.body->node()->IsChildOf(copy));

    auto* trigger = copy->GetComponentInChildren<MeteoriteTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->meteorites.size(), 3u);
    for (auto& rock : trigger->meteorites) EXPECT_TRUE(rock && rock->IsChildOf(copy));

    auto* wall = copy->GetComponentInChildren<BreakableObstacle>();
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(wall->pieceContainer);
    EXPECT_TRUE(wall->pieceContainer->IsChildOf(copy));
    ASSERT_TRUE(wall->sfx);
    EXPECT_TRUE(wall->sfx->node()->IsChildOf(copy));
    for (auto* f : wall->pieceContainer->GetComponentsInChildren<C_Fragments>(true))
        EXPECT_TRUE(f->node()->IsChildOf(copy));
}

TEST_F(BuilderTest, NoDescriptionFloodsTheWorldWithPieces) {
    // Asks for 20 x 20 x 20 = 8000 pieces. The builder must cut that to 400 or fewer, yet still
    // return a sizeable pile.
    Node* root = Prop(R"({"type": "fragments", "shape": "grid", "count": [20, 20, 20]})");
    ASSERT_NE(root, nullptr);
    EXPECT_LE(Count<C_Fragments>(root), 400);
    EXPECT_GT(Count<C_Fragments>(root), 100);
}

}  // namespace
}  // namespace game::test
