// The ghost's costs in a level as the game runs it headless. Goals: recording the car's pose
// at a fixed step at most 5 us a step; a ghost's playback (its pose from the recorded run and
// its switch) at most 20 us a frame. Both are measured on the call itself, inside a built
// level with the player's car and a styled ghost of a minute's run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/level/GameManager.h"
#include "game/level/GhostCar.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/level/RunRecorder.h"
#include "game/level/ui/LevelIntro.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "vehicle/core/VehicleManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRecordGoalUs = 5;
constexpr double kPlaybackGoalUs = 20;
// Steps recorded per repetition: well under the longest run kept, so every step records.
constexpr benchmark::IterationCount kSteps = 100000;

/// Level 3 loaded headless with the intro skipped: the run's clock is going.
struct LevelInPlay {
    engine::Engine engine;
    LevelInPlay() {
        engine::Log::SetEnabled(false);
        engine::Input::Reset();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        engine.AddHook(engine::FramePhase::BeginFrame, [] {
            engine::Input::BeginFrame();
            engine::EventSystem::Instance()->Process();
        });
        game::RegisterGameScenes(engine.scenes());
        game::UserData::Load(false);
        game::UserData::current->currentModeSelected = game::GameMode::Track;
        game::UserData::current->currentTrackSelected = 2;
        game::LevelLoader::Levels(game::GameMode::Track);
        engine.scenes().LoadScene(game::kSceneLevel);
        engine.Step(kFrame);
        if (auto* intro = engine::FindFirstObjectOfType<game::LevelIntro>()) intro->Skip();
        for (int i = 0; i < 150; ++i) engine.Step(kFrame);
    }
    ~LevelInPlay() {
        engine.Shutdown();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
    }
};

void BM_GhostRecordingPerStep(benchmark::State& state) {
    LevelInPlay level;
    game::RunRecorder* recorder = game::RunRecorder::Instance();
    if (!recorder || !recorder->running()) {
        state.SkipWithError("the run did not start");
        return;
    }
    const std::size_t before = recorder->recording().frames.size();
    for (auto _ : state) recorder->FixedUpdate();
    if (recorder->recording().frames.size() - before != static_cast<std::size_t>(kSteps))
        state.SkipWithError("a step was not recorded");
    state.counters["goal_us"] = kRecordGoalUs;
}
BENCHMARK(BM_GhostRecordingPerStep)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);

void BM_GhostPlaybackPerFrame(benchmark::State& state) {
    LevelInPlay level;
    vehicle::VehicleManager::Instance().plainLooks = false;
    game::GhostRun run;
    run.stepSeconds = 0.02f;
    for (int i = 0; i < 3000; ++i)
        run.frames.push_back(
            {{0.5f * i, 30, 0.01f * i}, glm::angleAxis(0.001f * i, glm::vec3(0, 1, 0))});
    engine::Node* n = engine::Node::Create("BenchGhost");
    auto* ghost = n->AddComponent<game::GhostCar>();
    ghost->Show(run);
    double t = 0;
    for (auto _ : state) {
        ghost->LateUpdate();
        ghost->PlaceAt(t);
        t += kFrame;
        if (t > 60) t = 0;
    }
    state.counters["goal_us"] = kPlaybackGoalUs;
}
BENCHMARK(BM_GhostPlaybackPerFrame)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
