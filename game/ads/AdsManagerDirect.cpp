#include "game/ads/AdsManagerDirect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdCallbacks.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdRevenueReporter.h"
#include "game/ads/GlobalAudioVolume.h"
#include "game/analytics/Tracker.h"
#include "game/profile/UserData.h"
#include "services/ads/AdSettings.h"
#include "services/ads/DirectAdsSdk.h"
#include "services/analytics/AnalyticsService.h"

namespace game {
namespace {

using AdStatus = Analytics::Feature_AD_STATUS;
using Format = AdRevenueReporter::DirectFormat;

using ads::Run;
using ads::RunAndClear;

// Without a current profile this answers false, so ads stay enabled until one exists.
bool AdsRemoved() {
    UserData* profile = UserData::Current();
    return profile && profile->adsData.removedAds;
}

AdStatus::STATUS_INTERNET Reachability() {
    return engine::Platform::IsNetworkReachable() ? AdStatus::STATUS_INTERNET::_yes
                                                  : AdStatus::STATUS_INTERNET::_no;
}

/// The mediation manager's pacing gate, which this manager's interstitials share.
AdManager* Gate() {
    // Can be null, so callers test the result before using it.
    return AdManager::Instance();
}

}  // namespace

AdsManagerDirect::AdsManagerDirect() {
    services::AdSettings settings = services::AdSettings::Load();
    ad_id_interstitial = settings.directInterstitialUnit;
    ad_id_rewarded = settings.directRewardedUnit;
    ad_id_openapp = settings.directAppOpenUnit;
    ad_id_banner = settings.directBannerUnit;
}

// ---------------------------------------------------------------- plumbing

void AdsManagerDirect::OnMainThread(std::function<void()> work) {
    // Before Start has found an SDK there is no queue to post to, and the work is dropped.
    if (!sdk_) return;
    engine::Ref<AdsManagerDirect> self(this);
    sdk_->ExecuteInUpdate([self, work = std::move(work)] {
        // Tested again here because the manager can go away between posting and the next frame.
        if (self) work();
    });
}

void AdsManagerDirect::RetryAfter(int attempt, void (AdsManagerDirect::*load)()) {
    // Attempt 1 gives 2 s, attempt 2 gives 4 s, and attempt 3 gives 8, clamped to 6 s. Callers
    // raise their count before calling, so the first failure passes 1. The inner min stops the
    // power at 256, well past the clamp, however long the failures go on.
    const double seconds = std::clamp(std::ldexp(1.0, std::min(attempt, 8)), 1.0, 6.0);
    Invoke(
        seconds, [this, load] { (this->*load)(); }, true);
}

engine::Routine AdsManagerDirect::Unblock(double seconds) {
    co_await engine::WaitRealtime(seconds);
    // Several may run; the first to end clears the block.
    blockAppOpenAd = false;
}

void AdsManagerDirect::StartUnblock() {
    StartRoutine(Unblock(kUnblockSeconds));
}

void AdsManagerDirect::LogAdStatus(AdStatus::ACTION_NAME action, const std::string& position,
                                   bool succeeded, AdStatus::STATUS_INTERNET internet) const {
    AdStatus record;
    record.action_name = action;
    record.status_Ad_position = position;
    record.status_result =
        succeeded ? AdStatus::STATUS_RESULT::_succeed : AdStatus::STATUS_RESULT::_fail;
    record.status_internet = internet;
    Analytics::Tracker::LogEvent(record);
}

void AdsManagerDirect::ShowMessage(const std::string& msg) {
    engine::Platform::ShowToast(msg);
}

void AdsManagerDirect::LogEventAnalytics(const std::string& eventName) {
    services::AnalyticsService::LogEvent(eventName);
}

void AdsManagerDirect::ImpressionSuccessEvent(const services::AdValue* value,
                                              const std::string& placement,
                                              const std::string& adUnitId) {
    AdRevenueReporter::ReportDirect(value, placement, adUnitId);
}

// ---------------------------------------------------------------- start-up and loading

void AdsManagerDirect::Start() {
    // A duplicate leaves sdk_ null, which turns its load methods and OnMainThread into no-ops, so
    // two managers do not load side by side.
    if (isDuplicateIntance) return;
    sdk_ = services::DirectAdsSdk::Current();
    if (!sdk_) return;
    engine::Ref<AdsManagerDirect> self(this);
    sdk_->Initialize([self](const services::DirectInitializationStatus&) {
        if (!self) return;
        // The initialization callback may come on another thread, so the first loads are posted.
        // The banner is not among them; it needs its own LoadBannerAd call.
        self->OnMainThread([self] {
            engine::Log::Info("Direct SDK initialized");
            self->LoadInterstitialAd();
            self->LoadRewardedAd();
            self->LoadAppOpenAd();
        });
    });
}

void AdsManagerDirect::OnDestroy() {
    SingletonComponent::OnDestroy();
    if (interstitialAd) interstitialAd->Destroy();
    if (bannerView) bannerView->Destroy();
    interstitialAd.reset();
    bannerView.reset();
}

void AdsManagerDirect::LoadInterstitialAd() {
    if (!sdk_) return;
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = sdk_->CreateInterstitialAd(ad_id_interstitial);
    auto& ad = *interstitialAd;
    engine::Ref<AdsManagerDirect> self(this);
    ad.OnAdLoaded.Add([self] {
        if (!self) return;
        self->OnMainThread([self] {
            engine::Log::Info("Direct Load Inter Success");
            self->interstitialRetryAttempt = 0;
        });
    });
    ad.OnAdFailedToLoad.Add([self](const services::AdError& error) {
        if (!self) return;
        self->OnMainThread([self, error] {
            engine::Log::Info("Direct Load Inter Fail");
            ++self->interstitialRetryAttempt;
            self->RetryAfter(self->interstitialRetryAttempt, &AdsManagerDirect::LoadInterstitialAd);
            engine::Log::Warning(error.message);
        });
    });
    ad.OnAdOpening.Add([self] {
        if (!self) return;
        self->blockAppOpenAd = true;
        self->OnMainThread([] { GlobalAudioVolume::Set(0); });
    });
    ad.OnAdClosed.Add([self] {
        if (!self) return;
        self->blockAppOpenAd = true;
        self->OnMainThread([self] {
            RunAndClear(self->InterstitialAd_CloseAction);
            self->LoadInterstitialAd();
            if (AdManager* gate = Gate()) gate->SetAdsInterval();
            self->StartUnblock();
            GlobalAudioVolume::Set(1);
            self->LogAdStatus(AdStatus::ACTION_NAME::_force_ads, forceAdsPosition, true,
                              AdStatus::STATUS_INTERNET::NONE);
        });
    });
    ad.OnAdFailedToShow.Add([self](const services::AdError&) {
        if (!self) return;
        self->OnMainThread([self] {
            RunAndClear(self->InterstitialAd_CloseAction);
            if (AdManager* gate = Gate()) gate->SetAdsInterval();
            self->LoadInterstitialAd();
            GlobalAudioVolume::Set(1);
            self->LogEventAnalytics("InterstitialAdShowFailedEvent_Direct");
            self->LogAdStatus(AdStatus::ACTION_NAME::_force_ads, forceAdsPosition, false,
                              AdStatus::STATUS_INTERNET::_yes);
        });
    });
    ad.OnPaidEvent.Add([self](const services::AdValue& value) {
        if (!self) return;
        self->ImpressionSuccessEvent(&value, AdRevenueReporter::FormatName(Format::Interstitial),
                                     self->ad_id_interstitial);
        AdRevenueReporter::ReportDirectFormat(Format::Interstitial, &value,
                                              self->ad_id_interstitial);
    });
    ad.LoadAd({});
}

void AdsManagerDirect::LoadRewardedAd() {
    if (!sdk_) return;
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd = sdk_->CreateRewardedAd(ad_id_rewarded);
    auto& ad = *rewardedAd;
    engine::Ref<AdsManagerDirect> self(this);
    ad.OnAdLoaded.Add([self] {
        if (!self) return;
        self->OnMainThread([self] {
            self->rewardedRetryAttempt = 0;
            self->LogEventAnalytics("OnRewardedAdLoaded_Direct");
        });
    });
    ad.OnAdFailedToLoad.Add([self](const services::AdError&) {
        if (!self) return;
        self->OnMainThread([self] {
            ++self->rewardedRetryAttempt;
            self->RetryAfter(self->rewardedRetryAttempt, &AdsManagerDirect::LoadRewardedAd);
            self->LogEventAnalytics("OnRewardedAdFailedToLoad_Direct");
        });
    });
    // Silenced where the SDK says it opens, not a frame later.
    ad.OnAdOpening.Add([] { GlobalAudioVolume::Set(0); });
    ad.OnUserEarnedReward.Add([self](const services::AdReward&) {
        if (!self) return;
        self->OnMainThread([self] {
            RunAndClear(self->RewardedAd_SucceededAction);
            self->LogEventAnalytics("OnUserEarnedReward");
        });
    });
    ad.OnAdFailedToShow.Add([self](const services::AdError&) {
        if (!self) return;
        self->OnMainThread([self] {
            self->LoadRewardedAd();
            RunAndClear(self->RewardedAd_FailedAction);
            GlobalAudioVolume::Set(1);
            self->LogAdStatus(AdStatus::ACTION_NAME::_ads_reward, rewardAdsPosition, false,
                              AdStatus::STATUS_INTERNET::_yes);
            self->LogEventAnalytics("OnRewardedAdFailedToShow_Direct");
        });
    });
    ad.OnAdClosed.Add([self] {
        if (!self) return;
        self->blockAppOpenAd = true;
        self->OnMainThread([self] {
            // Let go of the closed ad without destroying it; the next load makes a new one.
            self->rewardedAd.reset();
            self->LoadRewardedAd();
            if (AdManager* gate = Gate()) gate->SetAdsInterval();
            self->StartUnblock();
            GlobalAudioVolume::Set(1);
            self->LogEventAnalytics("OnRewardedAdClosed_Direct");
            // Sent whether or not the reward was earned.
            self->LogAdStatus(AdStatus::ACTION_NAME::_ads_reward, rewardAdsPosition, true,
                              AdStatus::STATUS_INTERNET::NONE);
        });
    });
    ad.OnPaidEvent.Add([self](const services::AdValue& value) {
        if (!self) return;
        self->ImpressionSuccessEvent(&value, AdRevenueReporter::FormatName(Format::Rewarded),
                                     self->ad_id_rewarded);
        AdRevenueReporter::ReportDirectFormat(Format::Rewarded, &value, self->ad_id_rewarded);
    });
    ad.LoadAd({});
}

void AdsManagerDirect::LoadAppOpenAd() {
    if (!sdk_) return;
    engine::Ref<AdsManagerDirect> self(this);
    sdk_->LoadAppOpenAd(ad_id_openapp, services::DirectScreenOrientation::Portrait, {},
                        [self](const std::shared_ptr<services::DirectAppOpenAd>& ad,
                               const std::optional<services::AdError>&) {
                            if (!self) return;
                            self->OnMainThread([self, ad] {
                                if (ad) {
                                    self->OnAppOpenLoaded(ad);
                                    return;
                                }
                                ++self->appOpenRetryAttemp;
                                self->RetryAfter(self->appOpenRetryAttemp,
                                                 &AdsManagerDirect::LoadAppOpenAd);
                            });
                        });
}

void AdsManagerDirect::OnAppOpenLoaded(std::shared_ptr<services::DirectAppOpenAd> ad) {
    appOpenAd = std::move(ad);
    // Stored together with the ad, because ShowAppOpenAd judges the ad's age by this time.
    appOpenAdLoadTime = engine::WallClock::Now();
}

void AdsManagerDirect::LoadBannerAd() {
    if (!sdk_) return;
    if (bannerView) bannerView->Destroy();
    bannerView = sdk_->CreateBannerView(
        ad_id_banner,
        services::DirectAdSize::PortraitAnchoredAdaptive(services::DirectAdSize::kFullWidth),
        services::DirectAdPosition::Bottom);
    auto& banner = *bannerView;
    engine::Ref<AdsManagerDirect> self(this);
    banner.OnAdLoaded.Add([self] {
        if (!self) return;
        self->OnMainThread([self] {
            self->UpdateBannerAdVisibility();
            self->LogEventAnalytics("OnBannerAdLoaded");
        });
    });
    banner.OnAdFailedToLoad.Add([self](const services::AdError&) {
        if (!self) return;
        self->OnMainThread([self] {
            ++self->bannerRetryAttempt;
            self->RetryAfter(self->bannerRetryAttempt, &AdsManagerDirect::LoadBannerAd);
            self->LogEventAnalytics("OnBannerAdFailedToLoad");
        });
    });
    banner.OnAdOpening.Add([self] {
        if (self) self->LogEventAnalytics("OnBannerAdOpened");
    });
    banner.OnAdClosed.Add([self] {
        if (self) self->LogEventAnalytics("OnBannerAdClosed");
    });
    banner.OnPaidEvent.Add([self](const services::AdValue& value) {
        if (!self) return;
        self->ImpressionSuccessEvent(&value, AdRevenueReporter::FormatName(Format::Banner),
                                     self->ad_id_banner);
        AdRevenueReporter::ReportDirectFormat(Format::Banner, &value, self->ad_id_banner);
    });
    banner.LoadAd({});
}

// ---------------------------------------------------------------- app-open ads

void AdsManagerDirect::ShowAppOpenAd(std::function<void()> actionDone,
                                     const std::string& position) {
    // Checked ahead of everything else, so players who removed ads go straight on and
    // openAdPosition keeps its earlier value.
    if (AdsRemoved()) {
        Run(actionDone);
        return;
    }
    openAdPosition = position + "_openads_direct";
    // Counted back from now, so the earliest time point (nothing loaded yet) cannot overflow.
    const bool expired = appOpenAdLoadTime <= engine::WallClock::Now() - kAppOpenLifetime;
    if (blockAppOpenAd || isShowingAppOpenAds || expired) {
        Run(actionDone);
        return;
    }
    if (appOpenAd) {
        // The callback and the handlers must be in place before Show, since the dismiss and
        // failure handlers are what run it.
        OnAppOpenAdClosed = std::move(actionDone);
        SubscribeAppOpen();
        appOpenAd->Show();
        LogEventAnalytics("show_admod");
        return;
    }
    // Reached when the last ad was released less than 2 hours after it loaded and its successor
    // has not arrived: releasing an ad leaves appOpenAdLoadTime unchanged.
    Run(actionDone);
    LogEventAnalytics(engine::Platform::IsNetworkReachable() ? "OpenAdNotReady_InternetReady"
                                                             : "OpenAdNotReady_InternetNotReady");
    LogEventAnalytics("InterstitialNotReady");
}

void AdsManagerDirect::SubscribeAppOpen() {
    auto& ad = *appOpenAd;
    engine::Ref<AdsManagerDirect> self(this);
    ad.OnAdDidDismissFullScreenContent.Add([self] {
        if (!self) return;
        self->blockAppOpenAd = true;
        self->OnMainThread([self] {
            if (self->appOpenAd) self->appOpenAd->Destroy();
            self->appOpenAd.reset();
            self->isShowingAppOpenAds = false;
            self->LoadAppOpenAd();
            self->StartUnblock();
            self->UpdateBannerAdVisibility();
            RunAndClear(self->OnAppOpenAdClosed);
            self->LogAdStatus(AdStatus::ACTION_NAME::_force_ads, openAdPosition, true,
                              AdStatus::STATUS_INTERNET::_yes);
        });
    });
    ad.OnAdFailedToPresentFullScreenContent.Add([self](const services::AdError&) {
        if (!self) return;
        self->OnMainThread([self] {
            if (self->appOpenAd) self->appOpenAd->Destroy();
            self->appOpenAd.reset();
            self->LoadAppOpenAd();
            RunAndClear(self->OnAppOpenAdClosed);
        });
    });
    ad.OnAdDidPresentFullScreenContent.Add([self] {
        if (!self) return;
        self->OnMainThread([self] {
            self->isShowingAppOpenAds = true;
            self->UpdateBannerAdVisibility();
        });
    });
    ad.OnAdDidRecordImpression.Add([] {});
    ad.OnPaidEvent.Add([self](const services::AdValue& value) {
        if (!self) return;
        self->ImpressionSuccessEvent(&value, AdRevenueReporter::FormatName(Format::AppOpen),
                                     self->ad_id_openapp);
        AdRevenueReporter::ReportDirectFormat(Format::AppOpen, &value, self->ad_id_openapp);
    });
}

// ---------------------------------------------------------------- interstitials and rewarded

bool AdsManagerDirect::IsInterReady() const {
    return interstitialAd && interstitialAd->IsLoaded();
}

bool AdsManagerDirect::IsRewardedReady() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

// Each early exit runs CloseAction at once, so the caller's flow goes on without an ad. Removed
// ads, an absent ad object and a closed gate leave no status record; an ad that is still loading
// is logged as a failure with the network state. Otherwise the action is stored, and the close or
// show-failure handler runs it.
void AdsManagerDirect::ShowInterstitialAd(std::function<void()> CloseAction,
                                          const std::string& position) {
    engine::Log::Info("Call Show Ads Inter Direct");
    if (AdsRemoved() || !interstitialAd) {
        Run(CloseAction);
        return;
    }
    forceAdsPosition = position + "_direct";
    AdManager* gate = Gate();
    // Without an AdManager there is nothing to pace the ads, so none is shown.
    if (!gate || !gate->doneAdsInterval) {
        Run(CloseAction);
        return;
    }
    if (interstitialAd->IsLoaded()) {
        // Closed before Show, so a second request made while this ad is up is turned away at the
        // gate above.
        gate->doneAdsInterval = false;
        InterstitialAd_CloseAction = std::move(CloseAction);
        interstitialAd->Show();
        engine::Log::Info("Show Ads Inter Direct");
        return;
    }
    Run(CloseAction);
    LogAdStatus(AdStatus::ACTION_NAME::_force_ads, forceAdsPosition, false, Reachability());
    LogEventAnalytics("InterstitialNotReady_Direct");
    engine::Log::Info("Show Ads - Ads not ready");
}

// Does not consult the pacing gate, since the player asks for these ads, yet closing one restarts
// the interstitial wait. When no ad is ready the failure action runs at once and the success
// action is dropped unused.
void AdsManagerDirect::ShowRewardedAd(std::function<void()> SucceededAction,
                                      const std::string& position,
                                      std::function<void()> FailedAction) {
    engine::Log::Info("Call Show Ads Reward Direct");
    // Set before the readiness check, so the failure record below names this placement as well.
    rewardAdsPosition = position + "_direct";
    if (IsRewardedReady()) {
        RewardedAd_SucceededAction = std::move(SucceededAction);
        RewardedAd_FailedAction = std::move(FailedAction);
        rewardedAd->Show();
        engine::Log::Info("Show Ads Reward Direct");
        return;
    }
    Run(FailedAction);
    // Whatever the cause, the player is told it is the connection.
    ShowMessage("No internet connection!");
    LogAdStatus(AdStatus::ACTION_NAME::_ads_reward, rewardAdsPosition, false, Reachability());
    LogEventAnalytics("RewardedVideoAdNotReady_Direct");
}

// ---------------------------------------------------------------- banner

void AdsManagerDirect::SetBannerAdVisibility(bool flag) {
    // The wish is stored even when no banner exists, and the load handler applies it later.
    isShowingBannerAd = flag;
    UpdateBannerAdVisibility();
}

void AdsManagerDirect::UpdateBannerAdVisibility() {
    if (!bannerView) return;
    // Both conditions must favour the banner: with isShowingBannerAd true and an app-open ad on
    // screen it is hidden, and it returns on the next call after the ad is dismissed.
    if (!isShowingBannerAd || isShowingAppOpenAds)
        bannerView->Hide();
    else
        bannerView->Show();
}

// Acts on the view directly and does not record a wish, so the next UpdateBannerAdVisibility
// decides again from the flags. Use SetBannerAdVisibility for a lasting change.
void AdsManagerDirect::ShowBanner() {
    if (bannerView) bannerView->Show();
}

// Lasts until the next UpdateBannerAdVisibility: with isShowingBannerAd still true, a banner load
// or an app-open dismissal shows the banner again.
void AdsManagerDirect::HideBanner() {
    if (bannerView) bannerView->Hide();
}

}  // namespace game
