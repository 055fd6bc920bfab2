// Every shipped level driven headless by the autopilot, as `korvane --autoplay` runs it.
// Goals: all the levels together at least 300 times faster than real time; each level built in
// at most 20 ms of wall time, its retry too and without building a mesh tree again; one
// level's headless run peaking at no more than 120 MB resident (measured in a child process
// per level, so one run's memory does not hide another's).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshTreeCache.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/level/autopilot/Autopilot.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "vehicle/core/VehicleManager.h"

extern char** environ;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Where a child run writes its peak resident set.
constexpr int kPeakFd = 3;
// Wall milliseconds a level's scene may take to build.
constexpr double kBuildGoalMs = 20;
using Clock = std::chrono::steady_clock;

struct LevelId {
    game::GameMode mode;
    int index;
};

std::vector<LevelId> AllLevels() {
    std::vector<LevelId> out;
    for (game::GameMode mode : {game::GameMode::Track, game::GameMode::FallBreak})
        for (std::size_t i = 0; i < game::LevelLoader::Levels(mode).size(); ++i)
            out.push_back({mode, static_cast<int>(i)});
    return out;
}

std::string Name(const LevelId& id) {
    return game::LevelLoader::FileName(id.mode, id.index);
}

/// A headless game with the autopilot at the wheel, the game's own car look.
struct AutoplayGame {
    engine::Engine engine;
    game::Autopilot autopilot;
    explicit AutoplayGame(const LevelId& id) {
        engine::Input::Reset();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        engine.AddHook(engine::FramePhase::BeginFrame, [this] {
            engine::Input::BeginFrame();
            engine::EventSystem::Instance()->Process();
            autopilot.Update(engine.time().time);
        });
        // As the game's headless mode runs.
        engine::Renderer::Instance()->drawCamerasWithoutGpu = false;
        engine::Renderer::Instance()->fillOverlaysWithoutGpu = false;
        vehicle::VehicleManager::Instance().plainLooks = false;
        game::RegisterGameScenes(engine.scenes());
        game::UserData::Load(false);
        game::UserData::current->currentModeSelected = id.mode;
        game::UserData::current->currentTrackSelected = id.index;
    }
    ~AutoplayGame() {
        engine.Shutdown();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
    }
    void Load() {
        engine.scenes().LoadScene(game::kSceneLevel);
        engine.Step(kFrame);
    }
    /// Runs until the level ends (or the autopilot's time is up twice over); game seconds.
    double Play(const game::LevelTemplate& level) {
        const double limit = 2 * game::Autopilot::TimeLimit(level) + 30;
        while (autopilot.outcome() == game::Autopilot::Outcome::Running &&
               engine.time().time < limit)
            engine.Step(kFrame);
        return engine.time().time;
    }
};

const game::LevelTemplate& Template(const LevelId& id) {
    return *game::LevelLoader::Levels(id.mode)[id.index];
}

