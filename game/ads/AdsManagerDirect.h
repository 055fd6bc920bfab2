#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/platform/WallClock.h"
#include "game/analytics/EventRecords.h"
#include "game/profile/SingletonComponent.h"
#include "services/ads/AdTypes.h"

namespace services {
class DirectAdsSdk;
class DirectAppOpenAd;
class DirectBannerView;
class DirectInterstitialAd;
class DirectRewardedAd;
}  // namespace services

namespace game {

/// A second ad manager, on the direct ad network's SDK: app-open ads, interstitials, rewarded
/// ads and a bottom banner, each with its own loading, retries (2, 4, then 6 s of real time
/// apart, without end), diagnostics and revenue reporting. Its interstitials obey
/// AdManager's pacing gate and restart its wait when they close.
///
/// While it is in a scene it keeps an interstitial, a rewarded ad and an app-open ad loaded.
/// No screen of this game calls its show operations; they are there for screens that want
/// them. An app-open ad shows only while loaded less than 2 hours ago, not blocked (from the
/// moment a full-screen ad of this manager opens or closes until 5 s of real time after it
/// closed), and not already on screen.
///
/// The SDK may raise its events on its own thread: handlers that touch the game's state
/// re-post their work to the main thread (ExecuteInUpdate); setting the block, the rewarded
/// opening's silence, the banner's opened/closed events and the paid events run where the
/// SDK raised them.
class AdsManagerDirect : public SingletonComponent<AdsManagerDirect> {
public:
    using TimePoint = engine::WallClock::TimePoint;

    /// Ad unit ids, from content/config/ads.json when the component is made.
    std::string ad_id_interstitial;
    std::string ad_id_rewarded;
    std::string ad_id_openapp;
    /// Empty unless the settings name one.
    std::string ad_id_banner;

    std::shared_ptr<services::DirectAppOpenAd> appOpenAd;
    std::shared_ptr<services::DirectInterstitialAd> interstitialAd;
    std::shared_ptr<services::DirectRewardedAd> rewardedAd;
    std::shared_ptr<services::DirectBannerView> bannerView;
    /// When the current app-open ad finished loading (UTC); the earliest time before any.
    TimePoint appOpenAdLoadTime = TimePoint::min();

    std::function<void()> InterstitialAd_CloseAction;
    std::function<void()> RewardedAd_SucceededAction;
    std::function<void()> RewardedAd_FailedAction;
    std::function<void()> OnAppOpenAdClosed;

    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int appOpenRetryAttemp = 0;
    int bannerRetryAttempt = 0;
    bool blockAppOpenAd = false;
    bool isShowingAppOpenAds = false;
    /// The banner visibility the game asked for.
    bool isShowingBannerAd = true;

    /// Placements of the last requests, with their suffixes.
    static inline std::string forceAdsPosition;
    static inline std::string rewardAdsPosition;
    static inline std::string openAdPosition;

    /// How long an app-open ad stays usable after it loaded.
    static constexpr std::chrono::hours kAppOpenLifetime{2};
    /// Real seconds the app-open block lasts after a full-screen ad closed.
    static constexpr double kUnblockSeconds = 5;

    AdsManagerDirect();

    /// Shows the app-open ad when allowed; `actionDone` runs when it is dismissed or fails
    /// to present, or at once when none is shown.
    void ShowAppOpenAd(std::function<void()> actionDone, const std::string& position);
    /// A paced interstitial; `CloseAction` runs once in every outcome.
    void ShowInterstitialAd(std::function<void()> CloseAction, const std::string& position);
    /// A rewarded ad (removed ads do not stop it); `SucceededAction` runs when the reward is
    /// earned, `FailedAction` when none is ready or it fails to show.
    void ShowRewardedAd(std::function<void()> SucceededAction, const std::string& position,
                        std::function<void()> FailedAction);
    void SetBannerAdVisibility(bool flag);
    /// When a banner exists: hidden while not wanted or while an app-open ad is on screen.
    void UpdateBannerAdVisibility();
    void ShowBanner();
    void HideBanner();
    bool IsInterReady() const;
    bool IsRewardedReady() const;
    /// A short toast.
    void ShowMessage(const std::string& msg);
    /// A parameterless analytics event, sent without a readiness check.
    void LogEventAnalytics(const std::string& eventName);

    void LoadInterstitialAd();
    void LoadRewardedAd();
    void LoadAppOpenAd();
    void LoadBannerAd();

    /// The direct-network revenue handler for one paid value (null: nothing).
    void ImpressionSuccessEvent(const services::AdValue* value, const std::string& placement,
                                const std::string& adUnitId);

    void Start() override;
    void OnDestroy() override;

private:
    /// Runs `work` on the main thread in the next frame, if this manager still exists then.
    void OnMainThread(std::function<void()> work);
    /// clamp(2^attempt, 1, 6) seconds of real time, then `load`.
    void RetryAfter(int attempt, void (AdsManagerDirect::*load)());
    /// Clears blockAppOpenAd after kUnblockSeconds of real time.
    engine::Routine Unblock(double seconds);
    void StartUnblock();
    /// An "ad_status" record for this manager's requests.
    void LogAdStatus(Analytics::Feature_AD_STATUS::ACTION_NAME action, const std::string& position,
                     bool succeeded, Analytics::Feature_AD_STATUS::STATUS_INTERNET internet) const;

    void OnAppOpenLoaded(std::shared_ptr<services::DirectAppOpenAd> ad);
    void SubscribeAppOpen();

    services::DirectAdsSdk* sdk_ = nullptr;
};

}  // namespace game
