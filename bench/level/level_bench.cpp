// The level scene as the game runs it headless: building it again, a retry from a checkpoint,
// and a scripted run. Goals: the build at most 20 ms of wall time; a retry, from the press to
// the car standing at the checkpoint again, at most 20 ms of wall time (plus the 1 s camera
// drop, which is game time); neither builds a mesh tree ("trees", per load); a run at least
// 300 times faster than real time. The first load of each level is bench_level_autoplay's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshTreeCache.h"
#include "engine/ui/EventSystem.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/level/ui/LevelIntro.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBuildGoalMs = 20;
using Clock = std::chrono::steady_clock;

/// Trees built since the process started.
std::uint64_t TreesBuilt() {
    return engine::MeshTreeCache::stats().built;
}

/// The goal and the trees built per load over the timed loads.
void ReportBuild(benchmark::State& state, std::uint64_t treesBefore) {
    state.counters["goal_ms"] = kBuildGoalMs;
    state.counters["trees"] = benchmark::Counter(static_cast<double>(TreesBuilt() - treesBefore),
                                                 benchmark::Counter::kAvgIterations);
}

/// A headless game: its scenes, an in-memory profile, a level selected.
struct Game {
    engine::Engine engine;
    Game(game::GameMode mode, int index) {
        engine::Input::Reset();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        engine.AddHook(engine::FramePhase::BeginFrame, [] {
            engine::Input::BeginFrame();
            engine::EventSystem::Instance()->Process();
        });
        vehicle::VehicleManager::Instance().plainLooks = true;
        game::RegisterGameScenes(engine.scenes());
        game::UserData::Load(false);
        game::UserData::current->currentModeSelected = mode;
        game::UserData::current->currentTrackSelected = index;
        // The content is read once per process; the first load is not what is measured.
        game::LevelLoader::Levels(game::GameMode::Track);
        game::LevelLoader::Levels(game::GameMode::FallBreak);
    }
    ~Game() {
        engine.Shutdown();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
    }
    /// Loads the level scene and runs the frame in which it is built and wakes.
    void Load() {
        engine.scenes().LoadScene(game::kSceneLevel);
        engine.Step(kFrame);
    }
};

// range(0): mode, range(1): level index.
void BM_BuildLevelScene(benchmark::State& state) {
    Game g(static_cast<game::GameMode>(state.range(0)), static_cast<int>(state.range(1)));
    g.Load();
    const std::uint64_t trees = TreesBuilt();
    for (auto _ : state) {
        game::LoadingManager::checkpointIndex = -1;
        g.Load();
        benchmark::DoNotOptimize(game::GameManager::PlayerCar());
    }
    ReportBuild(state, trees);
}
BENCHMARK(BM_BuildLevelScene)
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// From the retry press (flags set, the scene reloaded) to the car standing at checkpoint 1.
void BM_RetryFromCheckpoint(benchmark::State& state) {
    Game g(game::GameMode::Track, 2);
    g.Load();
    const std::uint64_t trees = TreesBuilt();
    for (auto _ : state) {
        game::LoadingManager::isIngame = true;
        game::LoadingManager::checkpointIndex = 1;
        g.Load();
        if (!game::GameManager::PlayerCar()) state.SkipWithError("no car after the retry");
    }
    ReportBuild(state, trees);
}
BENCHMARK(BM_RetryFromCheckpoint)->Unit(benchmark::kMillisecond);

// Thirty seconds of level 1: the intro skipped, then full throttle, headless frames of 1/60 s.
// "x_realtime" is game time over wall time.
void BM_HeadlessScriptedRun(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        Game g(game::GameMode::Track, 0);
        g.Load();
        auto start = Clock::now();
        if (auto* intro = engine::FindFirstObjectOfType<game::LevelIntro>()) intro->Skip();
        const double begin = g.engine.time().time;
        while (g.engine.time().time - begin < 30) {
            if (auto* car = game::GameManager::PlayerCar()) {
                car->readPlayerInput = false;
                car->scriptedInput.throttle = 1;
            }
            g.engine.Step(kFrame);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        wallSeconds += wall;
        gameSeconds += g.engine.time().time - begin;
    }
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_HeadlessScriptedRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
