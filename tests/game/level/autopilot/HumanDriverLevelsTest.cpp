// A person can finish every Track level by keyboard: a driver that sees only the road in view,
// reacts a quarter of a second late and presses the arrow keys wins each level from its start.
// (A level meant to be hard may start its case at the checkpoint before the hard part.)

#include <cstdint>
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

// clang-format off
const HumanRun kRuns[] = {
    {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13},
    {14}, {15}, {16}, {17}, {18}, {19}, {20}, {21}, {22}, {23}, {24}, {25},
};
// clang-format on

class HumanDriverLevels : public LevelSceneTest, public ::testing::WithParamInterface<HumanRun> {
protected:
    HumanDriverLevels() { vehicle::VehicleManager::Instance().plainLooks = false; }
    ~HumanDriverLevels() override { vehicle::VehicleManager::Instance().plainLooks = true; }
};

// A person who loses tries again and is never quite as quick twice: up to three tries, each
// a little slower or quicker to react. The driver's path is chaotic (a hundredth of a second
// turns a landing into a crash), so one try alone would say more about luck than the level.
constexpr float kTries[] = {0.25f, 0.28f, 0.22f};

TEST_P(HumanDriverLevels, WinsByKeyboard) {
    const HumanRun run = GetParam();
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    ASSERT_LE(static_cast<std::size_t>(run.level), levels.size());
    const LevelTemplate& level = *levels[run.level - 1];
    const std::string what = Describe(run) + " (\"" + level.name + "\")";
    if (run.checkpoint >= 0) {
        ASSERT_LT(static_cast<std::size_t>(run.checkpoint), level.checkpoints.size()) << what;
    }
    std::string tries;
    bool won = false;
    for (float reaction : kTries) {
        engine::Input::Reset();
        if (run.checkpoint >= 0) {
            LoadingManager::checkpointIndex = run.checkpoint;
            LoadingManager::isIngame = true;
        }
        HumanDriver driver;
        driver.senses.reaction = reaction;
        const std::uint64_t hook = engine.AddHook(engine::FramePhase::BeginFrame,
                                                  [&] { driver.Update(engine.time().time); });
        StartLevel(GameMode::Track, run.level - 1);
        ASSERT_NE(gm().currentLevel(), nullptr) << what;
        const bool ended =
            RunUntil([&] { return driver.outcome() != HumanDriver::Outcome::Running; },
                     HumanDriver::TimeLimit(level) + 30);
        engine.RemoveHook(hook);
        ASSERT_TRUE(ended) << what << ": the level never ended";
        won = driver.outcome() == HumanDriver::Outcome::Win;
        if (won) break;
        std::string last;
        for (const std::string& line : driver.log()) last += "\n  " + line;
        tries += "\nreacting in " + std::to_string(reaction) + " s: lost (" + driver.reason() +
                 ") after " + std::to_string(driver.seconds()) + " s, " +
                 std::to_string(driver.along()) + " of " + std::to_string(driver.line()->length()) +
                 " m along the course; last:" + last;
    }
    EXPECT_TRUE(won) << what << " lost every try:" << tries;
}

// What the driver does follows from what it saw a reaction time before, and it sees no road
// beyond its sight distance: on level 1 it steers into the first bend only when it can see it.
TEST_F(LevelSceneTest, TheKeyboardDriverActsAReactionTimeLateAndOnlyOnWhatItSees) {
    const struct {
        float reaction, sight;
        bool steers;  // in the first bend, 120 m on
    } cases[] = {{0.25f, 160, true}, {0.6f, 160, true}, {0.25f, 0, false}};
    for (const auto& c : cases) {
        engine::Input::Reset();
        HumanDriver driver;
        driver.senses.reaction = c.reaction;
        driver.senses.sight = c.sight;
        const std::uint64_t hook = engine.AddHook(engine::FramePhase::BeginFrame,
                                                  [&] { driver.Update(engine.time().time); });
        StartLevel(GameMode::Track, 0);
        double handOver = -1, throttle = -1;
        bool steered = false;
        RunUntil(
            [&] {
                const double now = engine.time().time;
                if (handOver < 0 && intro() && intro()->handOverCount() > 0) handOver = now;
                if (handOver >= 0 && throttle < 0 &&
                    engine::Input::GetKey(engine::KeyCode::UpArrow))
                    throttle = now;
                steered = steered || engine::Input::GetKey(engine::KeyCode::LeftArrow) ||
                          engine::Input::GetKey(engine::KeyCode::RightArrow);
                return handOver >= 0 && now - handOver > 10;
            },
            30);
        engine.RemoveHook(hook);
        ASSERT_GE(handOver, 0) << c.reaction;
        ASSERT_GE(throttle, 0) << c.reaction << ": never drove off";
        EXPECT_GE(throttle - handOver, c.reaction - 0.02) << "no earlier than it could react";
        EXPECT_LT(throttle - handOver, c.reaction + 0.2) << "and not much later";
        std::string last;
        for (const std::string& line : driver.log()) last += "\n  " + line;
        EXPECT_EQ(steered, c.steers) << "sight " << c.sight << last;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HumanDriverLevels, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<HumanRun>& info) {
                             return Describe(info.param);
                         });

}  // namespace
}  // namespace game::test
