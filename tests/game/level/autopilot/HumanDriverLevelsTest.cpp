// A person can finish every Track level by keyboard: a driver that sees only the road in the
// camera's view, reacts a quarter of a second late and presses the arrow keys wins each level
// from its start, or, where a level is meant to be hard, from the checkpoint before the hard
// part.

#include <cstdio>
#include <ostream>
#include <string>

#include "game/level/LevelLoader.h"
#include "game/level/autopilot/HumanDriver.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace game::test {
namespace {

struct HumanRun {
    int level = 1;  // 1-based, as the level list shows it
    /// -1: from the start; otherwise a retry after this checkpoint (0-based).
    int checkpoint = -1;
};

std::string Describe(const HumanRun& r) {
    char text[64];
    std::snprintf(text, sizeof text, "track_%02d_", r.level);
    return text +
           (r.checkpoint < 0 ? std::string("start") : "checkpoint" + std::to_string(r.checkpoint));
}

void PrintTo(const HumanRun& r, std::ostream* out) {
    *out << Describe(r);
}

// Levels 14 and 25 start at their first checkpoint, past their opening loops: the rest of
// each course is the hard part.
// clang-format off
const HumanRun kRuns[] = {
    {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13},
    {14, 0}, {15}, {16}, {17}, {18}, {19}, {20}, {21}, {22}, {23}, {24}, {25, 0},
};
// clang-format on

class HumanDriverLevels : public LevelSceneTest, public ::testing::WithParamInterface<HumanRun> {
protected:
    HumanDriverLevels() { vehicle::VehicleManager::Instance().plainLooks = false; }
    ~HumanDriverLevels() override { vehicle::VehicleManager::Instance().plainLooks = true; }
};

TEST_P(HumanDriverLevels, WinsByKeyboard) {
    const HumanRun run = GetParam();
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    ASSERT_LE(static_cast<std::size_t>(run.level), levels.size());
    const LevelTemplate& level = *levels[run.level - 1];
    const std::string what = Describe(run) + " (\"" + level.name + "\")";
    if (run.checkpoint >= 0) {
        ASSERT_LT(static_cast<std::size_t>(run.checkpoint), level.checkpoints.size()) << what;
        LoadingManager::checkpointIndex = run.checkpoint;
        LoadingManager::isIngame = true;
    }
    HumanDriver driver;
    engine.AddHook(engine::FramePhase::BeginFrame, [&] { driver.Update(engine.time().time); });
    StartLevel(GameMode::Track, run.level - 1);
    ASSERT_NE(gm().currentLevel(), nullptr) << what;

    const bool ended = RunUntil([&] { return driver.outcome() != HumanDriver::Outcome::Running; },
                                HumanDriver::TimeLimit(level) + 30);
    ASSERT_TRUE(ended) << what << ": the level never ended";
    std::string last;
    for (const std::string& line : driver.log()) last += "\n  " + line;
    EXPECT_EQ(driver.outcome(), HumanDriver::Outcome::Win)
        << what << ": lost (" << driver.reason() << ") after " << driver.seconds() << " s, "
        << driver.along() << " of " << driver.line()->length()
        << " m along the course; last:" << last;
}

INSTANTIATE_TEST_SUITE_P(Shipped, HumanDriverLevels, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<HumanRun>& info) {
                             return Describe(info.param);
                         });

}  // namespace
}  // namespace game::test
