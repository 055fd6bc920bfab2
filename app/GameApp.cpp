#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>

#include "app/EventList.h"
#include "app/GameScriptHost.h"
#include "app/ScriptPlayer.h"
#include "app/WindowConfig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/ContentPaths.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/DataPaths.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ShapeRaster.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/CaptureCarFrame.h"
#include "game/level/GhostRun.h"
#include "game/level/LoadingManager.h"
#include "game/level/autopilot/Autopilot.h"
#include "game/level/autopilot/HumanDriver.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "services/ads/AdSettings.h"
#include "services/analytics/AnalyticsService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/storage/ServiceDatabase.h"
#include "services/storage/ServiceSettings.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

void OnQuitSignal(int) {
    g_quitSignal = 1;
}

}  // namespace

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    // A terminal closing (SIGHUP) or Ctrl+\ (SIGQUIT) ends the game as a player's quit does.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

namespace {

// Held for the life of the process; the system lets go of it however the process ends.
engine::DataDirLock g_dataDirLock;

/// Takes the data folder for this process, so that two games never overwrite each other's
/// progress; false, said on stderr, while another process holds it. A folder that cannot be
/// locked at all is left to the preferences, which say what fails there.
bool LockDataFolder(const CommandLine& options) {
    std::string dir = engine::DataPaths::ResolveDataDir(options.dataDir);
    if (!engine::DataPaths::EnsureDir(dir)) return true;
    // A game waits out a --set-pref's brief hold; a --set-pref waits a little longer, as a
    // script that stores a value just before starting the game would want.
    auto wait = std::chrono::milliseconds(options.setPrefKey ? 2000 : 500);
    engine::DataDirLock::Result result = g_dataDirLock.Acquire(dir, wait);
    if (result == engine::DataDirLock::Result::Failed) {
        std::fprintf(stderr,
                     "korvane: cannot lock the data folder %s; another game on it could overwrite "
                     "this one's progress\n",
                     dir.c_str());
        return true;
    }
    if (result == engine::DataDirLock::Result::Held) return true;
    std::string holder = g_dataDirLock.holderPid() > 0
                             ? " (process " + std::to_string(g_dataDirLock.holderPid()) + ")"
                             : std::string();
    std::fprintf(stderr, "korvane: another game is running on the data folder %s%s; %s\n",
                 dir.c_str(), holder.c_str(),
                 options.setPrefKey ? "the preference was not stored" : "quitting");
    return false;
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
        game::UserData::WarnProgressNotKept();  // and the player hears it in the game
        return;                                 // Prefs keeps its in-memory store
    }
    engine::Prefs::Install(std::move(store));
}

/// Says on stderr what the settings files held that the game did not take, one line each. The
/// log is off in the shipped game, and a setting that silently does nothing misleads whoever
/// wrote it. A file full of junk is cut short rather than flooding the terminal.
void ReportSettingsProblems(const services::SettingsProblems& problems) {
    constexpr int kMaxLinesPerFile = 20;
    std::map<std::string, int> perFile;
    for (const services::SettingsProblem& p : problems) {
        int n = ++perFile[p.file];
        if (n <= kMaxLinesPerFile)
            std::fprintf(stderr, "korvane: settings %s: %s\n", p.file.c_str(), p.Message().c_str());
    }
    for (const auto& [file, n] : perFile)
        if (n > kMaxLinesPerFile)
            std::fprintf(stderr, "korvane: settings %s: %d more problems not listed\n",
                         file.c_str(), n - kMaxLinesPerFile);
}

