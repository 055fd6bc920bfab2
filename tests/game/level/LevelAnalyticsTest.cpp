/*
 * Plays levels with analytics recording into an in-memory database and checks which first-day
 * funnel events appear. Forget clears the record, starting or finishing a level writes to it, and
 * Recorded picks out the funnel's names for comparison. Levels count from 1 in the case tables and
 * from 0 in StartLevel, hence the subtraction.
 */
#include <set>
#include <string>

#include "services/analytics/AnalyticsService.h"
#include "services/storage/ServiceDatabase.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace game::test {
namespace {

/// The level scene with the analytics service recording into a database of its own.
class LevelAnalyticsTest : public LevelSceneTest {
protected:
    LevelAnalyticsTest() { Forget(); }
    /// A new, empty database.
    static void Forget() {
        // The service is reset on both sides of the swap, so that nothing it held before carries
        // over into the new database.
        services::AnalyticsService::ResetForTests();
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
        services::AnalyticsService::ResetForTests();
    }
    ~LevelAnalyticsTest() override {
        services::AnalyticsService::ResetForTests();
        services::ServiceDatabase::Install(nullptr);
    }

    /// Which of `names` were recorded.
    static std::set<std::string> Recorded(const std::set<std::string>& names) {
        std::set<std::string> out;
        for (const auto& e : services::AnalyticsService::RecordedEvents())
            if (names.count(e.name)) out.insert(e.name);
        return out;
    }
};

// The number that ends each name is the level at which the step is reached.
const std::set<std::string> kStartFunnel = {"start_level_d0_6", "start_level_d0_8",
                                            "start_level_d0_15", "start_level_d0_19",
                                            "start_level_d0_25"};
const std::set<std::string> kFinishFunnel = {"finish_level_d0_3", "finish_level_d0_7",
                                             "finish_level_d0_15", "finish_level_d0_21"};

}  // namespace

// The first-day funnel: starting level n logs every threshold n has reached.
TEST_F(LevelAnalyticsTest, StartingALevelOnTheFirstDayLogsTheFunnelSteps) {
    struct Case {
        int level;  ///< 1-based
        int dayActive;
        std::set<std::string> expected;
    };
    // Level 7 has passed 6 but not 8, while level 8 shows that a threshold counts when it is met
    // exactly. Level 25 reaches all five steps on day 1 and none on day 2.
    const Case cases[] = {
        {5, 1, {}},
        {7, 1, {"start_level_d0_6"}},
        {8, 1, {"start_level_d0_6", "start_level_d0_8"}},
        {25, 1, kStartFunnel},
        {25, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " day " + std::to_string(c.dayActive));
        // The cases share one fixture, so events from the previous level would otherwise be
        // counted again.
        Forget();
        // The day must be set before StartLevel, which is where the start events are logged.
        profile().dayActive = c.dayActive;
        StartLevel(GameMode::Track, c.level - 1);
        EXPECT_EQ(Recorded(kStartFunnel), c.expected);
    }
}

TEST_F(LevelAnalyticsTest, FinishingALevelOnTheFirstDayLogsTheFunnelSteps) {
    struct Case {
        int level;
        std::set<std::string> expected;
    };
    // Level 2 lies below the first threshold and level 3 meets it. Level 8 has passed 3 and 7, and
    // level 22 is beyond the last at 21, so it logs all four.
    const Case cases[] = {
        {2, {}},
        {3, {"finish_level_d0_3"}},
        {8, {"finish_level_d0_3", "finish_level_d0_7"}},
        {22, kFinishFunnel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Forget();
        profile().dayActive = 1;
        StartLevel(GameMode::Track, c.level - 1);
        SkipIntro();
        // Puts the car 2.5 below the finish position instead of driving the track.
        Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
        // Stops the test if the win never comes, since the finish events would then say nothing
        // about the thresholds.
        ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 5));
        EXPECT_EQ(Recorded(kFinishFunnel), c.expected);
    }
}

}  // namespace game::test
