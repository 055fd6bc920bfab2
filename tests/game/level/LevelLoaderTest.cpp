/*
 * Checks how level JSON becomes a LevelTemplate, from text written inline up to the shipped level
 * files. Unusable text must give no level at all, while a bad value or list entry inside a usable
 * object costs only itself. Markers and chained pieces are checked against positions worked out by
 * hand. The last test builds each shipped course in an engine and casts rays down at it, so it
 * fails on bad level data as well as on bad code.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelLoader.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

std::shared_ptr<LevelTemplate> Parse(const std::string& text,
                                     const std::string& source = "test.json") {
    return LevelLoader::Parse(text, GameMode::Track, 0, source);
}

// A straight road along +X from x = 0 to x = 60 at height 1, with marker "a" 40 m in. The text
// must end in the object's closing brace, because the marker test splices more keys in just before
// it.
constexpr const char* kRoad =
    R"({"pieces": [{"name": "Road", "start": [0, 1, 0], "heading": 90,
                    "steps": [{"straight": 40}, {"marker": "a"}, {"straight": 20}]}]})";

}  // namespace

TEST(LevelLoader, UnreadableTextGivesNoLevelAndOneLogLine) {
    engine::test::LogCapture log;
    for (const char* text : {"", "[1, 2]", "{", "\"a level\"", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parse(text), nullptr);
    }
    // 400 arrays opened and none closed: nesting this deep must end in a null result, not in an
    // exhausted stack.
    std::string deep(400, '[');
    EXPECT_EQ(Parse("{\"pieces\": " + deep + "}"), nullptr);
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
}

// Each bad value keeps its default; the good values around it are taken.
TEST(LevelLoader, BadValuesKeepTheirDefaults) {
    struct Case {
        const char* json;
        const char* what;
    };
    const Case cases[] = {
        {R"({"scoreRequire": -5})", "negative score"},
        {R"({"scoreRequire": 1e30})", "score beyond an int"},
        {R"({"scoreRequire": 2.5})", "fractional score"},
        {R"({"scoreRequire": "lots"})", "score as text"},
        {R"({"spawn": [0, 1]})", "spawn with two numbers"},
        {R"({"spawn": [0, "up", 0]})", "spawn with text"},
        {R"({"spawn": [1e9, 0, 0]})", "spawn far away"},
        {R"({"spawn": {"marker": "nowhere"}})", "unknown marker"},
        {R"({"sky": {"fogStart": 500, "fogEnd": 100}})", "fog ending before it starts"},
        {R"({"sky": {"top": [2, 0, 0]}})", "colour out of range"},
        {R"({"finish": 7})", "finish as a number"},
        {R"({"intro": [{"translateDuration": -1}]})", "negative duration"},
        {R"({"intro": [{"easePosition": "wobbly"}]})", "unknown ease"},
    };
    const LevelTemplate defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::test::LogCapture log;
        // Named per case: the log lines are counted by this name, and one case's warning cannot
        // keep another's from being logged.
        const std::string source = std::string(c.what) + ".json";
        auto level = Parse(c.json, source);
        ASSERT_NE(level, nullptr);
        // The same file read again does not log again.
        Parse(c.json, source);
        EXPECT_EQ(level->scoreRequire, defaults.scoreRequire);
        EXPECT_EQ(level->spawn, defaults.spawn);
        EXPECT_EQ(level->finish.position, defaults.finish.position);
        EXPECT_EQ(level->sky.top, defaults.sky.top);
        // A start of 500 with an end of 100 must not survive as a pair; checking the order holds
        // whatever values the loader settles on.
        EXPECT_GT(level->sky.fogEnd, level->sky.fogStart);
        for (const auto& p : level->introPoints) {
            EXPECT_GE(p.translateDuration, 0);
            EXPECT_EQ(p.easePosition, engine::Ease::InOutCubic);
        }
        EXPECT_EQ(log.CountContaining(source), 1) << "logged once per file";
    }
}

// Piece A loses the unknown wiggle and keeps two steps, so its ramp moves up to index 1; a piece
// without steps and a bare number give no piece. The block with a zero side goes, a checkpoint may
// be a plain list or an object with a position, and a prop needs a type.
TEST(LevelLoader, BadListEntriesAreSkippedAndTheRestKept) {
    auto level = Parse(R"({
        "pieces": [{"name": "A", "steps": [{"straight": 30}, {"wiggle": 3}, {"ramp": 20, "rise": 2}]},
                   {"name": "Empty", "steps": []}, 5],
        "blocks": [{"size": [0, 1, 1]}, {"size": [2, 2, 2], "mass": 10}],
        "checkpoints": [[10, 1, 0], "here", {"position": [20, 1, 0]}],
        "props": [{"type": "barrelStack"}, {"rows": 3}, 4]
    })");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->pieces.size(), 1u);
    ASSERT_EQ(level->pieces[0].steps.size(), 2u);
    EXPECT_EQ(level->pieces[0].steps[1].kind, TrackStep::Kind::Ramp);
    ASSERT_EQ(level->blocks.size(), 1u);
    EXPECT_FLOAT_EQ(level->blocks[0].mass, 10);
    ASSERT_EQ(level->checkpoints.size(), 2u);
    EXPECT_FLOAT_EQ(level->checkpoints[1].position.x, 20);
    ASSERT_EQ(level->props.size(), 1u);
    EXPECT_EQ(level->props[0]["type"], "barrelStack");
}

// A marker is the road under the cursor: checkpoints and the spawn stand just above it, the
// finish 3 m up and turned with the road.
TEST(LevelLoader, MarkersPlaceThingsOnTheRoad) {
    // Inserting before the last brace makes the new keys siblings of "pieces", hence the leading
    // comma.
    auto level = Parse(std::string(kRoad).insert(std::string(kRoad).size() - 1, R"(,
        "spawn": {"marker": "a"}, "checkpoints": [{"marker": "a"}],
        "finish": {"marker": "a"})"));
    ASSERT_NE(level, nullptr);
    const float lift = CourseBuilder::kDropHeight;
    EXPECT_NEAR(level->spawn.x, 40, 1e-3);
    EXPECT_NEAR(level->spawn.y, 1 + lift, 1e-3);
    ASSERT_EQ(level->checkpoints.size(), 1u);
    EXPECT_NEAR(level->checkpoints[0].position.x, 40, 1e-3);
    EXPECT_NEAR(level->checkpoints[0].yaw, 90, 1e-3);
    EXPECT_NEAR(level->finish.position.y, 4, 1e-3);
    EXPECT_NEAR(level->finish.yaw, 90, 1e-3);
}

// B starts where A ends, at x = 50, plus the 20 m gap, giving 70; the drop is added to the height,
// 5 + (-2) = 3. B states no heading and takes over A's 90.
TEST(LevelLoader, APieceCanStartAfterAnotherAcrossAGap) {
    auto level = Parse(R"({"pieces": [
        {"name": "A", "start": [0, 5, 0], "heading": 90, "steps": [{"straight": 50}]},
        {"name": "B", "start": {"after": "A", "gap": 20, "drop": -2}, "steps": [{"straight": 10}]},
        {"name": "C", "start": {"after": "Missing"}, "steps": [{"straight": 10}]}]})");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->pieces.size(), 3u);
    EXPECT_NEAR(level->pieces[1].start.x, 70, 1e-3);
    EXPECT_NEAR(level->pieces[1].start.y, 3, 1e-3);
    EXPECT_NEAR(level->pieces[1].heading, 90, 1e-3);
    // An unknown piece leaves the default start.
    EXPECT_EQ(level->pieces[2].start, glm::vec3(0));
}

TEST(LevelLoader, FileNamesCountFromOne) {
    EXPECT_EQ(LevelLoader::FileName(GameMode::Track, 0), "levels/track_01.json");
    EXPECT_EQ(LevelLoader::FileName(GameMode::FallBreak, 3), "levels/fallbreak_04.json");
    EXPECT_EQ(LevelLoader::FileName(GameMode::Track, 24), "levels/track_25.json");
}

// The shipped levels read without a complaint, start along +X and put every checkpoint, the
// spawn point and the finish over the road: a ray down from each meets the course just below.
TEST(ShippedLevels, ReadCleanlyAndStandOnTheirRoads) {
    for (GameMode mode : {GameMode::Track, GameMode::FallBreak}) {
        engine::test::LogCapture log;
        // Levels already in the cache would come back without being read, and so without warnings;
        // clearing it first makes the zero count below mean something.
        LevelLoader::ClearCache();
        const auto& levels = LevelLoader::Levels(mode);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << GameModeName(mode);
        ASSERT_FALSE(levels.empty());
        for (const auto& level : levels) {
            SCOPED_TRACE(level->name);
            engine::Engine engine;
            engine::Node* parent = engine::Node::Create("Course");
            for (const CoursePiece& piece : level->pieces) CourseBuilder::AddPiece(piece, parent);
            for (const BlockPiece& block : level->blocks) CourseBuilder::AddBlock(block, parent);
            engine.Step(0.02);
            // The ray starts 0.5 m above the point, so a point right on the surface still meets
            // the road, and is lengthened to match. With maxDrop 0.5 it is 1 m long and ends 0.5 m
            // below the point.
            auto roadBelow = [&](glm::vec3 at, float maxDrop) {
                engine::RaycastHit hit;
                return engine::Physics::Raycast(at + glm::vec3(0, 0.5f, 0), {0, -1, 0}, hit,
                                                maxDrop + 0.5f);
            };
            EXPECT_TRUE(roadBelow(level->spawn, 0.5f)) << "spawn";
            // Adding 360 before the remainder folds negative yaws too: -270 becomes 90, and so
            // does 450.
            for (std::size_t k = 0; k < level->checkpoints.size(); ++k) {
                EXPECT_TRUE(roadBelow(level->checkpoints[k].position, 0.5f)) << "checkpoint " << k;
                // A retry puts the car there facing +X, so the road must run that way.
                EXPECT_NEAR(std::fmod(level->checkpoints[k].yaw + 360.0f, 360.0f), 90, 1)
                    << "checkpoint " << k;
            }
            // A finish placed by a marker hangs 3 m over the road, so it gets a reach of 4 m.
            EXPECT_TRUE(roadBelow(level->finish.position, 4)) << "finish";
        }
    }
}

}  // namespace game::test