/// Opens the local services' database beside the preferences and sets the services up from
/// their settings; without a usable data folder the services record in memory only.
void OpenServices(const CommandLine& options) {
    std::string dir = engine::DataPaths::ResolveDataDir(options.dataDir);
    std::unique_ptr<services::ServiceDatabase> db;
    if (engine::DataPaths::EnsureDir(dir))
        db = services::ServiceDatabase::Open(services::ServiceDatabase::FileIn(dir));
    if (!db)
        std::fprintf(stderr,
                     "korvane: cannot open the services database in %s; analytics will "
                     "not be kept\n",
                     dir.c_str());
    else
        services::ServiceDatabase::Install(std::move(db));
    services::ServiceSettings settings = services::ServiceSettings::Load(
        engine::ContentPaths::File("config/services.json"), options.settings.value_or(""));
    ReportSettingsProblems(settings.problems());
    settings.Apply();
    // Every ad manager reads ads.json again when it is made; the player hears about it once.
    services::SettingsProblems adProblems;
    services::AdSettings::Load(adProblems);
    ReportSettingsProblems(adProblems);
    services::AnalyticsService::StartSession();
}

/// Ends a fetch that is still waiting on the network and writes what the services queued.
void CloseServices() {
    services::RemoteConfigService::Instance().Shutdown();
    services::ServiceDatabase::Install(nullptr);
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

/// Feeds the frame's input, the script and the UI at the start of every frame, and draws the
/// UI over the scene.
void WireFrame(engine::Engine& engine, engine::Window* window, std::optional<ScriptPlayer>& script,
               GameScriptHost& host, int& scriptStatus) {
    engine.AddHook(engine::FramePhase::BeginFrame,
                   [&engine, window, &script, &host, &scriptStatus] {
                       engine::Input::BeginFrame();
                       if (window) {
                           window->PumpEvents();
                           bool alt = engine::Input::GetKey(engine::KeyCode::LeftAlt) ||
                                      engine::Input::GetKey(engine::KeyCode::RightAlt);
                           if (engine::Input::GetKeyDown(engine::KeyCode::F11) ||
                               (alt && engine::Input::GetKeyDown(engine::KeyCode::Return)))
                               window->ToggleFullscreen();
                       }
                       if (script && !script->failed()) {
                           if (!script->Update(engine.time().unscaledTime, host)) {
                               std::fprintf(stderr, "korvane: %s\n", script->error().c_str());
                               scriptStatus = 2;
                               engine.RequestQuit();
                           }
                       }
                       auto* ui = engine::UiSystem::Instance();
                       ui->SetScreenSize({static_cast<float>(engine::Screen::width()),
                                          static_cast<float>(engine::Screen::height())});
                       engine::EventSystem::Instance()->Process();
                   });
    engine::Renderer::Instance()->AddOverlay(
        [](engine::SpriteBatch& batch, glm::ivec2) { engine::UiSystem::Instance()->Fill(batch); });
}

/// Puts the level asked for on the command line into the profile and the hand-off flags, as
/// the home screen (or the lose popup's retry) would before loading the level scene.
void SelectLevel(const CommandLine& options) {
    game::UserData::Load(false);
    game::UserData* profile = game::UserData::Current();
    if (!profile) return;
    if (options.mode)
        profile->currentModeSelected =
            *options.mode == "fallbreak" ? game::GameMode::FallBreak : game::GameMode::Track;
    if (options.level) profile->currentTrackSelected = *options.level - 1;
    game::LoadingManager::checkpointIndex = options.checkpoint ? *options.checkpoint : -1;
    game::LoadingManager::isIngame = options.checkpoint.has_value();
}

}  // namespace

