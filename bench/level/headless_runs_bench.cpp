// Every shipped level driven by the autopilot as a user runs it: one `korvane --headless
// --autoplay` process per level, one after the other. Goal: all the levels together at least
// 300 times faster than real time, each process's start and quit included.
//
// "x_realtime" is the game seconds of the `autoplay:` lines over the wall time from the first
// start to the last exit (the median of the repetitions); "start_ms" is what a headless start
// and quit alone take (a level run for one frame, the median over every level).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/LevelLoader.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct LevelRun {
    std::string mode;  // as the command line names it
    int level;         // 1-based
};

std::vector<LevelRun> AllLevels() {
    std::vector<LevelRun> out;
    const std::pair<game::GameMode, const char*> modes[] = {
        {game::GameMode::Track, "track"}, {game::GameMode::FallBreak, "fallbreak"}};
    for (const auto& [mode, name] : modes)
        for (std::size_t i = 0; i < game::LevelLoader::Levels(mode).size(); ++i)
            out.push_back({name, static_cast<int>(i) + 1});
    return out;
}

/// Runs `korvane` with `args` to its end, its standard output into `out`; false when it could
/// not be started or did not exit. Its standard error goes where this program's goes.
bool Run(const std::vector<std::string>& args, std::string& out, int& exitStatus) {
    std::vector<std::string> store = args;
    store.insert(store.begin(), KORVANE_EXE);
    std::vector<char*> argv;
    argv.reserve(store.size() + 1);
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    out.clear();
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return false;
    exitStatus = WEXITSTATUS(status);
    return true;
}

/// The game seconds of the run's `autoplay: MODE LEVEL win|lose SECONDS` line; negative when
/// there is none. `won` says which it was.
double AutoplaySeconds(const std::string& out, bool& won) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag, mode, result;
        int level = 0;
        double seconds = -1;
        if (words >> tag >> mode >> level >> result >> seconds && tag == "autoplay:") {
            won = result == "win";
            return seconds;
        }
    }
    return -1;
}

struct DataDir {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("korvane-headless-bench-" + std::to_string(getpid())))
                           .string();
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::vector<std::string> LevelArgs(const DataDir& data, const LevelRun& run) {
    return {"--data-dir", data.path, "--headless",
            "--scene",    "level",   "--mode",
            run.mode,     "--level", std::to_string(run.level),
            "--autoplay"};
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// One run first: the profile exists and the file cache is warm, as on a player's machine.
/// False (and the benchmark skipped) when the game does not run at all.
bool WarmUp(benchmark::State& state, const DataDir& data) {
    std::string out;
    int status = 0;
    if (Run({"--data-dir", data.path, "--headless", "--scene", "level", "--frames", "1"}, out,
            status))
        return true;
    state.SkipWithError("the game did not run");
    return false;
}

void BM_HeadlessProcessPerLevel(benchmark::State& state) {
    const auto levels = AllLevels();
    DataDir data;
    if (!WarmUp(state, data)) return;
    std::string out;
    int status = 0;
    std::vector<double> ratios;
    int wins = 0;
    for (auto _ : state) {
        double gameSeconds = 0;
        wins = 0;
        const auto start = Clock::now();
        for (const LevelRun& run : levels) {
            bool won = false;
            double seconds = -1;
            if (Run(LevelArgs(data, run), out, status)) seconds = AutoplaySeconds(out, won);
            if (seconds < 0) {
                state.SkipWithError(
                    ("no autoplay line from " + run.mode + " " + std::to_string(run.level))
                        .c_str());
                return;
            }
            gameSeconds += seconds;
            wins += won ? 1 : 0;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        ratios.push_back(wall > 0 ? gameSeconds / wall : 0);
    }
    state.counters["x_realtime"] = Median(ratios);
    state.counters["worst_x"] =
        ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["goal_x"] = 300;
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["wins"] = wins;
}
BENCHMARK(BM_HeadlessProcessPerLevel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// A headless start and quit alone: each level loaded and run for one frame.
void BM_HeadlessStartAndQuit(benchmark::State& state) {
    const auto levels = AllLevels();
    DataDir data;
    if (!WarmUp(state, data)) return;
    std::string out;
    int status = 0;
    std::vector<double> starts;
    for (auto _ : state) {
        for (const LevelRun& run : levels) {
            auto args = LevelArgs(data, run);
            args.insert(args.end(), {"--frames", "1"});
            const auto start = Clock::now();
            if (!Run(args, out, status)) {
                state.SkipWithError("the game did not run");
                return;
            }
            starts.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.SetIterationTime(Median(starts));
    }
    state.counters["start_ms"] = 1000 * Median(starts);
}
BENCHMARK(BM_HeadlessStartAndQuit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
