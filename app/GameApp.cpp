#include "app/GameApp.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataPaths.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/scenes/GameScenes.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

void OnQuitSignal(int) {
    g_quitSignal = 1;
}

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

/// Opens the preferences file in the data directory; on failure the game still runs, on a
/// memory store, and says so once.
void OpenPreferences(const CommandLine& options) {
    std::string dir = engine::DataPaths::ResolveDataDir(options.dataDir);
    std::unique_ptr<engine::PrefsStore> store;
    if (engine::DataPaths::EnsureDir(dir))
        store = engine::SqlitePrefsStore::Open(engine::DataPaths::PrefsFile(dir));
    if (!store) {
        std::fprintf(stderr,
                     "korvane: cannot open the preferences in %s; progress will not be kept\n",
                     dir.c_str());
        return;  // Prefs keeps its in-memory store
    }
    engine::Prefs::Install(std::move(store));
}

int PrintPref(const std::string& key) {
    engine::PrefsStore& store = engine::Prefs::Store();
    if (auto s = store.GetString(key)) {
        std::printf("%s\n", s->c_str());
    } else if (auto i = store.GetInt(key)) {
        std::printf("%d\n", *i);
    } else if (auto f = store.GetFloat(key)) {
        std::printf("%.9g\n", static_cast<double>(*f));
    } else {
        std::fprintf(stderr, "korvane: no preference '%s'\n", key.c_str());
        return 1;
    }
    return 0;
}

int SetPref(const std::string& key, const std::string& value) {
    engine::Prefs::SetString(key, value);
    if (!engine::Prefs::Save()) {
        std::fprintf(stderr, "korvane: could not store the preference '%s'\n", key.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunGame(const CommandLine& options) {
    // The shipped game keeps quiet; --log or KORVANE_LOG=1 keep the log on for developers.
    if (options.log) engine::Log::ForceOn(true);
    engine::Log::SetEnabled(false);
    OpenPreferences(options);
    if (options.printPref) return PrintPref(*options.printPref);
    if (options.setPrefKey) return SetPref(*options.setPrefKey, options.setPrefValue);

    InstallSignalHandlers();
    if (!options.headless)
        std::fprintf(stderr, "korvane %s: running; Ctrl+C quits (the profile is saved)\n",
                     engine::Platform::AppVersion().c_str());
    engine::Engine engine;
    game::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(game::kSceneHome);

    using Clock = std::chrono::steady_clock;
    constexpr double kHeadlessFrame = 1.0 / 60.0;
    constexpr double kTargetFrame = 1.0 / 60.0;
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        if (g_quitSignal) break;
        if (options.frames && engine.time().frameCount >= *options.frames) break;
        if (options.seconds && engine.time().time + 1e-9 >= *options.seconds) break;
        double dt = kHeadlessFrame;
        if (!options.headless) {
            auto frameEnd = last + std::chrono::duration<double>(kTargetFrame);
            std::this_thread::sleep_until(frameEnd);
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.Step(dt);
    }
    // Quitting as a player would: OnApplicationQuit reaches the game, which saves.
    engine.Shutdown();
    return 0;
}

}  // namespace app
