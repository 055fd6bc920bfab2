#include <gtest/gtest.h>

#include <string>

#include "game/level/LevelLoader.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

std::shared_ptr<LevelTemplate> ParseTrack(const std::string& text, const std::string& source) {
    return LevelLoader::Parse(text, GameMode::Track, 0, source);
}

}  // namespace

TEST(LevelPar, IsReadInSeconds) {
    engine::test::LogCapture log;
    auto level = ParseTrack(R"({"par": 42.5, "scoreRequire": 10})", "par.json");
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->par, 42.5f);
    EXPECT_EQ(level->scoreRequire, 10);
    EXPECT_EQ(log.CountContaining("par.json"), 0);
}

// A par that no run could beat or that is no time at all keeps "none" (0), logged once, and
// the rest of the file is still read.
TEST(LevelPar, BadValuesKeepNoPar) {
    struct Case {
        const char* json;
        const char* what;
    };
    // Each text also carries a good scoreRequire of 10, which shows that the bad par did not stop
    // the reading.
    const Case cases[] = {
        {R"({"par": 0, "scoreRequire": 10})", "zero par"},
        {R"({"par": -30, "scoreRequire": 10})", "negative par"},
        {R"({"par": 1e9, "scoreRequire": 10})", "par of years"},
        {R"({"par": "soon", "scoreRequire": 10})", "par as text"},
        {R"({"par": [40], "scoreRequire": 10})", "par as a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per case, so the count of one covers that case's warning alone.
        engine::test::LogCapture log;
        const std::string source = std::string("par ") + c.what + ".json";
        auto level = ParseTrack(c.json, source);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->par, 0);
        EXPECT_EQ(level->scoreRequire, 10);
        EXPECT_EQ(log.CountContaining(source), 1);
    }
}

TEST(LevelPar, EveryShippedTrackLevelHasOne) {
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Names the level's file in a failure: index 0 shows as levels/track_01.json.
        SCOPED_TRACE(LevelLoader::FileName(GameMode::Track, static_cast<int>(i)));
        EXPECT_GT(levels[i]->par, 0);
    }
}

}  // namespace game::test

namespace game::test {

TEST(LevelAuthorTime, IsReadBesideThePar) {
    engine::test::LogCapture log;
    auto level = ParseTrack(R"({"par": 40, "author": 31.25})", "author.json");
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->authorSeconds, 31.25f);
    EXPECT_FLOAT_EQ(level->par, 40.0f);
    EXPECT_EQ(log.CountContaining("author.json"), 0);
    // A level that names none has no medals, and says nothing about it.
    auto plain = ParseTrack(R"({"par": 40})", "no author.json");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->authorSeconds, 0);
    EXPECT_EQ(log.CountContaining("no author.json"), 0);
}

TEST(LevelAuthorTime, BadValuesLeaveTheLevelWithoutMedals) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"author": 0, "par": 40})", "zero"},     {R"({"author": -3, "par": 40})", "negative"},
        {R"({"author": 1e12, "par": 40})", "years"}, {R"({"author": "fast", "par": 40})", "text"},
        {R"({"author": null, "par": 40})", "null"},
    };
    for (const auto& [json, what] : cases) {
        SCOPED_TRACE(what);
        engine::test::LogCapture log;
        const std::string source = std::string("author ") + what + ".json";
        auto level = ParseTrack(json, source);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->authorSeconds, 0);
        EXPECT_FLOAT_EQ(level->par, 40.0f);
        EXPECT_EQ(log.CountContaining(source), 1);
        EXPECT_EQ(log.CountContaining(".author"), 1);
    }
}

// The author time is the autopilot's measured run; a par it does not beat would be a typo.
TEST(LevelAuthorTime, EveryShippedTrackLevelHasOneWithinItsPar) {
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(LevelLoader::FileName(GameMode::Track, static_cast<int>(i)));
        EXPECT_GT(levels[i]->authorSeconds, 0);
        EXPECT_LE(levels[i]->authorSeconds, levels[i]->par);
    }
}

}  // namespace game::test
