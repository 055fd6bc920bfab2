// The home screen drawn in a window at 1280x720, against an empty clear of the same window in
// the same run (alternating rounds; see bench/render/WindowFill.h). Goals: the home screen's
// frame at most 8x the empty clear's, and at least as many frames a second as SuperTuxKart's
// main menu at the same size, measured beside it when `supertuxkart` is on PATH (or in
// /usr/games). The daily reward, the garage and the shop are measured too, without a goal.
//
// Run under Xvfb (`Xvfb :N -screen 0 1280x720x24 &`, then DISPLAY=:N); without a display the
// window is SDL's offscreen one and there is no other game to compare with.
// KORVANE_BENCH_SHOTS=DIR writes each measured screen to DIR as a PNG.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/render/WindowFill.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"
#include "game/level/LoadingManager.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PlaySession.h"

extern char** environ;

namespace {

constexpr double kFrame = 1.0 / 60.0;
namespace fs = std::filesystem;

/// Frames a second of the home screen, kept for the comparison with the other game.
double g_homeFps = 0;

/// The game in a window as the app runs it: events pumped, the UI laid over the scene.
struct WindowGame {
    std::string where;
    std::unique_ptr<engine::Window> window = benchfill::OpenWindow(where);
    std::unique_ptr<engine::Engine> engine;