// Every level from its start to its end. "x_realtime" is all the game time over all the wall
// time; "wins" how many of the levels the autopilot won.
void BM_AutoplayEveryLevel(benchmark::State& state) {
    const auto levels = AllLevels();
    double gameSeconds = 0, wallSeconds = 0;
    int wins = 0;
    for (auto _ : state) {
        wins = 0;
        auto start = Clock::now();
        for (const LevelId& id : levels) {
            AutoplayGame g(id);
            g.Load();
            gameSeconds += g.Play(Template(id));
            if (g.autopilot.outcome() == game::Autopilot::Outcome::Win) ++wins;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        wallSeconds += wall;
    }
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["wins"] = wins;
}
BENCHMARK(BM_AutoplayEveryLevel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Every level built as the game builds it: its first load, when the meshes' trees are made,
// then a retry (after the first checkpoint, or from the start where there is none), which
// finds them made. A load is timed over the frame that builds the scene and the scene's first
// frame, where its colliders enter the world and the wheels first look down. A level's time
// is its median over the iterations; "first_ms" and "retry_ms" are the slowest level's (named
// in the label), "first_trees" and "retry_trees" the trees all first loads and all retries
// built (none for a retry is the goal, as is every load within "goal_ms").
void BM_BuildEveryLevel(benchmark::State& state) {
    const auto levels = AllLevels();
    std::vector<std::vector<double>> first(levels.size()), retry(levels.size());
    std::uint64_t firstTrees = 0, retryTrees = 0;
    for (auto _ : state) {
        double slowest = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const LevelId& id = levels[i];
            {
                // The process's shared meshes, materials and sounds; then the level's trees go.
                AutoplayGame warm(id);
                warm.Load();
                warm.engine.Step(kFrame);
            }
            engine::MeshTreeCache::Clear();
            AutoplayGame g(id);
            auto timedLoad = [&g] {
                const auto start = Clock::now();
                g.Load();
                g.engine.Step(kFrame);
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            };
            std::uint64_t built = engine::MeshTreeCache::stats().built;
            const double ms = timedLoad();
            firstTrees += engine::MeshTreeCache::stats().built - built;
            // The lose popup's retry.
            game::LoadingManager::isIngame = true;
            game::LoadingManager::checkpointIndex = Template(id).checkpoints.empty() ? -1 : 0;
            built = engine::MeshTreeCache::stats().built;
            const double again = timedLoad();
            retryTrees += engine::MeshTreeCache::stats().built - built;
            first[i].push_back(ms);
            retry[i].push_back(again);
            slowest = std::max(slowest, ms);
        }
        state.SetIterationTime(slowest / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    double worstFirst = 0, worstRetry = 0;
    std::string worstName;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double f = median(first[i]);
        if (f > worstFirst) {
            worstFirst = f;
            worstName = Name(levels[i]);
        }
        worstRetry = std::max(worstRetry, median(retry[i]));
    }
    state.counters["first_ms"] = worstFirst;
    state.counters["retry_ms"] = worstRetry;
    state.counters["first_trees"] = static_cast<double>(firstTrees);
    state.counters["retry_trees"] = static_cast<double>(retryTrees);
    state.counters["goal_ms"] = kBuildGoalMs;
    const bool met = worstFirst <= kBuildGoalMs && worstRetry <= kBuildGoalMs && retryTrees == 0;
    state.SetLabel(worstName + (met ? " (within goal)" : " (over goal)"));
}
BENCHMARK(BM_BuildEveryLevel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One level's whole headless run in a child process of this program; the child's peak resident
// set, as the kernel keeps it for the child's own memory. "peak_mb" is the hungriest level's,
// named in the label.
void BM_PeakMemoryPerLevel(benchmark::State& state) {
    const auto levels = AllLevels();
    double worst = 0;
    std::string worstName;
    for (auto _ : state) {
        for (const LevelId& id : levels) {
            std::string mode = std::to_string(static_cast<int>(id.mode));
            std::string index = std::to_string(id.index);
            char self[] = "/proc/self/exe";
            char flag[] = "--autoplay-child";
            std::vector<char*> argv{self, flag, mode.data(), index.data(), nullptr};
            // The child tells its own peak on descriptor 3: the kernel's count for a child
            // started this way also holds this process's own peak, whatever the child used.
            int report[2];
            if (pipe(report) != 0) {
                state.SkipWithError("cannot make the child's pipe");
                return;
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addclose(&actions, report[0]);
            posix_spawn_file_actions_adddup2(&actions, report[1], kPeakFd);
            if (report[1] != kPeakFd) posix_spawn_file_actions_addclose(&actions, report[1]);
            pid_t pid = 0;
            const int spawned =
                posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            close(report[1]);
            if (spawned != 0) {
                close(report[0]);
                state.SkipWithError("cannot start the child run");
                return;
            }
            std::string told;
            char buffer[64];
            for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
                told.append(buffer, static_cast<std::size_t>(n));
            close(report[0]);
            int status = 0;
            struct rusage usage {};
            if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
                WEXITSTATUS(status) > 1) {
                state.SkipWithError(("the child run of " + Name(id) + " failed").c_str());
                return;
            }
            const long kb = std::atol(told.c_str());
            const double mb = static_cast<double>(kb > 0 ? kb : usage.ru_maxrss) / 1024.0;
            if (mb > worst) {
                worst = mb;
                worstName = Name(id);
            }
        }
    }
    state.counters["peak_mb"] = worst;
    state.SetLabel(worstName);
}
BENCHMARK(BM_PeakMemoryPerLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

/// This process's peak resident set, KiB (0 when unknown).
long PeakKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

/// The child of BM_PeakMemoryPerLevel: one level driven to its end, its peak told on
/// descriptor 3. Exit 0 on a win, 1 on a loss.
int RunChild(int mode, int index) {
    LevelId id{static_cast<game::GameMode>(mode), index};
    const auto& levels = game::LevelLoader::Levels(id.mode);
    if (index < 0 || static_cast<std::size_t>(index) >= levels.size()) return 2;
    bool won = false;
    {
        AutoplayGame g(id);
        g.Load();
        g.Play(Template(id));
        won = g.autopilot.outcome() == game::Autopilot::Outcome::Win;
    }
    dprintf(kPeakFd, "%ld\n", PeakKb());
    return won ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--autoplay-child") == 0)
        return RunChild(std::atoi(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
