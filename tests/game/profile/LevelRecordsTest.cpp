#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/LevelRecords.h"
#include "tests/game/profile/ProfileTestSupport.h"

namespace game::test {
namespace {

class LevelRecordsTest : public ProfileTest {
protected:
    static LevelRecords& Records() { return LevelRecords::Current(); }

    /// Stores `document` as the records, with a profile holding 777 cash beside it, and starts
    /// the game again.
    void RestartWith(const std::string& document) {
        engine::Prefs::DeleteKey(LevelRecords::kPrefsKey);
        ASSERT_TRUE(UserData::Load(false));
        Profile().cash = 777;
        ASSERT_TRUE(UserData::Save());
        engine::Prefs::SetString(LevelRecords::kPrefsKey, document);
        ASSERT_TRUE(engine::Prefs::Save());
        UserData::ResetForTests();
        ASSERT_TRUE(UserData::Load(false));
    }
};

TEST_F(LevelRecordsTest, OnlyABetterRunReplacesTheBestTime) {
    struct Run {
        double seconds;
        bool record;
        double bestAfter;
    };
    const std::vector<Run> runs = {
        {31.5, true, 31.5},   // the first finish is a record
        {33.0, false, 31.5},  // slower
        {31.5, false, 31.5},  // a tie is not a better run
        {30.25, true, 30.25},
        {0, false, 30.25},   // no time at all
        {-4, false, 30.25},  // nor a negative one
        {LevelRecords::kMaxSeconds + 1, false, 30.25},
    };
    ASSERT_TRUE(UserData::Load(false));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<double> splits = {runs[i].seconds / 3, runs[i].seconds / 2};
        EXPECT_EQ(Records().SubmitTime(4, runs[i].seconds, splits), runs[i].record);
        const LevelRecords::Entry* e = Records().Find(GameMode::Track, 4);
        ASSERT_NE(e, nullptr);
        EXPECT_DOUBLE_EQ(e->bestSeconds, runs[i].bestAfter);
        // The splits are those of the best run, not of the last one.
        ASSERT_EQ(e->splits.size(), 2u);
        EXPECT_DOUBLE_EQ(e->splits[1], runs[i].bestAfter / 2);
    }
    EXPECT_EQ(Records().Find(GameMode::Track, 3), nullptr);
    EXPECT_EQ(Records().Find(GameMode::FallBreak, 4), nullptr);

