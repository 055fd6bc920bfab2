#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsManagerDirect.h"
#include "game/ads/GlobalAudioVolume.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/analytics/Tracker.h"
#include "game/profile/UserData.h"
#include "game/scenes/PlaySession.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/MediationSdk.h"
#include "services/analytics/AnalyticsService.h"
#include "services/storage/ServiceDatabase.h"

namespace game::test {

constexpr double kFrame = 1.0 / 60.0;

/// One start of the game with its ad managers on the local ad network: fresh process-wide
/// state (profile on in-memory preferences, remote values, analytics into an in-memory
/// database, callback slots), quick network settings where every load fills, and toasts
/// collected. Start() builds scene 0 with the analytics start-up and the managers asked for.
class AdGame : public ::testing::Test {
public:  // table cases reach the helpers through the fixture
    AdGame() {
        engine::Log::SetEnabled(false);
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
        ResetProcess();
        engine::Platform::SetToastHandler([this](const std::string& t) { toasts.push_back(t); });
        MakeEngine();
    }
    /// A new start of the game for the next case of a table: a fresh engine and process state.
    void Restart() {
        engine_.reset();
        ResetProcess();
        toasts.clear();
        ClearEvents();
        MakeEngine();
    }
    void MakeEngine() {
        engine_ = std::make_unique<engine::Engine>();
        net = services::LocalAdNetwork::Instance();
        services::AdSettings& s = net->settings();
        s.initSeconds = 0.2;
        s.loadSeconds = 0.5;
        s.fillRate = 1;
        s.loadErrorRate = 0;
        s.displayFailureRate = 0;
        s.headlessClose = services::HeadlessClose::Watch;
        s.interstitial = {2, 1, 0.004, 0.004};
        s.rewarded = {3, 1, 0.02, 0.02};
        s.appOpen = {1, 0.5, 0.003, 0.003};
        s.banner = {0, 0, 0.0005, 0.0005};
        // Short pacing unless a test says otherwise.
        RemoteConfigControl::interstitialAds_Interval = 2;
    }
    ~AdGame() override {
        engine_.reset();
        ResetProcess();
        engine::Platform::SetToastHandler(nullptr);
        services::ServiceDatabase::Install(nullptr);
    }

    void ResetProcess() {
        ResetPlaySession();
        engine::Platform::SetNetworkReachable(true);
        engine::WallClock::SetOverride(std::nullopt);
        engine::Prefs::Install(nullptr);
    }

    /// Loads the profile (changed by `profile` first), then scene 0 with analytics and the
    /// mediation manager (and the direct one when asked), and runs one frame.
    void Start(bool direct = false, const std::function<void(UserData&)>& profile = {}) {
        UserData::Load(false);
        if (profile) profile(*UserData::Current());
        engine_->scenes().Register(0, "home", [direct](engine::Scene&) {
            engine::Node::Create("AnalyticsStartup")->AddComponent<Analytics::AnalyticsStartup>();
            engine::Node::Create("AdManager")->AddComponent<AdManager>();
            if (direct) engine::Node::Create("AdsManagerDirect")->AddComponent<AdsManagerDirect>();
        });
        engine_->scenes().LoadScene(0);
        Step();
    }
    /// Starts and runs until both full-screen formats are loaded and the pacing gate is open.
    void StartReady(bool direct = false, const std::function<void(UserData&)>& profile = {}) {
        Start(direct, profile);
        RunUntil(
            [this] { return ads()->doneAdsInterval && InterstitialReady() && RewardedReady(); });
        ASSERT_TRUE(ads()->doneAdsInterval);
        ASSERT_TRUE(InterstitialReady());
        ASSERT_TRUE(Analytics::Tracker::IsReady());
    }

    void Step() { engine_->Step(kFrame); }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) Step();
    }
    /// Steps until `done`; the real seconds it took (at most `limit`).
    double RunUntil(const std::function<bool()>& done, double limit = 120) {
        double t = 0;
        while (!done() && t < limit) {
            Step();
            t += kFrame;
        }
        return t;
    }
    double now() const { return engine_->time().unscaledTime; }

    AdManager* ads() { return AdManager::instance.get(); }
    AdsManagerDirect* direct() { return AdsManagerDirect::instance.get(); }
    services::MediationSdk* sdk() { return services::MediationSdk::Current(); }
    bool InterstitialReady() { return sdk()->IsInterstitialReady(ads()->interstitialAdUnitId); }
    bool RewardedReady() { return sdk()->IsRewardedAdReady(ads()->rewardedAdUnitId); }
    UserData& Profile() { return *UserData::Current(); }

    /// The recorded analytics events as "name param=value ...", the service's own left out.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : services::AnalyticsService::RecordedEvents()) {
            if (e.name == "session_start" || e.name == "first_open") continue;
            std::string line = e.name;
            for (const auto& p : e.parameters) line += " " + p.name() + "=" + p.ToString();
            out.push_back(line);
        }
        return out;
    }
    /// The recorded events whose line starts with `prefix`.
    static std::vector<std::string> EventsStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : Events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    static void ClearEvents() {
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
    }

    std::unique_ptr<engine::Engine> engine_;
    services::LocalAdNetwork* net = nullptr;
    std::vector<std::string> toasts;
};

}  // namespace game::test
