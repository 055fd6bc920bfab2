#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

std::shared_ptr<LevelTemplate> Parse(const std::string& text,
                                     const std::string& source = "test.json") {
    return LevelLoader::Parse(text, GameMode::Track, 0, source);
}

/// `count` copies of `element`, comma-separated.
std::string Repeat(const std::string& element, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + element;
    return out;
}

/// `count` pieces side by side, each with the `steps` given and the `extra` keys.
std::string Pieces(int count, const std::string& steps, const std::string& extra = "") {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        out.append(R"({"name": "P)").append(std::to_string(i));
        out.append(R"(", "start": [0, 1, )").append(std::to_string(i * 20)).append("]");
        out.append(extra).append(R"(, "steps": [)").append(steps).append("]}");
    }
    return out + "]";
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
        {R"({"edge": -7})", "negative edge"},
        {R"({"edge": "grass"})", "edge as text"},
    };
    const LevelTemplate defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::test::LogCapture log;
        const std::string source = std::string(c.what) + ".json";
        auto level = Parse(c.json, source);
        ASSERT_NE(level, nullptr);
        // The same file read again does not log again.
        Parse(c.json, source);
        EXPECT_EQ(level->scoreRequire, defaults.scoreRequire);
        EXPECT_EQ(level->spawn, defaults.spawn);
        EXPECT_EQ(level->finish.position, defaults.finish.position);
        EXPECT_EQ(level->sky.top, defaults.sky.top);
        EXPECT_GT(level->sky.fogEnd, level->sky.fogStart);
        EXPECT_EQ(level->edge, defaults.edge);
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

// A level whose building would take the machine's memory is refused as soon as its reading
// passes the budget, before any of it is built: one log line says what is over.
TEST(LevelBudget, ALevelOverItIsRefusedQuicklyWithOneLine) {
    struct Case {
        const char* what;
        std::string json;
        const char* over;
    };
    const std::string huge = R"({"straight": 5000})";
    const Case cases[] = {
        {"a few pieces of huge steps", R"({"pieces": )" + Pieces(3, Repeat(huge, 4096)) + "}",
         "course"},
        {"many long pieces", R"({"pieces": )" + Pieces(4096, huge) + "}", "course"},
        {"dense path points",
         R"({"pieces": )" + Pieces(1, R"({"straight": 4500})", R"(, "spacing": 1)") + "}",
         "path points"},
        {"many slices per metre",
         R"({"pieces": )" + Pieces(1, R"({"straight": 2500})", R"(, "slicesPerMetre": 8)") + "}",
         "mesh slices"},
        {"too many pieces", R"({"pieces": )" + Pieces(33, R"({"straight": 10})") + "}", "pieces"},
        {"too many props", R"({"props": [)" + Repeat(R"({"type": "barrelStack"})", 65) + "]}",
         "props"},
        {"too many objects",
         R"({"scenery": [)" + Repeat(R"({"kind": "rock", "position": [0, 0, 0]})", 1001) + "]}",
         "objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::test::LogCapture log;
        const std::string source = std::string(c.what) + ".json";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Parse(c.json, source), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(log.CountContaining(source), 1);
        EXPECT_EQ(log.CountContaining("too big to build (" + std::string(c.over)), 1);
    }
}

TEST(LevelBudget, VerticesCountTheSampleOfEachKind) {
    // 7000 m at two slices a metre: within every other figure; a tube's slice has 50 vertices,
    // over the budget, a road's 36, within it.
    engine::test::LogCapture log;
    const std::string steps = R"({"straight": 3500}, {"straight": 3500})";
    EXPECT_EQ(
        Parse(R"({"pieces": )" + Pieces(1, steps, R"(, "kind": "tube", "slicesPerMetre": 2)") + "}",
              "tubes.json"),
        nullptr);
    EXPECT_EQ(log.CountContaining("too big to build (vertices 700000, at most 600000)"), 1);
    EXPECT_NE(Parse(R"({"pieces": )" + Pieces(1, steps, R"(, "slicesPerMetre": 2)") + "}"),
              nullptr);
}

// The numbering of the levels stays: a level over the budget, or a FIFO where a level file
// should be, gives the plain road in its place, at once.
TEST(LevelBudget, AnUnusableFileInTheFolderGivesThePlainRoad) {
    engine::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "levels");
    std::ofstream(dir.File("levels/track_01.json"))
        << R"({"pieces": )" << Pieces(4096, R"({"straight": 5000})") << "}";
    ASSERT_EQ(::mkfifo(dir.File("levels/track_02.json").c_str(), 0600), 0);
    std::ofstream(dir.File("levels/track_03.json")) << kRoad;
    setenv("KORVANE_CONTENT_DIR", dir.path().c_str(), 1);
    engine::test::LogCapture log;
    auto loading = std::async(std::launch::async, [] {
        LevelLoader::ClearCache();
        return LevelLoader::Levels(GameMode::Track).size();
    });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        int unblock = ::open(dir.File("levels/track_02.json").c_str(), O_RDWR | O_NONBLOCK);
        if (unblock >= 0) ::close(unblock);
        loading.wait();
        ADD_FAILURE() << "reading the levels did not return";
    }
    ASSERT_EQ(loading.get(), 3u);
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    const auto plain = LevelLoader::Fallback(GameMode::Track, 0);
    for (int i : {0, 1}) {
        ASSERT_EQ(levels[i]->pieces.size(), 1u) << i;
        EXPECT_EQ(levels[i]->pieces[0].steps.size(), plain->pieces[0].steps.size()) << i;
        EXPECT_EQ(levels[i]->finish.position, plain->finish.position) << i;
    }
    EXPECT_EQ(levels[2]->pieces[0].steps.size(), 2u);
    EXPECT_EQ(log.CountContaining("track_01.json: too big to build"), 1);
    EXPECT_EQ(log.CountContaining("track_02.json: is not a regular file"), 1);
    unsetenv("KORVANE_CONTENT_DIR");
    LevelLoader::ClearCache();
}

