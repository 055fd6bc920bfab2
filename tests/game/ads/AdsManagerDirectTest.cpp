/*
 * Drives the direct ads manager frame by frame against an ad network whose fill rate, load time
 * and way of closing ads are set through net->settings(). A test starts the game, asks for an ad
 * and runs frames until the callback or event it waits for arrives. Results are read from callback
 * counters, recorded event lines, the global audio volume and the network's own state. The manager
 * returned by ads() shares its doneAdsInterval gate with the direct one, so an interstitial shown
 * here also holds back the next. ClearEvents drops the start-up events before an exact list of
 * events is compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/ads/AdRevenueReporter.h"
#include "services/ads/DirectAdsSdk.h"
#include "tests/game/ads/AdGameFixture.h"

namespace game::test {
namespace {

using services::HeadlessClose;

class AdsManagerDirectTest : public AdGame {
protected:
    /// Starts with both managers and waits until the direct one has its three ads.
    void StartDirect() {
        StartReady(true);
        RunUntil([this] {
            return direct()->IsInterReady() && direct()->IsRewardedReady() && direct()->appOpenAd;
        });
        // RunUntil can stop at its time limit with the condition still false, so readiness is
        // checked again here.
        ASSERT_TRUE(direct()->IsInterReady());
        ASSERT_TRUE(direct()->appOpenAd);
    }
    // Sets what WallClock::Now() reports, so a loaded ad can be aged by hours without running
    // frames for that long.
    void PinClockAt(engine::WallClock::TimePoint t) { engine::WallClock::SetOverride(t); }
};

TEST_F(AdsManagerDirectTest, StartsAndKeepsAllThreeFormatsLoaded) {
    StartDirect();
    const auto loadedAt = direct()->appOpenAdLoadTime;
    // The load time was stamped some frames before this line, so a few seconds of difference are
    // allowed instead of equality.
    EXPECT_LE(std::chrono::abs(engine::WallClock::Now() - loadedAt), std::chrono::seconds(5));
    EXPECT_EQ(EventsStartingWith("OnRewardedAdLoaded_Direct").size(), 1u);
    EXPECT_EQ(direct()->ad_id_interstitial, services::AdSettings::Load().directInterstitialUnit);
    EXPECT_EQ(direct()->ad_id_banner, "") << "no banner unit in the shipped settings";
}

TEST_F(AdsManagerDirectTest, FailedLoadsRetryTwoFourThenSixSecondsApart) {
    // Set before Start because loading begins during start-up. With no fill every request fails,
    // and with no load time the gaps between failures are the retry waits alone.
    net->settings().fillRate = 0;
    net->settings().loadSeconds = 0;
    Start(true);
    std::vector<double> raised;
    int seen = 0;
    RunUntil(
        [&] {
            // direct() can still be null in the first frames. A change of the counter marks one
            // more failed load, and its time is noted.
            if (direct() && direct()->interstitialRetryAttempt != seen) {
                seen = direct()->interstitialRetryAttempt;
                raised.push_back(now());
            }
            return raised.size() >= 5;
        },
        60);
    ASSERT_EQ(raised.size(), 5u);
    // Five failures give four gaps. If the first comes at time t, the others follow at about t+2,
    // t+6, t+12 and t+18: the wait grows by two seconds and then stays at six. The tolerance is
    // four frames because retries can start only on a frame.
    const double expected[] = {2, 4, 6, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(raised[i + 1] - raised[i], expected[i], 4 * kFrame) << i;
    EXPECT_EQ(EventsStartingWith("OnRewardedAdFailedToLoad_Direct").size(), 5u);
    // The app-open counter is never reset; each of its failures counts.
    EXPECT_GE(direct()->appOpenRetryAttemp, 4);
}

TEST_F(AdsManagerDirectTest, AnInterstitialSharesTheMediationGate) {
    StartDirect();
    ClearEvents();
    int closed = 0;
    direct()->ShowInterstitialAd([&] { ++closed; }, "win_next_level");
    // Checked before any frame runs: the gate shuts inside the call itself, not when the ad
    // appears or closes.
    EXPECT_FALSE(ads()->doneAdsInterval) << "showing shuts the shared gate";
    EXPECT_EQ(closed, 0);
    // Gives the ad time to come on screen; while it is up the sound is off and app-open ads are
    // blocked.
    Run(0.2);
    EXPECT_EQ(GlobalAudioVolume::Get(), 0.0f);
    EXPECT_TRUE(direct()->blockAppOpenAd);
    RunUntil([&] { return closed > 0; });
    // The extra time lets the volume come back and would also reveal a second call of the close
    // callback.
    Run(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GlobalAudioVolume::Get(), 1.0f);
    EXPECT_EQ(AdsManagerDirect::forceAdsPosition, "win_next_level_direct");
    EXPECT_EQ(EventsStartingWith("ad_status"),
              (std::vector<std::string>{"ad_status action_name=_force_ads "
                                        "status_Ad_position=win_next_level_direct "
                                        "status_result=_succeed"}));
    // The close restarted the mediation manager's wait.
    EXPECT_FALSE(ads()->doneAdsInterval);
    // With the gate shut the callback runs inside the call and no ad appears, so a game flow that
    // waits for the close goes on without a frame passing.
    int shut = 0;
    direct()->ShowInterstitialAd([&] { ++shut; }, "win_replay");
    EXPECT_EQ(shut, 1) << "gate shut: closed at once";
    EXPECT_FALSE(net->IsPresenting());
    // The impression count in the profile stays at zero although an ad was shown, while its
    // revenue is still added to the stored total for full-screen ads.
    EXPECT_EQ(Profile().adsData.interstitialImpression, 0) << "only the mediation manager counts";
    EXPECT_GT(engine::Prefs::GetFloat(AdRevenueReporter::kTotalFullAdKey), 0.0f);
}

TEST_F(AdsManagerDirectTest, NotReadyRequestsReportTheirFailure) {
    StartDirect();
    // Must come before the loaded ads are dropped, or a new load could fill the slots again before
    // the requests below.
    net->settings().fillRate = 0;
    // Use up the loaded ads elsewhere so that none is ready.
    direct()->interstitialAd->Destroy();
    direct()->rewardedAd.reset();
    ClearEvents();
    engine::Platform::SetNetworkReachable(false);
    int closed = 0, failed = 0, succeeded = 0;
    direct()->ShowInterstitialAd([&] { ++closed; }, "lose_retry");
    direct()->ShowRewardedAd([&] { ++succeeded; }, "repair_car", [&] { ++failed; });
    // No frame has run since the two calls, so both outcomes are delivered synchronously. The
    // interstitial reports a plain close, and the rewarded ad calls its failure callback and
    // leaves the reward callback alone.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 0);
    // Two requests were refused, but a single message is shown to the player.
    EXPECT_EQ(toasts, (std::vector<std::string>{"No internet connection!"}));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{
                  "ad_status action_name=_force_ads status_Ad_position=lose_retry_direct "
                  "status_result=_fail status_internet=_no",
                  "InterstitialNotReady_Direct",
                  "ad_status action_name=_ads_reward status_Ad_position=repair_car_direct "
                  "status_result=_fail status_internet=_no",
                  "RewardedVideoAdNotReady_Direct"}));
}

TEST_F(AdsManagerDirectTest, ARewardedAdClosedEarlyStillSendsItsSucceedRecord) {
    StartDirect();
    for (HeadlessClose mode : {HeadlessClose::Watch, HeadlessClose::Early}) {
        SCOPED_TRACE(mode == HeadlessClose::Watch ? "watch" : "early");
        // Both modes run in one game, so the second pass has to wait until a new ad has replaced
        // the one used up by the first.
        RunUntil([this] { return direct()->IsRewardedReady(); });
        net->settings().headlessClose = mode;
        ClearEvents();
        int succeeded = 0, failed = 0;
        direct()->ShowRewardedAd([&] { ++succeeded; }, "get_cash", [&] { ++failed; });
        // Waits for the close event because in the early case neither callback is called, and
        // waiting for one would run into the time limit.
        RunUntil([] { return !EventsStartingWith("OnRewardedAdClosed_Direct").empty(); }, 10);
        EXPECT_EQ(succeeded, mode == HeadlessClose::Watch ? 1 : 0);
        EXPECT_EQ(failed, 0);
        // The record is the same in both modes. Whether the reward was earned shows in
        // OnUserEarnedReward and in the success callback.
        EXPECT_EQ(EventsStartingWith("ad_status"),
                  (std::vector<std::string>{"ad_status action_name=_ads_reward "
                                            "status_Ad_position=get_cash_direct "
                                            "status_result=_succeed"}));
        EXPECT_EQ(EventsStartingWith("OnUserEarnedReward").size(),
                  mode == HeadlessClose::Watch ? 1u : 0u);
        EXPECT_EQ(GlobalAudioVolume::Get(), 1.0f);
    }
}

TEST_F(AdsManagerDirectTest, AppOpenAdsFollowTheirAvailabilityRules) {
    // Before any app-open ad has loaded: only actionDone, and no event.
    Start(true);
    ClearEvents();
    int done = 0;
    direct()->ShowAppOpenAd([&] { ++done; }, "home");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Events().empty());
    // The position is stored, with its suffix, even though no ad was shown.
    EXPECT_EQ(AdsManagerDirect::openAdPosition, "home_openads_direct");

    RunUntil([this] { return direct()->IsInterReady() && direct()->appOpenAd; });
    // The gate has to be open as well, or the interstitial would be closed at once without being
    // shown and the rule below would not be exercised.
    RunUntil([this] { return ads()->doneAdsInterval; });
    // Within 5 s after an interstitial closes: only actionDone.
    int closed = 0;
    direct()->ShowInterstitialAd([&] { ++closed; }, "back_home");
    RunUntil([&] { return closed > 0; });
    Run(0.1);
    direct()->ShowAppOpenAd([&] { ++done; }, "home");
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(net->IsPresenting());
    // Comes on top of the 0.1 s already run, so the block has certainly run out by the next check.
    Run(AdsManagerDirect::kUnblockSeconds);
    EXPECT_FALSE(direct()->blockAppOpenAd);

    // Shown, it hides the banner while on screen, whatever the game asks.
    net->settings().directBannerUnit = "direct-banner-test";
    // The shipped settings name no banner unit, so the network and the manager are both given the
    // same test unit before the banner is loaded.
    direct()->ad_id_banner = "direct-banner-test";
    direct()->LoadBannerAd();
    RunUntil([this] { return net->visibleBanner() != nullptr; }, 5);
    ASSERT_NE(net->visibleBanner(), nullptr);
    ClearEvents();
    direct()->ShowAppOpenAd([&] { ++done; }, "home");
    EXPECT_EQ(Events(), (std::vector<std::string>{"show_admod"}));
    Run(0.2);
    EXPECT_TRUE(direct()->isShowingAppOpenAds);
    // The request does not bring the banner back under the ad; it is visible again after the
    // dismissal.
    direct()->SetBannerAdVisibility(true);
    EXPECT_EQ(net->visibleBanner(), nullptr);
    RunUntil([&] { return done == 3; }, 5);
    Run(0.1);
    EXPECT_FALSE(direct()->isShowingAppOpenAds);
    EXPECT_NE(net->visibleBanner(), nullptr) << "back once it is dismissed";
    EXPECT_EQ(EventsStartingWith("ad_status"),
              (std::vector<std::string>{"ad_status action_name=_force_ads "
                                        "status_Ad_position=home_openads_direct "
                                        "status_result=_succeed status_internet=_yes"}));
    EXPECT_GT(engine::Prefs::GetFloat(AdRevenueReporter::kTotalOpenAdKey), 0.0f);
}

TEST_F(AdsManagerDirectTest, AnAppOpenAdLoadedTwoHoursAgoIsNotShown) {
    StartDirect();
    const auto loadedAt = direct()->appOpenAdLoadTime;
    // Exactly the full lifetime already counts as expired, so this pins the boundary itself.
    PinClockAt(loadedAt + AdsManagerDirect::kAppOpenLifetime);
    const int loads = net->stats().loads;
    ClearEvents();
    int done = 0;
    direct()->ShowAppOpenAd([&] { ++done; }, "resume");
    Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(net->IsPresenting());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(net->stats().loads, loads) << "no reload is started";
    // A minute younger it would show.
    PinClockAt(loadedAt + AdsManagerDirect::kAppOpenLifetime - std::chrono::minutes(1));
    // The refused ad was neither dropped nor reloaded: with the clock set back a minute the same
    // ad is shown.
    direct()->ShowAppOpenAd([&] { ++done; }, "resume");
    Run(0.2);
    EXPECT_TRUE(net->IsPresenting());
}

TEST_F(AdsManagerDirectTest, RemovedAdsStopAppOpenAndInterstitialsButNotRewarded) {
    StartDirect();
    // Set after loading, so all the ads are ready and the flag is what stops two of the three
    // formats. Their callbacks still run at once, which takes done to 2.
    Profile().adsData.removedAds = true;
    int done = 0, paid = 0;
    direct()->ShowAppOpenAd([&] { ++done; }, "home");
    direct()->ShowInterstitialAd([&] { ++done; }, "home");
    EXPECT_EQ(done, 2);
    Run(0.2);
    EXPECT_FALSE(net->IsPresenting());
    direct()->ShowRewardedAd([&] { ++paid; }, "get_cash", {});
    RunUntil([&] { return paid > 0; }, 10);
    EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace game::test
