// The living world of the shipped levels: where water, turbines and chains stand, checked
// against each level's course.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TrackPath.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelLoader.h"
#include "game/level/WorldDressing.h"

namespace game {
namespace {

std::vector<glm::vec3> CoursePoints(const LevelTemplate& level) {
    std::vector<glm::vec3> out;
    for (const CoursePiece& p : level.pieces) {
        engine::Spline s = CourseBuilder::LayPath(p).ToSpline();
        const float length = s.length();
        for (float d = 0; d <= length; d += 2) out.push_back(s.EvaluateAtDistance(d).position);
    }
    return out;
}

float HorizontalDistance(const std::vector<glm::vec3>& course, glm::vec3 at) {
    float best = std::numeric_limits<float>::infinity();
    for (const glm::vec3& p : course)
        best = std::min(best, glm::length(glm::vec2(p.x - at.x, p.z - at.z)));
    return best;
}

std::vector<std::shared_ptr<const LevelTemplate>> AllLevels() {
    LevelLoader::ClearCache();
    std::vector<std::shared_ptr<const LevelTemplate>> all;
    for (GameMode m : {GameMode::Track, GameMode::FallBreak})
        for (const auto& l : LevelLoader::Levels(m)) all.push_back(l);
    return all;
}

// Turbines stand clear of the course (rotor 25 m across each way, at 61 m), chains hang only
// over the crash roads, the sea lies below every course it is under, and a third of the
// levels have one.
TEST(WorldLevels, SceneryStandsClearOfTheCourses) {
    int withWater = 0, all = 0;
    for (const auto& l : AllLevels()) {
        SCOPED_TRACE(l->name);
        ++all;
        const std::vector<glm::vec3> course = CoursePoints(*l);
        ASSERT_FALSE(course.empty());
        for (const TurbinePlace& t : l->turbines)
            EXPECT_GT(HorizontalDistance(course, t.position), 30 * t.scale + 10)
                << "turbine at " << t.position.x << ", " << t.position.z;
        for (const ChainPlace& c : l->chains) {
            const float off = HorizontalDistance(course, c.anchor);
            if (l->mode == GameMode::Track)
                EXPECT_GT(off, 12) << "a chain on a track course would block it";
            else
                EXPECT_LT(off, 5) << "crash chains hang over the road";
        }
        if (!l->water.enabled) continue;
        ++withWater;
        float lowest = std::numeric_limits<float>::infinity();
        for (const glm::vec3& p : course) lowest = std::min(lowest, p.y);
        EXPECT_LT(l->water.height, lowest - 5);
        EXPECT_GE(l->water.height, l->groundHeight);
    }
    EXPECT_GE(withWater * 3, all) << withWater << " of " << all;
}

// Trees do not grow out of a sea; rocks and towers may stand in one, and without a sea every
// piece of scenery stays.
TEST(WorldLevels, NoTreeStandsInTheSea) {
    LevelTemplate level;
    level.water.enabled = true;
    level.water.height = 10;
    struct Case {
        SceneryItem::Kind kind;
        float footY;
        bool drowned;
    } cases[] = {{SceneryItem::Kind::Tree, 0, true},
                 {SceneryItem::Kind::Tree, 9.9f, true},
                 {SceneryItem::Kind::Tree, 10, false},
                 {SceneryItem::Kind::Rock, 0, false},
                 {SceneryItem::Kind::Tower, 0, false}};
    for (const Case& c : cases) {
        SceneryItem item;
        item.kind = c.kind;
        item.position = {3, c.footY, 4};
        EXPECT_EQ(WorldDressing::UnderTheSea(level, item), c.drowned) << c.footY;
        level.water.enabled = false;
        EXPECT_FALSE(WorldDressing::UnderTheSea(level, item));
        level.water.enabled = true;
    }
}

// A chain holds its weight while it hangs, and a car-sized hit tears it.
TEST(WorldLevels, ChainsHoldTheirWeightUntilHitHard) {
    engine::Engine engine;
    ChainPlace place;
    place.anchor = {0, 8, 0};
    engine::Node* chain = WorldDressing::AddChain(place, nullptr);
    engine::Node* weight = chain->FindDeep("Weight");
    ASSERT_TRUE(weight);
    auto joints = [&] {
        int n = 0;
        for (const auto& c : chain->children())
            n += c->GetComponent<engine::Joint>() != nullptr && c->activeSelf();
        return n;
    };
    const int whole = joints();
    EXPECT_EQ(whole, place.links);  // the links but the first, and the weight
    for (int i = 0; i < 300; ++i) engine.Step(0.02);
    EXPECT_EQ(joints(), whole) << "six seconds hanging: nothing broke";
    const float hung = weight->transform().position().y;
    EXPECT_NEAR(hung, 8 - 0.7f * (place.links - 1) - 0.35f - 0.6f, 0.3f);

    // A car's mass at 60 km/h.
    engine::Node* car = engine::Node::Create("Car");
    car->transform().SetPosition({-4, hung, 0});
    car->AddComponent<engine::BoxCollider>()->size = {2, 1.4f, 2};
    auto* body = car->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
        b.mass = 1200;
        b.useGravity = false;
    });
    body->SetVelocity({16.7f, 0, 0});
    for (int i = 0; i < 100; ++i) engine.Step(0.02);
    EXPECT_LT(joints(), whole) << "the chain broke";
}

// The wall drop applies to road pieces without loops, or the named ones.
TEST(WorldLevels, WallsDropOnRoadsTheLevelNames) {
    LevelTemplate level;
    CoursePiece road, looped, tube;
    road.name = "Road";
    looped.name = "Loop";
    looped.steps.push_back({TrackStep::Kind::Loop});
    tube.name = "Tube";
    tube.kind = CoursePiece::Kind::Tube;
    struct Case {
        bool all;
        std::vector<std::string> named;
        bool road, looped, tube;
    } cases[] = {
        {false, {}, false, false, false},
        {true, {}, true, false, false},
        {false, {"Loop", "Tube"}, false, true, false},
    };
    for (const Case& c : cases) {
        level.wallDropAll = c.all;
        level.wallDrop = c.named;
        EXPECT_EQ(WorldDressing::DropsWalls(level, road), c.road);
        EXPECT_EQ(WorldDressing::DropsWalls(level, looped), c.looped);
        EXPECT_EQ(WorldDressing::DropsWalls(level, tube), c.tube);
    }
}

}  // namespace
}  // namespace game
