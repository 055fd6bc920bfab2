// The home screen. Goals: from process start to the first rendered frame of the home scene at
// most 0.3 s of wall time, headless and with a window, and with a window on a loaded machine at
// most 1.5 times the quiet machine's; the home scene's frame at most 2 ms of CPU.
//
// The start-up figure is the wall time from starting `korvane --report-first-frame` to the line
// it prints once its first frame is drawn.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/EventSystem.h"
#include "game/home/MainMenuManager.h"
#include "game/level/LoadingManager.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"

extern char** environ;

namespace {

constexpr double kFrame = 1.0 / 60.0;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Wall seconds from starting `korvane` to its "first-frame" line; negative when it failed.
/// The run is then let finish on its own (its quit and save are not timed).
double TimeRun(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    argv.reserve(argStore.size() + 1);
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    double seconds = -1;
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (seconds < 0 && text.find("first-frame\n") != std::string::npos)
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds;
}

void StartToFirstFrame(benchmark::State& state, bool window) {
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("korvane-home-bench-" + std::to_string(getpid())))
                                 .string();
    std::vector<std::string> args = {KORVANE_EXE, "--scene",    "home", "--frames",
                                     "2",         "--data-dir", data,   "--report-first-frame"};
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    if (window)
        env.push_back("SDL_VIDEODRIVER=offscreen");
    else
        args.push_back("--headless");
    // One run first: the profile exists and the file cache is warm, as on a player's machine.
    if (TimeRun(args, env) < 0) {
        state.SkipWithError("the game did not run");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const double s = TimeRun(args, env);
        if (s < 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        worst = std::max(worst, s);
        state.SetIterationTime(s);
    }
    state.counters["worst_s"] = worst;
    state.counters["goal_s"] = 0.3;
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    StartToFirstFrame(state, false);
}
void BM_StartToFirstFrameWindow(benchmark::State& state) {
    StartToFirstFrame(state, true);
}
BENCHMARK(BM_StartToFirstFrameHeadless)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrameWindow)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

/// Busy processes on every core for as long as it lives: the load a player's other programs
/// (or a build) put on the machine.
class BusyCores {
public:
    BusyCores() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                unsigned long spin = 0;
                for (;;) benchmark::DoNotOptimize(++spin);
            }
            if (pid > 0) children_.push_back(pid);
        }
    }
    ~BusyCores() {
        for (pid_t pid : children_) kill(pid, SIGKILL);
        for (pid_t pid : children_) waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<pid_t> children_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Ten starts with a window on a quiet machine, then ten with every core kept busy by another
// process. Goals: the worst loaded start at most 0.3 s, and at most 1.5 times the quiet
// starts' median ("loaded_ratio").
void BM_StartToFirstFrameWindowUnderLoad(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("korvane-home-bench-load-" + std::to_string(getpid())))
                                 .string();
    const std::vector<std::string> args = {
        KORVANE_EXE, "--scene",    "home", "--frames",
        "2",         "--data-dir", data,   "--report-first-frame"};
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    if (TimeRun(args, env) < 0) {
        state.SkipWithError("the game did not run");
        return;
    }
    std::vector<double> quiet, loaded;
    for (auto _ : state) {
        quiet.clear();
        loaded.clear();
        for (int i = 0; i < 10; ++i) quiet.push_back(TimeRun(args, env));
        {
            BusyCores load;
            for (int i = 0; i < 10; ++i) loaded.push_back(TimeRun(args, env));
        }
        if (*std::min_element(quiet.begin(), quiet.end()) < 0 ||
            *std::min_element(loaded.begin(), loaded.end()) < 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        state.SetIterationTime(*std::max_element(loaded.begin(), loaded.end()));
    }
    const double quietMedian = Median(quiet);
    const double loadedWorst = *std::max_element(loaded.begin(), loaded.end());
    state.counters["quiet_median_s"] = quietMedian;
    state.counters["quiet_worst_s"] = *std::max_element(quiet.begin(), quiet.end());
    state.counters["loaded_median_s"] = Median(loaded);
    state.counters["loaded_worst_s"] = loadedWorst;
    state.counters["goal_s"] = 0.3;
    state.counters["loaded_ratio"] = quietMedian > 0 ? loadedWorst / quietMedian : 0;
    state.counters["goal_ratio"] = 1.5;
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_StartToFirstFrameWindowUnderLoad)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// The home scene's frame, headless, past its loading overlay with the decorative car driving.
void BM_HomeFrame(benchmark::State& state) {
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
    game::UserData::ResetForTests();
    game::UserData::Load(false);
    engine::Engine engine;
    engine.AddHook(engine::FramePhase::BeginFrame, [] {
        engine::Input::BeginFrame();
        engine::EventSystem::Instance()->Process();
    });
    game::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(game::kSceneHome);
    for (int i = 0; i < 200; ++i) engine.Step(kFrame);
    double cpu = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        engine.Step(kFrame);
        cpu += ThreadCpuSeconds() - t0;
        ++frames;
    }
    state.counters["cpu_ms_per_frame"] = frames ? 1000 * cpu / static_cast<double>(frames) : 0;
    state.counters["goal_ms"] = 2;
    engine.Shutdown();
    game::UserData::ResetForTests();
    engine::Prefs::Install(nullptr);
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