    WindowGame() {
        if (!window) return;
        engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
        engine::Input::Reset();
        game::ResetPlaySession();  // each screen as in a player's first session
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        game::UserData::Load(false);
        engine = std::make_unique<engine::Engine>();
        engine::Window* w = window.get();
        benchfill::RunLikeTheApp(*engine, w);
        game::RegisterGameScenes(engine->scenes());
    }
    ~WindowGame() {
        if (engine) engine->Shutdown();
        engine.reset();  // before the window: the renderer lets go of its GL objects
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        engine::Prefs::Install(nullptr);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kFrame);
    }
    /// Presses the element at `path` once it takes a press (at most 30 s of frames).
    bool Click(const std::string& path) {
        std::string error;
        for (int i = 0; i < 1800 && !engine::UiTree::CanClickPath(path, error); ++i) Steps(1);
        if (!engine::UiTree::ClickPath(path, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            return false;
        }
        return true;
    }
};

struct Screen {
    const char* name;
    const char* button;  ///< pressed on the home screen first; null for the home screen
};
constexpr Screen kScreens[] = {{"home", nullptr},
                               {"home-daily", "PopupHome/ButtonDailyReward"},
                               {"garage", "PopupHome/ButtonGarage"},
                               {"shop", "PopupHome/ButtonShop"}};

/// Loads the home scene, waits out its loading overlay, presses the screen's button and lets
/// its animation end. Null when that worked, else what did not.
const char* BringUp(WindowGame& g, const Screen& screen) {
    if (!g.window) return "no GL ES 3 window";
    g.engine->scenes().LoadScene(game::kSceneHome);
    // Past the loading overlay: the home screen's buttons take presses once it has gone.
    std::string error;
    for (int i = 0; i < 1800 && !engine::UiTree::CanClickPath("PopupHome/ButtonPlay", error); ++i)
        g.Steps(1);
    if (!engine::UiTree::CanClickPath("PopupHome/ButtonPlay", error))
        return "the home screen did not come up";
    if (screen.button && !g.Click(screen.button)) return "the screen's button did not take a press";
    g.Steps(120);  // the popup's or the garage's animation is over
    return nullptr;
}

// range(0): index into kScreens.
void BM_HomeFill(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    WindowGame g;
    if (const char* failed = BringUp(g, screen)) {
        state.SkipWithError(failed);
        return;
    }
    benchfill::Shot(std::string(screen.name) + ".png");
    benchfill::Figures f;
    for (auto _ : state) {
        f = benchfill::Measure(*g.window, [&g] { g.Steps(1); });
        state.SetIterationTime(f.frameMs / 1000);
    }
    if (state.range(0) == 0) {
        g_homeFps = f.frameMs > 0 ? 1000 / f.frameMs : 0;
        state.counters["goal_x"] = 8;
    }
    benchfill::Report(state, f);
    state.SetLabel(std::string(screen.name) + " on the " + g.where);
    benchfill::Shot(std::string(screen.name) + "-end.png");  // after a fixed number of frames
}
BENCHMARK(BM_HomeFill)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::string FindOnPath(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/games";  // where Debian puts its games, not always on PATH
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        fs::path p = fs::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

/// SuperTuxKart's main menu at 1280x720 in a fresh home folder (a player made, the question
/// about the internet answered, sound off; its frame cap left at its default): the median of
/// the frame rates Mesa's HUD writes each half second, past the first eight seconds of start-up.
/// 0 when it did not run or wrote nothing.
double OtherGameMenuFps(const std::string& exe) {
    const fs::path home = fs::temp_directory_path() / ("korvane-stk-" + std::to_string(getpid()));
    const fs::path config = home / ".config/supertuxkart/config-0.10";
    const fs::path hud = home / "hud";
    fs::remove_all(home);
    fs::create_directories(hud);
    WriteFile(config / "config.xml",
              "<?xml version=\"1.0\"?>\n<stkconfig version=\"8\" >\n"
              "<Audio sfx_on=\"false\" music_on=\"false\" />\n"
              "<Video real_width=\"1280\" real_height=\"720\" width=\"1280\" height=\"720\" "
              "fullscreen=\"false\" />\n"
              "<enable_internet value=\"2\" />\n</stkconfig>\n");
    WriteFile(config / "players.xml",
              "<?xml version=\"1.0\"?>\n<players version=\"1\" >\n<current player=\"bench\"/>\n"
              "<player name=\"bench\" guest=\"false\" use-frequency=\"1\"/>\n</players>\n");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const std::string h = home.string();
    for (const std::string& e :
         {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
          "XDG_CACHE_HOME=" + h + "/.cache", std::string("SDL_AUDIODRIVER=dummy"),
          std::string("GALLIUM_HUD=fps"), std::string("GALLIUM_HUD_VISIBLE=false"),
          "GALLIUM_HUD_DUMP_DIR=" + hud.string()})
        env.push_back(e);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {exe, "-w", "-s", "1280x720"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return 0;
    std::this_thread::sleep_for(std::chrono::seconds(20));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<double> samples;
    std::ifstream in(hud / "fps");
    for (double v; in >> v;) samples.push_back(v);
    fs::remove_all(home);
    constexpr std::size_t kStartUp = 16;  // half-second samples
    if (samples.size() <= kStartUp) return 0;
    samples.erase(samples.begin(), samples.begin() + kStartUp);
    return benchfill::Median(samples);
}

void BM_HomeAgainstOtherGameMenu(benchmark::State& state) {
    const std::string exe = FindOnPath("supertuxkart");
    if (exe.empty()) {
        std::printf(
            "SuperTuxKart is not on PATH: nothing to compare the home screen with "
            "(`apt-get install supertuxkart`); the home screen ran at %.1f fps\n",
            g_homeFps);
        state.SkipWithError("supertuxkart not found");
        return;
    }
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the other game's window");
        return;
    }
    double fps = 0;
    for (auto _ : state) {
        fps = OtherGameMenuFps(exe);
        state.SetIterationTime(fps > 0 ? 1 / fps : 0);
    }
    // The home screen once more after the other game, so that a change in the machine's load
    // while it ran weighs on both: the mean of the rates before and after.
    double after = 0;
    {
        WindowGame g;
        if (!BringUp(g, kScreens[0])) {
            const benchfill::Figures f = benchfill::Measure(*g.window, [&g] { g.Steps(1); });
            after = f.frameMs > 0 ? 1000 / f.frameMs : 0;
        }
    }
    const double home = g_homeFps > 0 && after > 0 ? std::sqrt(g_homeFps * after) : g_homeFps;
    if (fps <= 0) {
        state.SkipWithError("SuperTuxKart wrote no frame rate (Mesa's HUD needs a Gallium driver)");
        return;
    }
    state.counters["other_fps"] = fps;
    state.counters["home_fps"] = home;
    state.counters["x_other"] = home / fps;
    state.counters["goal_x"] = 1;
    state.SetLabel("home screen fps / SuperTuxKart main menu fps (its default cap of 120)");
}
BENCHMARK(BM_HomeAgainstOtherGameMenu)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
