#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Rect.h"
#include "game/profile/SingletonComponent.h"
#include "services/ads/AdTypes.h"

namespace services {
class MediationSdk;
}

namespace game {

/// The one ad service the game's screens call: paced interstitials between screens,
/// rewarded ads that pay for the game's rewards, and the banner at the bottom centre, all
/// through the mediation SDK.
///
/// The callback contract: an interstitial request's ClosedEvent runs exactly once in every
/// outcome (at once when no ad is shown, else when the ad closes or fails to display) and
/// carries the caller's navigation; nothing is granted without a rewarded payout, which
/// comes 0.25 s of real time after the reward is earned.
///
/// At most one interstitial per RemoteConfigControl::interstitialAds_Interval seconds of
/// real time (read when each wait starts; the pause screen's stopped clock does not hold
/// it). The game is silent while a full-screen ad covers it. Impressions are counted in the
/// profile and reported to analytics; paid impressions go to AdRevenueReporter.
class AdManager : public SingletonComponent<AdManager> {
public:
    /// Account settings of the build, from content/config/ads.json when the component is
    /// made (a scene may set others before it wakes).
    std::string sdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;

    /// The pacing gate: an interstitial may show only while it is open (true).
    bool doneAdsInterval = true;
    /// Consecutive failed loads of each format.
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    /// The callbacks of the ad in flight; they belong to the process, not to the component.
    /// The interstitial ones are cleared after they run; the rewarded one is kept until the
    /// next ShowRewardedAd replaces it.
    static inline std::function<void()> interstitialAdClosedEvent;
    static inline std::function<void()> interstitialAdSucceededEvent;
    static inline std::function<void()> interstitialAdFailedEvent;
    static inline std::function<void()> rewardedAdSucceededEvent;
    /// Placement of the latest ShowRewardedAd, reported with the next earned reward.
    static inline std::string rewardAdsPosition;

    AdManager();

    /// A paced interstitial when allowed and ready. ClosedEvent always runs exactly once;
    /// SucceededEvent when the ad is displayed; FailedEvent when the gate was open but no ad
    /// was ready, or when it failed to display. Neither runs when ads are removed or the gate
    /// is shut.
    void ShowInterstitialAd(std::function<void()> ClosedEvent, std::function<void()> SucceededEvent,
                            std::function<void()> FailedEvent);
    /// A rewarded ad when one is ready (removed ads do not stop it): `succeededEvent` runs
    /// 0.25 s of real time after the reward. Without a ready ad `failedEvent` runs and the
    /// toast "No Ads Available" shows. `position` is the analytics placement.
    void ShowRewardedAd(std::function<void()> succeededEvent, const std::string& position,
                        const std::function<void()>& failedEvent = {});
    void SetBannerVisibility(bool flag);
    /// Shows the banner unless ads are removed.
    void ShowBanner();
    /// Hides the banner (also when ads are removed).
    void HideBanner();
    /// The banner on the screen in pixels (origin bottom-left); empty while none is shown.
    engine::Rect BannerScreenRect() const;
    /// Shuts the gate and starts a pacing wait.
    void SetAdsInterval();

    /// The mediation revenue handler: reports one paid impression; nothing for null.
    void ImpressionSuccessEvent(const services::AdInfo* adInfo);

    void LoadInterstitial();
    void LoadRewardedAd();
    void DelayInitBanner();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Empties the process-wide callback slots, as at process start (tests).
    static void ResetForTests();

private:
    void OnSdkInitialized();
    void Subscribe();
    void Unsubscribe();
    /// Shuts the gate, waits the interval in real time, opens the gate. Never cancelled.
    engine::Routine IntervalWait(bool startup);
    engine::Routine RewardPayout();
    void StartIntervalWait();
    void CountInterstitialImpression();
    void CountRewardedImpression();

    void OnInterstitialDisplayed();
    void OnInterstitialLoadFailed();
    void OnInterstitialDisplayFailed();
    void OnInterstitialHidden();
    void OnRewardedLoadFailed();
    void OnRewardReceived();

    services::MediationSdk* sdk_ = nullptr;
    std::vector<std::function<void()>> unsubscribe_;
    bool sdkHandled_ = false;
    // The banner was last asked to show (and not to hide).
    bool bannerWanted_ = false;
};

}  // namespace game