    // A crash level keeps its highest score.
    EXPECT_TRUE(Records().SubmitScore(1, 60000));
    EXPECT_FALSE(Records().SubmitScore(1, 60000));
    EXPECT_FALSE(Records().SubmitScore(1, 41000));
    EXPECT_TRUE(Records().SubmitScore(1, 90500));
    EXPECT_EQ(Records().Find(GameMode::FallBreak, 1)->bestScore, 90500);
    EXPECT_EQ(Records().Find(GameMode::Track, 1), nullptr);
}

TEST_F(LevelRecordsTest, RecordsAndTheGhostSwitchSurviveARestart) {
    ASSERT_TRUE(UserData::Load(false));
    ASSERT_TRUE(Records().SubmitTime(2, 24.5, {6.25, 14.0}));
    ASSERT_TRUE(Records().SubmitScore(0, 52000));
    Records().SetGhostOn(false);
    // Saved at the end of the frame though nothing else of the profile changed.
    UserData::SaveIfChanged(0);

    UserData::ResetForTests();
    EXPECT_EQ(Records().Find(GameMode::Track, 2), nullptr);
    ASSERT_TRUE(UserData::Load(false));
    const LevelRecords::Entry* t = Records().Find(GameMode::Track, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->bestSeconds, 24.5);
    EXPECT_EQ(t->splits, (std::vector<double>{6.25, 14.0}));
    ASSERT_NE(Records().Find(GameMode::FallBreak, 0), nullptr);
    EXPECT_EQ(Records().Find(GameMode::FallBreak, 0)->bestScore, 52000);
    EXPECT_FALSE(Records().ghostOn());
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
    // The profile's own document does not carry them.
    EXPECT_EQ(Stored().find("24.5"), std::string::npos);
}

TEST_F(LevelRecordsTest, BadFieldsAreDroppedAndTheRestIsKept) {
    struct Case {
        const char* name;
        const char* level3;  // the fields of track_03; track_01 beside it is always good
        const char* path;
        double best;
        std::vector<double> splits;
    };
    const Case cases[] = {
        {"best of the wrong type", R"("best":"fast","splits":[3])", "levels.track_03.best", 0, {3}},
        {"negative best", R"("best":-2)", "levels.track_03.best", 0, {}},
        {"splits that fall", R"("best":20,"splits":[8,5])", "levels.track_03.splits", 20, {}},
        {"a split after the finish",
         R"("best":20,"splits":[8,25])",
         "levels.track_03.splits",
         20,
         {}},
        {"splits that are not a list", R"("best":20,"splits":7)", "levels.track_03.splits", 20, {}},
        {"an unknown field", R"("best":20,"laps":3)", "levels.track_03.laps", 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        UserData::ResetForTests();
        engine::Prefs::DeleteKey(UserData::kPrefsKey);
        RestartWith(
            std::string(R"({"version":1,"levels":{"track_01":{"best":15.5,"splits":[7]},)") +
            R"("track_03":{)" + c.level3 + "}}}");
        EXPECT_EQ(Profile().cash, 777);
        const LevelRecords::Entry* good = Records().Find(GameMode::Track, 0);
        ASSERT_NE(good, nullptr);
        EXPECT_DOUBLE_EQ(good->bestSeconds, 15.5);
        const LevelRecords::Entry* e = Records().Find(GameMode::Track, 2);
        ASSERT_NE(e, nullptr);
        EXPECT_DOUBLE_EQ(e->bestSeconds, c.best);
        EXPECT_EQ(e->splits, c.splits);
        const auto warnings = Lines(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find(c.path), std::string::npos) << warnings[0];
    }
}

TEST_F(LevelRecordsTest, LevelKeysThatAreNotLevelsAreDropped) {
    RestartWith(R"({"version":1,"levels":{"track_00":{},"track_1":{},"../x":{},"track_07":[],)"
                R"("fallbreak_02":{"score":41000},"track_100":{"best":3}}})");
    ASSERT_EQ(Records().entries().size(), 1u);
    EXPECT_EQ(Records().Find(GameMode::FallBreak, 1)->bestScore, 41000);
    EXPECT_EQ(Lines(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(Records().ghostOn());
}

TEST_F(LevelRecordsTest, AnUnreadableDocumentIsKeptAsideAndTheProfileStays) {
    for (const char* text : {"{\"levels\": {", "[3]", "\xff garbage", "17"}) {
        SCOPED_TRACE(text);
        log_.clear();
        UserData::ResetForTests();
        engine::Prefs::DeleteKey(UserData::kPrefsKey);
        RestartWith(text);
        EXPECT_EQ(Profile().cash, 777);
        EXPECT_TRUE(Records().entries().empty());
        EXPECT_EQ(engine::Prefs::GetString(LevelRecords::kBrokenPrefsKey), text);
        EXPECT_EQ(Lines(engine::LogLevel::Warning).size(), 1u);
        // The next record is written as a good document; the broken one stays aside.
        ASSERT_TRUE(Records().SubmitTime(0, 19.0, {}));
        UserData::SaveIfChanged(0);
        const auto stored =
            nlohmann::json::parse(engine::Prefs::GetString(LevelRecords::kPrefsKey));
        EXPECT_DOUBLE_EQ(stored["levels"]["track_01"]["best"].get<double>(), 19.0);
        EXPECT_EQ(engine::Prefs::GetString(LevelRecords::kBrokenPrefsKey), text);
    }
}

TEST(Medals, FromTimesAtTheRatioEdges) {
    const double author = 40;
    const MedalTimes t = MedalTimesFor(author);
    // Gold is well within reach of a clean run, bronze of almost any finish.
    EXPECT_GT(t.gold, author);
    EXPECT_LT(t.gold, author * 1.2);
    EXPECT_GT(t.bronze, author * 1.5);
    EXPECT_LT(t.gold, t.silver);
    EXPECT_LT(t.silver, t.bronze);
    const struct {
        double seconds;
        Medal medal;
    } cases[] = {
        {30, Medal::Author},
        {author, Medal::Author},
        {author + kAuthorSlackSeconds, Medal::Author},
        {author + kAuthorSlackSeconds + 1e-9, Medal::Gold},
        {t.gold, Medal::Gold},
        {t.gold + 1e-9, Medal::Silver},
        {t.silver, Medal::Silver},
        {t.silver + 1e-9, Medal::Bronze},
        {t.bronze, Medal::Bronze},
        {t.bronze + 1e-9, Medal::None},
        {0, Medal::None},
        {-1, Medal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MedalForTime(c.seconds, author), c.medal);
    }
    // A level without an author time has no medals.
    EXPECT_EQ(MedalForTime(10, 0), Medal::None);
    EXPECT_EQ(MedalTimesFor(0).gold, 0);
}

TEST(Medals, FromCrashScoresAgainstTheRequirement) {
    const struct {
        int score, required;
        Medal medal;
    } cases[] = {
        {49999, 50000, Medal::None},   {50000, 50000, Medal::Bronze}, {74999, 50000, Medal::Bronze},
        {75000, 50000, Medal::Silver}, {99999, 50000, Medal::Silver}, {100000, 50000, Medal::Gold},
        {900000, 50000, Medal::Gold},  {10, 0, Medal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(MedalForScore(c.score, c.required), c.medal);
    }
}

}  // namespace
}  // namespace game::test

namespace game::test {

TEST(RunTimeText, TimesAndSplitsAsTheScreensShowThem) {
    const std::pair<double, const char*> times[] = {
        {23.68, "0:23.68"}, {59.999, "0:59.99"}, {60, "1:00.00"}, {125.5, "2:05.50"},
        {0.01, "0:00.01"},  {0, "-:--.--"},      {-3, "-:--.--"},
    };
    for (const auto& [seconds, text] : times) EXPECT_EQ(FormatRunTime(seconds), text) << seconds;
    const std::pair<double, const char*> splits[] = {
        {-1.234, "-1.23"}, {0.45, "+0.45"},  {0, "+0.00"},
        {-0.001, "+0.00"}, {12.5, "+12.50"}, {-0.005, "-0.01"},
    };
    for (const auto& [delta, text] : splits) EXPECT_EQ(FormatSplit(delta), text) << delta;
}

}  // namespace game::test