int RunGame(const CommandLine& options) {
    // The shipped game keeps quiet; --log or KORVANE_LOG=1 keep the log on for developers.
    if (options.log) engine::Log::ForceOn(true);
    engine::Log::SetEnabled(false);
    if (options.events)
        return PrintEvents(engine::DataPaths::ResolveDataDir(options.dataDir), options.eventsName,
                           stdout);
    // --print-pref only reads: it neither waits for a running game nor keeps one from starting.
    if (!options.printPref && !LockDataFolder(options)) return 1;
    OpenPreferences(options);
    if (options.printPref) return PrintPref(*options.printPref);
    if (options.setPrefKey) return SetPref(*options.setPrefKey, options.setPrefValue);

    std::optional<ScriptPlayer> script;
    if (options.script) {
        std::string error;
        script = ScriptPlayer::Load(*options.script, error);
        if (!script) {
            std::fprintf(stderr, "korvane: %s\n", error.c_str());
            return 2;
        }
    }

    // A quit asked for before the game is up ends it here: nothing was loaded, so nothing is
    // written over the stored profile.
    if (g_quitSignal) return 0;
    // The window outlives the engine, so the renderer lets go of its GL objects while the
    // context is still there.
    std::unique_ptr<engine::Window> window;
    engine::Engine engine;
    game::RegisterGameScenes(engine.scenes());
    int sceneIndex = engine.scenes().IndexOf(options.scene);
    if (sceneIndex < 0) {
        std::fprintf(stderr, "korvane: no scene named '%s'\n", options.scene.c_str());
        return 2;
    }

    // Headless runs only simulate: the cameras' culling and the UI's quads would be work
    // nobody sees (taps and scripts lay the UI out when they look for what is under them).
    if (options.headless) {
        engine::Renderer::Instance()->drawCamerasWithoutGpu = false;
        engine::Renderer::Instance()->fillOverlaysWithoutGpu = false;
    }
    // Headless, nobody hears a sound nor sees a sprite: sounds play as silence of their length,
    // and sprites keep their sizes without being painted.
    if (options.headless) {
        engine::AudioSynth::SetHeard(false);
        engine::ShapeRaster::SetSeen(false);
    }
    if (!options.headless) {
        services::SettingsProblems windowProblems;
        engine::WindowSettings windowSettings =
            LoadWindowConfig(engine::ContentPaths::File("config/window.json"), windowProblems);
        ReportSettingsProblems(windowProblems);
        window = engine::Window::Create(windowSettings);
        if (!window)
            std::fprintf(stderr, "korvane: no window could be opened; running without a picture\n");
    }
    // The window shows the loading overlay's backdrop at once; the overlay itself, the scene's
    // shaders and pictures follow in the frames after, while the player already sees the game
    // start.
    bool firstFrameReported = false;
    if (window) {
        window->ShowColor(game::LoadingManager::BackdropColor());
        if (options.reportFirstFrame) {
            std::printf("first-frame\n");
            std::fflush(stdout);
            firstFrameReported = true;
        }
    }
    // The sounds and the icons are made on worker threads while the first scene is built (a
    // scene asking for one waits only for that one), and the services open. The first picture
    // needs none of them: they start once it is shown, so on a busy machine they do not take
    // the processor from it.
    engine::AudioSynth::MakeAllInBackground();
    engine::UiSprites::MakeIconsInBackground();
    OpenServices(options);
    if (window) {
        window->onCloseRequested = [&engine] { engine.RequestQuit(); };
        window->onPauseChanged = [&engine](bool paused) { engine.SetApplicationPaused(paused); };
        if (!engine::AudioMixer::Instance().OpenDevice())
            std::fprintf(stderr, "korvane: no sound device; running silently\n");
    }

    if (options.scene == "level") SelectLevel(options);
    game::CaptureCarFrame::captureDir = options.captureDir.value_or("");
    // The ghosts live beside the preferences; without a data folder none are kept.
    if (std::string dir = engine::DataPaths::ResolveDataDir(options.dataDir); !dir.empty())
        game::GhostFile::folder = dir + "/replays";

    GameScriptHost host(engine);
    int scriptStatus = 0;
    WireFrame(engine, window.get(), script, host, scriptStatus);
    // The autopilot (or the keyboard driver) drives after the frame's input is in, so its
    // commands are the ones used.
    std::optional<game::Autopilot> autopilot;
    std::optional<game::HumanDriver> keys;
    int autoplayStatus = 0;
    bool autoplayReported = false;
    // Whether the driver is still at it; otherwise whether it won, in how long and why not.
    auto driving = [&autopilot, &keys](bool& won, double& seconds, std::string& reason) {
        if (keys) {
            won = keys->outcome() == game::HumanDriver::Outcome::Win;
            seconds = keys->seconds();
            reason = keys->reason();
            return keys->outcome() == game::HumanDriver::Outcome::Running;
        }
        won = autopilot && autopilot->outcome() == game::Autopilot::Outcome::Win;
        seconds = autopilot ? autopilot->seconds() : 0;
        reason = autopilot ? autopilot->reason() : "";
        return autopilot && autopilot->outcome() == game::Autopilot::Outcome::Running;
    };
    if (options.autoplay) {
        if (options.autoplayKeys)
            keys.emplace();
        else
            autopilot.emplace();
        engine.AddHook(
            engine::FramePhase::BeginFrame, [&engine, &autopilot, &keys, &autoplayStatus, &options,
                                             &driving, &script, &autoplayReported] {
                if (keys) keys->Update(engine.time().time);
                if (autopilot) autopilot->Update(engine.time().time);
                bool won = false;
                double seconds = 0;
                std::string reason;
                // With a script the game goes on after the run until the script has run its
                // last line: it looks at the screens that follow (the level-complete screen, the
                // level lists).
                auto scriptDone = [&script] {
                    return !script || script->finished() || script->failed();
                };
                if (autoplayReported) {
                    if (scriptDone() && !engine.quitRequested()) engine.RequestQuit();
                    return;
                }
                if (driving(won, seconds, reason) || engine.quitRequested()) return;
                autoplayReported = true;
                std::printf("autoplay: %s %d %s %.2f\n", options.mode.value_or("track").c_str(),
                            options.level.value_or(1), won ? "win" : "lose", seconds);
                if (!won) std::fprintf(stderr, "korvane: autoplay lost: %s\n", reason.c_str());
                std::fflush(stdout);
                autoplayStatus = won ? 0 : 1;
                if (scriptDone()) engine.RequestQuit();
            });
    }
    engine.scenes().LoadScene(sceneIndex);

    using Clock = std::chrono::steady_clock;
    constexpr double kHeadlessFrame = 1.0 / 60.0;
    const double targetFrame = 1.0 / std::max(window ? window->targetFrameRate() : 60, 1);
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        if (g_quitSignal) break;
        if (options.frames && engine.time().frameCount >= *options.frames) break;
        if (options.seconds && engine.time().time + 1e-9 >= *options.seconds) break;
        double dt = kHeadlessFrame;
        if (!options.headless) {
            // With vertical sync the swap already paces the loop; this caps it without.
            auto frameEnd = last + std::chrono::duration<double>(targetFrame);
            std::this_thread::sleep_until(frameEnd);
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.Step(dt);
        if (options.reportFirstFrame && !firstFrameReported && engine.time().frameCount == 1) {
            std::printf("first-frame\n");
            std::fflush(stdout);
        }
    }

    int status = scriptStatus ? scriptStatus : autoplayStatus;
    bool won = false;
    double drove = 0;
    std::string why;
    if (options.autoplay && driving(won, drove, why) && !status) {
        // Stopped (--seconds, --frames, a signal, the window closed) before the level ended.
        std::printf("autoplay: %s %d lose %.2f\n", options.mode.value_or("track").c_str(),
                    options.level.value_or(1), engine.time().time);
        status = 1;
    }
    if (options.screenshot) {
        std::string error;
        if (!host.Screenshot(*options.screenshot, error)) {
            std::fprintf(stderr, "korvane: %s\n", error.c_str());
            status = status ? status : 1;
        }
    }
    // Quitting as a player would: OnApplicationQuit reaches the game, which saves.
    engine.Shutdown();
    CloseServices();
    engine::AudioMixer::Instance().CloseDevice();
    return status;
}

}  // namespace app