TEST(LevelLoader, FileNamesCountFromOne) {
    EXPECT_EQ(LevelLoader::FileName(GameMode::Track, 0), "levels/track_01.json");
    EXPECT_EQ(LevelLoader::FileName(GameMode::FallBreak, 3), "levels/fallbreak_04.json");
    EXPECT_EQ(LevelLoader::FileName(GameMode::Track, 24), "levels/track_25.json");
}

// The shipped levels read without a complaint, start along +X and put every checkpoint, the
// spawn point and the finish over the road: a ray down from each meets the course just below.
TEST(LevelLoader, WorldFieldsAreCheckedLikeTheRest) {
    struct Case {
        const char* json;
        const char* what;
        bool logged;
    };
    const Case cases[] = {
        {R"({"water": {"height": 3, "waves": 0.5}, "turbines": [{"position": [1, 0, 2],
            "speed": 12}], "chains": [{"anchor": [0, 9, 0], "links": 5}], "wallDrop": ["Road"]})",
         "all good", false},
        {R"({"water": 4})", "water as a number", true},
        {R"({"water": {"height": "deep", "waves": 99}})", "water values out of range", true},
        {R"({"turbines": [{"yaw": 3}, 7, {"position": [0, 0, 0], "speed": 1e9}]})",
         "turbines without a place or too fast", true},
        {R"({"chains": [{"anchor": [0, 5, 0], "links": 1000, "spacing": -1}]})", "a chain too long",
         true},
        {R"({"wallDrop": [3, "Road"]})", "a wall drop naming a number", true},
        {R"({"wallDrop": "yes"})", "wall drop as text", true},
        {R"({"watr": {"height": 3}, "pieces": []})", "an unknown key", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::test::LogCapture log;
        const std::string source = std::string("world ") + c.what + ".json";
        auto level = Parse(c.json, source);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(log.CountContaining(source) > 0, c.logged);
        Parse(c.json, source);
        EXPECT_LE(log.CountContaining(source), 1) << "once per file";
        EXPECT_GE(level->water.waves, 0);
        EXPECT_LE(level->water.waves, 5);
        for (const TurbinePlace& t : level->turbines) EXPECT_LE(std::fabs(t.speed), 720);
        for (const ChainPlace& ch : level->chains) {
            EXPECT_LE(ch.links, 40);
            EXPECT_GT(ch.spacing, 0);
        }
    }
    auto good = Parse(cases[0].json, "world good again.json");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->water.enabled);
    EXPECT_EQ(good->water.height, 3);
    ASSERT_EQ(good->turbines.size(), 1u);
    EXPECT_EQ(good->turbines[0].position, glm::vec3(1, 0, 2));
    EXPECT_EQ(good->turbines[0].speed, 12);
    ASSERT_EQ(good->chains.size(), 1u);
    EXPECT_EQ(good->chains[0].links, 5);
    EXPECT_EQ(good->wallDrop, std::vector<std::string>{"Road"});
    auto skipped = Parse(cases[3].json, "world skipped.json");
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->turbines.size(), 1u) << "the one with a place stays";
    engine::test::LogCapture log;
    Parse(cases[7].json, "world unknown again.json");
    EXPECT_EQ(log.CountContaining("unknown keys ignored: 'watr'"), 1);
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

// Every shipped level is well within the budget, and the count is what building takes: the
// vertices of the built pieces are the ones counted, give or take the spline's rounding.
TEST(ShippedLevels, StayWithinTheBudget) {
    for (GameMode mode : {GameMode::Track, GameMode::FallBreak}) {
        LevelLoader::ClearCache();
        for (const auto& level : LevelLoader::Levels(mode)) {
            SCOPED_TRACE(level->name);
            const LevelCost cost = LevelLoader::CostOf(*level);
            EXPECT_EQ(LevelBudget::Over(cost), "");
            EXPECT_LE(cost.courseMetres * 3, LevelBudget::kCourseMetres);
            EXPECT_LE(cost.vertices * 3, LevelBudget::kVertices);
            EXPECT_LE(cost.objects * 3, LevelBudget::kObjects);
            EXPECT_LE(cost.props * 3, LevelBudget::kProps);

            engine::Engine engine;
            engine::Node* parent = engine::Node::Create("Course");
            std::int64_t built = 0;
            for (const CoursePiece& piece : level->pieces) {
                engine::Node* n = CourseBuilder::AddPiece(piece, parent);
                built += static_cast<std::int64_t>(n->GetComponent<engine::SplineMeshGenerator>()
                                                       ->generatedMesh()
                                                       ->positions.size());
            }
            EXPECT_NEAR(static_cast<double>(cost.vertices), static_cast<double>(built),
                        0.05 * static_cast<double>(built));
        }
    }
}

}  // namespace game::test
