#include "game/ads/AdManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdCallbacks.h"
#include "game/ads/AdRevenueReporter.h"
#include "game/ads/GlobalAudioVolume.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/profile/UserData.h"
#include "services/ads/AdSettings.h"
#include "services/ads/MediationSdk.h"

namespace game {
namespace {

using ads::Run;
using ads::RunAndClear;

/// 2^min(6, attempt) seconds: 2, 4, 8, 16, 32, 64, 64, …
double RetryDelay(int attempt) {
    // The count is raised before this is called, so a first failure waits 2 s; a ninth is capped
    // at 2^6 = 64 s.
    return std::ldexp(1.0, std::min(6, std::max(attempt, 0)));
}

// Without a profile the answer is false, so ads stay enabled.
bool AdsRemoved() {
    UserData* profile = UserData::Current();
    return profile && profile->adsData.removedAds;
}

}  // namespace

AdManager::AdManager() {
    // Start is where the key is handed to the SDK, and the unit ids are used by the loads after
    // it, so values assigned before then replace these.
    services::AdSettings settings = services::AdSettings::Load();
    sdkKey = settings.mediationSdkKey;
    interstitialAdUnitId = settings.mediationInterstitialUnit;
    rewardedAdUnitId = settings.mediationRewardedUnit;
    bannerAdUnitId = settings.mediationBannerUnit;
}

void AdManager::ResetForTests() {
    // These slots are static and outlive any one manager. The gate, the retry counts and the
    // subscriptions belong to an instance and are not touched.
    interstitialAdClosedEvent = nullptr;
    interstitialAdSucceededEvent = nullptr;
    interstitialAdFailedEvent = nullptr;
    rewardedAdSucceededEvent = nullptr;
    rewardAdsPosition.clear();
}

// ---------------------------------------------------------------- start-up

void AdManager::Awake() {
    SingletonComponent::Awake();
    if (isDuplicateIntance) return;
    // The profile must be in memory before any ad decision reads it.
    UserData::Load(false);
}

void AdManager::Start() {
    if (isDuplicateIntance) return;
    sdk_ = services::MediationSdk::Current();
    if (sdk_) {
        auto id = sdk_->OnSdkInitializedEvent.Add(
            [this](const services::MediationSdk::SdkConfiguration&) { OnSdkInitialized(); });
        unsubscribe_.push_back([sdk = sdk_, id] { sdk->OnSdkInitializedEvent.Remove(id); });
        sdk_->SetSdkKey(sdkKey);
        // An SDK started by an earlier manager does not announce itself again.
        if (sdk_->IsInitialized())
            OnSdkInitialized();
        else
            sdk_->InitializeSdk();
        if (bannerWanted_ && !AdsRemoved()) sdk_->ShowBanner(bannerAdUnitId);
    }
    // The gate counts from start-up, not from when the SDK is ready.
    StartRoutine(IntervalWait(true));
}

void AdManager::OnSdkInitialized() {
    // Runs once per manager. A second pass would subscribe every handler again, and each
    // impression would be counted twice.
    if (sdkHandled_ || !sdk_) return;
    sdkHandled_ = true;
    engine::Log::Info("Mediation SDK Initialized");
    // Comes before the first loads, so that their results already reach the handlers.
    Subscribe();
    LoadInterstitial();
    LoadRewardedAd();
    Invoke(1.0, [this] { DelayInitBanner(); });
}

void AdManager::Subscribe() {
    using services::AdError;
    using services::AdInfo;
    using services::AdReward;
    auto* sdk = sdk_;
    auto keep = [this](auto& event, auto fn) {
        auto id = event.Add(std::move(fn));
        unsubscribe_.push_back([&event, id] { event.Remove(id); });
    };
    auto& inter = sdk->Interstitial;
    keep(inter.OnAdLoadedEvent,
         [this](const std::string&, const AdInfo&) { interstitialRetryAttempt = 0; });
    keep(inter.OnAdLoadFailedEvent,
         [this](const std::string&, const AdError&) { OnInterstitialLoadFailed(); });
    keep(inter.OnAdDisplayFailedEvent, [this](const std::string&, const AdError&, const AdInfo&) {
        OnInterstitialDisplayFailed();
    });
    keep(inter.OnAdHiddenEvent,
         [this](const std::string&, const AdInfo&) { OnInterstitialHidden(); });
    keep(inter.OnAdDisplayedEvent,
         [this](const std::string&, const AdInfo&) { OnInterstitialDisplayed(); });
    keep(inter.OnAdClickedEvent, [](const std::string&, const AdInfo&) {});
    keep(inter.OnAdRevenuePaidEvent,
         [this](const std::string&, const AdInfo& info) { ImpressionSuccessEvent(&info); });

    auto& rewarded = sdk->Rewarded;
    keep(rewarded.OnAdLoadedEvent,
         [this](const std::string&, const AdInfo&) { rewardedRetryAttempt = 0; });
    keep(rewarded.OnAdLoadFailedEvent,
         [this](const std::string&, const AdError&) { OnRewardedLoadFailed(); });
    // A rewarded ad that cannot show reloads quietly; its caller hears nothing.
    keep(rewarded.OnAdDisplayFailedEvent,
         [this](const std::string&, const AdError&, const AdInfo&) { LoadRewardedAd(); });
    keep(rewarded.OnAdDisplayedEvent,
         [](const std::string&, const AdInfo&) { GlobalAudioVolume::Set(0); });
    keep(rewarded.OnAdClickedEvent, [](const std::string&, const AdInfo&) {});
    keep(rewarded.OnAdHiddenEvent, [this](const std::string&, const AdInfo&) {
        GlobalAudioVolume::Set(1);
        LoadRewardedAd();
    });
    keep(rewarded.OnAdReceivedRewardEvent,
         [this](const std::string&, const AdReward&, const AdInfo&) { OnRewardReceived(); });
    keep(rewarded.OnAdRevenuePaidEvent,
         [this](const std::string&, const AdInfo& info) { ImpressionSuccessEvent(&info); });

    keep(sdk->Banner.OnAdRevenuePaidEvent,
         [this](const std::string&, const AdInfo& info) { ImpressionSuccessEvent(&info); });
}

void AdManager::Unsubscribe() {
    // The list is cleared after the removers run, so a second call does nothing.
    for (auto& fn : unsubscribe_) fn();
    unsubscribe_.clear();
}

void AdManager::OnDestroy() {
    SingletonComponent::OnDestroy();
    // Must run while the component still exists, since a leftover handler would call into a
    // destroyed manager. With sdk_ null afterwards, the load and banner methods do nothing.
    Unsubscribe();
    sdk_ = nullptr;
}

void AdManager::LoadInterstitial() {
    if (sdk_) sdk_->LoadInterstitial(interstitialAdUnitId);
}

void AdManager::LoadRewardedAd() {
    if (sdk_) sdk_->LoadRewardedAd(rewardedAdUnitId);
}

void AdManager::DelayInitBanner() {
    // Checked when the delay ends, so ads removed in the meantime still prevent the banner from
    // being created.
    if (AdsRemoved() || !sdk_) return;
    sdk_->CreateBanner(bannerAdUnitId, services::MediationSdk::BannerPosition::BottomCenter);
}

// ---------------------------------------------------------------- pacing

engine::Routine AdManager::IntervalWait(bool startup) {
    doneAdsInterval = false;
    // The interval in force when this wait starts; a later remote change affects later waits.
    const int interval = RemoteConfigControl::interstitialAds_Interval;
    // The flag affects only this log line; the wait is the same either way.
    if (startup) engine::Log::Info("interstitialAds_Interval ", interval);
    // With an interval of 30 the gate opens after 30 s of real time, even if the game clock stands
    // still.
    co_await engine::WaitRealtime(static_cast<double>(interval));
    doneAdsInterval = true;
}

void AdManager::StartIntervalWait() {
    StartRoutine(IntervalWait(false));
}

void AdManager::SetAdsInterval() {
    StartIntervalWait();
}

// ---------------------------------------------------------------- interstitials

void AdManager::ShowInterstitialAd(std::function<void()> ClosedEvent,
                                   std::function<void()> SucceededEvent,
                                   std::function<void()> FailedEvent) {
    // Tested before the SDK is asked, so a shut gate is not reported to the caller as a failed ad.
    if (AdsRemoved() || !doneAdsInterval) {
        Run(ClosedEvent);
        return;
    }
    if (!sdk_ || !sdk_->IsInterstitialReady(interstitialAdUnitId)) {
        // Failure is reported before closing, because ClosedEvent carries the caller's navigation
        // and may leave the screen. The gate is left open, so the next request can try again at
        // once.
        Run(FailedEvent);
        Run(ClosedEvent);
        return;
    }
    // Shut without a wait: the wait starts when this ad is hidden or fails to display.
    doneAdsInterval = false;
    // The slots are filled before ShowInterstitial, since the SDK's events look for the callbacks
    // there.
    interstitialAdClosedEvent = std::move(ClosedEvent);
    interstitialAdSucceededEvent = std::move(SucceededEvent);
    interstitialAdFailedEvent = std::move(FailedEvent);
    sdk_->ShowInterstitial(interstitialAdUnitId);
}

void AdManager::OnInterstitialDisplayed() {
    GlobalAudioVolume::Set(0);
    RunAndClear(interstitialAdSucceededEvent);
}

void AdManager::OnInterstitialLoadFailed() {
    // Three failures in a row wait 2, 4 and 8 s, unless a load succeeds in between.
    ++interstitialRetryAttempt;
    // Game time: no reloads while the pause screen has stopped the clock.
    Invoke(RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
}

void AdManager::OnInterstitialDisplayFailed() {
    // The volume was never lowered for an ad that did not display.
    RunAndClear(interstitialAdFailedEvent);
    // Same order as when no ad is ready: failure first, then the caller's navigation.
    RunAndClear(interstitialAdClosedEvent);
    StartIntervalWait();
    LoadInterstitial();
}

void AdManager::OnInterstitialHidden() {
    // Sound, the new wait and the next load are dealt with before the closed callback, which may
    // move the game to another screen.
    GlobalAudioVolume::Set(1);
    StartIntervalWait();
    LoadInterstitial();
    RunAndClear(interstitialAdClosedEvent);
    CountInterstitialImpression();
}

void AdManager::CountInterstitialImpression() {
    UserData* profile = UserData::Current();
    if (!profile) return;
    // The profile's running total, raised when the ad is hidden rather than when it appears. The
    // first ten are reported by session and by active day, and both events are sent when both
    // values are 1. From the eleventh on, only the funnel call below remains.
    const int n = ++profile->adsData.interstitialImpression;
    if (n <= 10) {
        if (profile->session == 1) AppEventTracker::PushEvent_FullAds_Session(1, n);
        if (profile->dayActive == 1) AppEventTracker::PushEvent_FullAds_DayActive(1, n);
    }
    if (profile->dayActive == 1) AppEventTracker::LogForceAdsFunnel(n);
}

// ---------------------------------------------------------------- rewarded

void AdManager::ShowRewardedAd(std::function<void()> succeededEvent, const std::string& position,
                               const std::function<void()>& failedEvent) {
    rewardAdsPosition = position;
    if (sdk_ && sdk_->IsRewardedAdReady(rewardedAdUnitId)) {
        rewardedAdSucceededEvent = std::move(succeededEvent);
        sdk_->ShowRewardedAd(rewardedAdUnitId);
        return;
    }
    Run(failedEvent);
    engine::Platform::ShowToast("No Ads Available");
}

void AdManager::OnRewardedLoadFailed() {
    ++rewardedRetryAttempt;
    Invoke(RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
}

engine::Routine AdManager::RewardPayout() {
    // Real time, so a stopped game clock does not hold back the payout.
    co_await engine::WaitRealtime(0.25);
    // Not cleared: the next ShowRewardedAd replaces it.
    Run(rewardedAdSucceededEvent);
}

void AdManager::OnRewardReceived() {
    // The SDK's reward label and amount are ignored: the caller decides what is granted.
    StartRoutine(RewardPayout());
    // No interstitial straight after a rewarded ad.
    StartIntervalWait();
    CountRewardedImpression();
}

void AdManager::CountRewardedImpression() {
    UserData* profile = UserData::Current();
    if (!profile) return;
    const int n = ++profile->adsData.rewardedImpression;
    // Sent for each counted reward, while the two events below stop after the tenth.
    AppEventTracker::PushEvent_Rewarded_Ads(rewardAdsPosition, true);
    if (n <= 10) {
        if (profile->session == 1) AppEventTracker::PushEvent_RewardedAds_Session(1, n);
        if (profile->dayActive == 1) AppEventTracker::PushEvent_RewardedAds_DayActive(1, n);
    }
}

// ---------------------------------------------------------------- banner and revenue

void AdManager::SetBannerVisibility(bool flag) {
    // The log lines record the request, not the result: "ShowBanner" is also logged when removed
    // ads keep the banner from showing.
    if (flag) {
        ShowBanner();
        engine::Log::Info("ShowBanner");
    } else {
        HideBanner();
        engine::Log::Info("HideBanner");
    }
    engine::Log::Info("SetBannerVisibility ", flag ? "True" : "False");
}

void AdManager::ShowBanner() {
    // Asked before the SDK is known (a scene that starts straight into a level asks in its
    // first wake): the wish is kept and handed on at the start.
    bannerWanted_ = true;
    if (AdsRemoved() || !sdk_) return;
    sdk_->ShowBanner(bannerAdUnitId);
}

void AdManager::HideBanner() {
    bannerWanted_ = false;
    if (sdk_) sdk_->HideBanner(bannerAdUnitId);
}

engine::Rect AdManager::BannerScreenRect() const {
    return sdk_ ? sdk_->BannerScreenRect(bannerAdUnitId) : engine::Rect{};
}

// The shared end point for paid impressions of interstitial, rewarded and banner ads.
void AdManager::ImpressionSuccessEvent(const services::AdInfo* adInfo) {
    AdRevenueReporter::ReportMediation(adInfo);
}

}  // namespace game
