// What analytics costs the frame: logging an event on the main thread (the database writes on
// its worker), and reaching the first home frames with a remote-configuration source that never
// answers, beside a start with no source at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/analytics/Tracker.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "services/analytics/AnalyticsService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/storage/ServiceDatabase.h"
#include "tests/services/remoteconfig/LocalConfigServer.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using services::Parameter;

constexpr double kFrame = 1.0 / 60.0;
// Every so many events the benchmark waits for the worker, so the queue stays as short as in a
// game (which logs a few events a second, not a million).
constexpr int kDrainEvery = 4096;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
    // The rare long call is the thread being descheduled, not the service: count them.
    state.counters["over_50us"] =
        static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 50.0));
}

/// A services database in a fresh folder, as the game opens it.
struct FileDatabase {
    FileDatabase() {
        services::ServiceDatabase::Install(services::ServiceDatabase::Open(
            services::ServiceDatabase::FileIn(temp.path().string())));
        services::AnalyticsService::ResetForTests();
        services::AnalyticsService::StartSession();
    }
    ~FileDatabase() {
        services::ServiceDatabase::Install(nullptr);
        services::AnalyticsService::ResetForTests();
    }
    engine::test::TempDir temp;
};

void BM_AnalyticsLogEvent(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    FileDatabase db;
    services::AnalyticsService::SetUserId("0123456789abcdef0123456789abcdef");
    std::vector<double> us;
    us.reserve(1 << 20);
    int n = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        services::AnalyticsService::LogEvent(
            "level_status", {Parameter("action_name", "_finish"), Parameter("game_mode", "Track"),
                             Parameter("level", "12"), Parameter("duration", "73.25"),
                             Parameter("result", "_win")});
        us.push_back(Micros(Clock::now() - start));
        if (++n % kDrainEvery == 0) {
            state.PauseTiming();
            services::AnalyticsService::Flush();
            state.ResumeTiming();
        }
    }
    services::AnalyticsService::Flush();
    ReportPercentiles(state, us);
}
BENCHMARK(BM_AnalyticsLogEvent)->Unit(benchmark::kMicrosecond);

// At a game's pace: a frame's burst of ten events, then the rest of the frame (1 ms here) in
// which the worker writes them. The loop above keeps the worker busy writing the whole time,
// which a game never does; this is the cost a frame sees.
void BM_AnalyticsLogEventInFrames(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    FileDatabase db;
    services::AnalyticsService::SetUserId("0123456789abcdef0123456789abcdef");
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        auto frameStart = Clock::now();
        for (int i = 0; i < 10; ++i) {
            auto start = Clock::now();
            services::AnalyticsService::LogEvent(
                "click_button", {Parameter("button_name", "_retry_click"), Parameter("level", "4"),
                                 Parameter("game_mode", "Track")});
            us.push_back(Micros(Clock::now() - start));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - frameStart).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    services::AnalyticsService::Flush();
    ReportPercentiles(state, us);
}
BENCHMARK(BM_AnalyticsLogEventInFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole game path: a level event through the tracker's record conversion.
void BM_AppEventTrackerPushEventLevel(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    FileDatabase db;
    engine::Prefs::Install(nullptr);
    game::UserData::ResetForTests();
    game::UserData::Load(false);
    engine::Engine engine;
    engine.scenes().Register(0, "home", [](engine::Scene&) {
        engine::Node::Create("AnalyticsStartup")->AddComponent<game::Analytics::AnalyticsStartup>();
    });
    engine.scenes().LoadScene(0);
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    if (!game::Analytics::Tracker::IsReady()) {
        state.SkipWithError("analytics did not become ready");
        return;
    }
    std::vector<double> us;
    us.reserve(1 << 20);
    int n = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        game::AppEventTracker::PushEvent_Level(game::GameMode::Track, 12, 73.25f, false, true);
        us.push_back(Micros(Clock::now() - start));
        if (++n % kDrainEvery == 0) {
            state.PauseTiming();
            services::AnalyticsService::Flush();
            state.ResumeTiming();
        }
    }
    services::AnalyticsService::Flush();
    ReportPercentiles(state, us);
    engine.Shutdown();
    game::UserData::ResetForTests();
}
BENCHMARK(BM_AppEventTrackerPushEventLevel)->Unit(benchmark::kMicrosecond);

// A start of the game's real home scene up to its tenth frame (the fetch starts in the second),
// with no source (arg 0) or with a source that takes the connection and never answers (arg 1).
// The time is to the tenth frame; the first frame and the quit are counters.
void BM_StartToHomeFrames(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    const bool silentSource = state.range(0) == 1;
    std::vector<double> firstFrameUs, quitUs;
    for (auto _ : state) {
        std::unique_ptr<services::test::SilentPort> silent;
        services::RemoteConfigSettings source;
        if (silentSource) {
            silent = std::make_unique<services::test::SilentPort>();
            source.kind = services::RemoteConfigSettings::Kind::Http;
            source.source = silent->Url();
            source.readTimeoutSeconds = 60;
        }
        services::RemoteConfigService::Instance().ResetForTests();
        services::RemoteConfigService::Instance().Configure(source);
        game::RemoteConfigControl::ResetForTests();
        game::Analytics::AnalyticsStartup::cachedValuesLoaded = false;
        engine::Prefs::Install(nullptr);
        game::UserData::ResetForTests();

        auto start = Clock::now();
        {
            engine::Engine engine;
            game::RegisterGameScenes(engine.scenes());
            engine.scenes().LoadScene(game::kSceneHome);
            engine.Step(kFrame);
            firstFrameUs.push_back(Micros(Clock::now() - start));
            for (int frame = 1; frame < 10; ++frame) engine.Step(kFrame);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            if (silentSource && !services::RemoteConfigService::Instance().fetchInProgress())
                state.SkipWithError("the fetch was not waiting on the silent source");
            auto quit = Clock::now();
            engine.Shutdown();
            services::RemoteConfigService::Instance().Shutdown();
            quitUs.push_back(Micros(Clock::now() - quit));
        }
    }
    std::sort(firstFrameUs.begin(), firstFrameUs.end());
    std::sort(quitUs.begin(), quitUs.end());
    if (!firstFrameUs.empty()) {
        state.counters["first_frame_p50_us"] = firstFrameUs[firstFrameUs.size() / 2];
        state.counters["quit_p50_us"] = quitUs[quitUs.size() / 2];
        state.counters["quit_max_us"] = quitUs.back();
    }
    services::RemoteConfigService::Instance().ResetForTests();
    services::RemoteConfigService::Instance().Configure({});
    game::UserData::ResetForTests();
}
BENCHMARK(BM_StartToHomeFrames)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
