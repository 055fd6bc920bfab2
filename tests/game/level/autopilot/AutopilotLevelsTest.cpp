// Every shipped level can be won by driving its authored line: the autopilot runs each Track
// level from its start within par and from every checkpoint as a retry, and each crash level
// to its score by the finish. The levels are read from content at run time, so a new level
// file is covered without touching this file.

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "game/level/LevelLoader.h"
#include "game/level/autopilot/Autopilot.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace game::test {
namespace {

struct LevelRun {
    GameMode mode = GameMode::Track;
    int index = 0;
    /// -1: from the start; otherwise a retry after this checkpoint (0-based).
    int checkpoint = -1;
};

std::string Describe(const LevelRun& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%s_%02d_%s",
                  r.mode == GameMode::Track ? "track" : "fallbreak", r.index + 1,
                  r.checkpoint < 0 ? "start" : "");
    std::string name = text;
    if (r.checkpoint >= 0) name += "checkpoint" + std::to_string(r.checkpoint);
    return name;
}

std::vector<LevelRun> AllRuns() {
    std::vector<LevelRun> runs;
    for (GameMode mode : {GameMode::Track, GameMode::FallBreak}) {
        const auto& levels = LevelLoader::Levels(mode);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            runs.push_back({mode, static_cast<int>(i), -1});
            if (mode != GameMode::Track) continue;
            for (std::size_t k = 0; k < levels[i]->checkpoints.size(); ++k)
                runs.push_back({mode, static_cast<int>(i), static_cast<int>(k)});
        }
    }
    return runs;
}

void PrintTo(const LevelRun& r, std::ostream* out) {
    *out << Describe(r);
}

/// The cars wear the game's own look: the hull's collider follows the body, and a landing
/// plays out on it as a player's would.
class AutopilotLevels : public LevelSceneTest, public ::testing::WithParamInterface<LevelRun> {
protected:
    AutopilotLevels() { vehicle::VehicleManager::Instance().plainLooks = false; }
    ~AutopilotLevels() override { vehicle::VehicleManager::Instance().plainLooks = true; }
};

TEST_P(AutopilotLevels, WinsTheLevel) {
    const LevelRun run = GetParam();
    const auto& levels = LevelLoader::Levels(run.mode);
    ASSERT_LT(static_cast<std::size_t>(run.index), levels.size());
    const LevelTemplate& level = *levels[run.index];
    const std::string what = Describe(run) + " (\"" + level.name + "\")";

    if (run.checkpoint >= 0) {
        // A retry after the checkpoint, as the lose popup's retry loads it.
        LoadingManager::checkpointIndex = run.checkpoint;
        LoadingManager::isIngame = true;
    }
    Autopilot autopilot;
    engine.AddHook(engine::FramePhase::BeginFrame, [&] { autopilot.Update(engine.time().time); });
    StartLevel(run.mode, run.index);
    ASSERT_NE(gm().currentLevel(), nullptr) << what;
    ASSERT_FALSE(autopilot.line() == nullptr || autopilot.line()->empty())
        << what << ": no racing line";

    // Margin past the autopilot's own limit for the intro, the drop and the win screens.
    const bool ended = RunUntil([&] { return autopilot.outcome() != Autopilot::Outcome::Running; },
                                Autopilot::TimeLimit(level) + 30);
    ASSERT_TRUE(ended) << what << ": the level never ended";

    const int score = ui() ? ui()->scoreDamage : 0;
    EXPECT_EQ(autopilot.outcome(), Autopilot::Outcome::Win)
        << what << ": lost (" << autopilot.reason() << ") after " << autopilot.seconds() << " s, "
        << autopilot.along() << " of " << autopilot.line()->length() << " m along the line"
        << (run.mode == GameMode::FallBreak
                ? ", score " + std::to_string(score) + " of " + std::to_string(level.scoreRequire)
                : std::string());
    if (run.mode == GameMode::Track) {
        ASSERT_GT(level.par, 0) << what << ": the level has no par time";
        EXPECT_LE(autopilot.seconds(), level.par)
            << what << ": took " << autopilot.seconds() << " s, par " << level.par;
    } else if (autopilot.outcome() == Autopilot::Outcome::Win) {
        EXPECT_GE(score, level.scoreRequire) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutopilotLevels, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                             return Describe(info.param);
                         });

}  // namespace
}  // namespace game::test
