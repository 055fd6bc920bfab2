#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/ads/AdRevenueReporter.h"
#include "services/ads/FullScreenAdvert.h"
#include "services/ads/LocalMediationSdk.h"
#include "tests/game/ads/AdGameFixture.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

using services::HeadlessClose;

/// What an interstitial request's three callbacks did, in order.
struct Calls {
    // Kept as one list, not three counters, so a test can compare the whole sequence.
    std::vector<std::string> order;
    // Like the two below, the returned function holds a pointer to this object, so a Calls must
    // stay alive and in place until its last callback has run.
    std::function<void()> closed() {
        return [this] { order.push_back("closed"); };
    }
    std::function<void()> succeeded() {
        return [this] { order.push_back("succeeded"); };
    }
    std::function<void()> failed() {
        return [this] { order.push_back("failed"); };
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(order.begin(), order.end(), name));
    }
};

using AdManagerTest = AdGame;

// Whatever happens, closed comes once and last, since the game's navigation waits on it. A missing
// ad or a failed display puts failed before it; removed ads and a shut gate give closed alone.
TEST_F(AdManagerTest, EveryInterstitialOutcomeRunsTheClosedCallbackExactlyOnce) {
    struct Case {
        const char* name;
        // Runs after StartReady, when an ad is loaded and the gate is open, so each case spoils
        // just one condition.
        std::function<void(AdManagerTest&)> before;
        std::vector<std::string> expected;
        bool shown;
    } cases[] = {
        {"ads removed",
         [](AdManagerTest& t) { t.Profile().adsData.removedAds = true; },
         {"closed"},
         false},
        {"gate shut", [](AdManagerTest& t) { t.ads()->SetAdsInterval(); }, {"closed"}, false},
        {"not ready",
         [](AdManagerTest& t) {
             // Uses the loaded ad up elsewhere and lets no new one fill.
             t.net->settings().fillRate = 0;
             // Goes straight to the SDK, so none of the callbacks under test are attached to this
             // ad. The fill rate is already 0, so the reload after it finds nothing.
             t.sdk()->ShowInterstitial(t.ads()->interstitialAdUnitId);
             // Waiting for the gate as well matters: with it still shut the request would end as
             // in the "gate shut" case, with closed alone, and never get as far as the missing ad.
             t.RunUntil([&t] { return !t.net->IsPresenting() && t.ads()->doneAdsInterval; });
         },
         {"failed", "closed"},
         false},
        {"shown and closed", [](AdManagerTest&) {}, {"succeeded", "closed"}, true},
        {"display failed",
         [](AdManagerTest& t) { t.net->settings().displayFailureRate = 1; },
         {"failed", "closed"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also puts the fill and display failure rates back, which some cases change.
        Restart();
        StartReady();
        c.before(*this);
        // Read after the case's own set-up, so an ad shown there cannot distort the difference
        // checked at the end.
        const int impressions = Profile().adsData.interstitialImpression;
        Calls calls;
        ads()->ShowInterstitialAd(calls.closed(), calls.succeeded(), calls.failed());
        if (c.shown) {
            EXPECT_TRUE(calls.order.empty()) << "the navigation waits for the ad";
            EXPECT_FALSE(ads()->doneAdsInterval) << "an ad on screen shuts the gate";
            // 0.2 s is twelve frames: enough for the ad to be up and succeeded reported, too short
            // for it to close.
            Run(0.2);
            EXPECT_EQ(calls.order, (std::vector<std::string>{"succeeded"}));
            EXPECT_EQ(GlobalAudioVolume::Get(), 0.0f) << "silent under the ad";
        }
        // Returns at once when closed has already run inside the call, as it does for a shut gate.
        RunUntil([&] { return calls.count("closed") > 0; }, 10);
        // Gives a late second closed time to show up before the exact comparison.
        Run(3);
        EXPECT_EQ(calls.order, c.expected);
        EXPECT_EQ(calls.count("closed"), 1);
        EXPECT_EQ(GlobalAudioVolume::Get(), 1.0f);
        EXPECT_EQ(Profile().adsData.interstitialImpression, impressions + (c.shown ? 1 : 0));
    }
}

// The ad on screen has shut the gate, so the second request is turned away with closed inside the
// call itself.
TEST_F(AdManagerTest, ASecondRequestWhileAnAdIsUpLeavesTheFirstCallbacksInPlace) {
    StartReady();
    Calls first, second;
    ads()->ShowInterstitialAd(first.closed(), first.succeeded(), first.failed());
    Run(0.2);
    ads()->ShowInterstitialAd(second.closed(), second.succeeded(), second.failed());
    EXPECT_EQ(second.order, (std::vector<std::string>{"closed"}));
    RunUntil([&] { return first.count("closed") > 0; });
    EXPECT_EQ(first.order, (std::vector<std::string>{"succeeded", "closed"}));
    // Checked again after the first ad has closed, to catch its callbacks being sent to the second
    // request.
    EXPECT_EQ(second.order.size(), 1u);
}

TEST_F(AdManagerTest, RightAfterStartTheGateIsShutForTheWholeInterval) {
    // Set before Start, whose single frame already begins the first wait. StartReady would not do
    // here, as it waits for the gate to open.
    RemoteConfigControl::interstitialAds_Interval = 6;
    Start();
    Calls early;
    // With an ad loaded, only pacing can refuse the request; a missing ad would have added failed
    // before closed.
    RunUntil([this] { return InterstitialReady(); });
    ads()->ShowInterstitialAd(early.closed(), early.succeeded(), early.failed());
    EXPECT_EQ(early.order, (std::vector<std::string>{"closed"}));
    // The engine is new, so now() counts from the start of the game and can be compared with the
    // interval directly.
    RunUntil([this] { return ads()->doneAdsInterval; });
    // The wait began in the manager's first frame.
    EXPECT_NEAR(now(), 6.0 + kFrame, 2 * kFrame);
}

TEST_F(AdManagerTest, EachPacingWaitUsesTheIntervalCurrentWhenItStarts) {
    StartReady();
    Calls a;
    ads()->ShowInterstitialAd(a.closed(), a.succeeded(), a.failed());
    // Changed while the ad is up: the wait that starts when it closes takes the new value.
    RemoteConfigControl::interstitialAds_Interval = 5;
    RunUntil([&] { return a.count("closed") > 0; });
    // The closed callback marks the start of the wait, so the lengths below are measured from
    // here.
    const double closedAt = now();
    // Changed during that wait: it keeps its 5 s.
    RemoteConfigControl::interstitialAds_Interval = 1;
    Run(2);
    // A wait that reread the interval would have ended after 1 s and left the gate open by now.
    EXPECT_FALSE(ads()->doneAdsInterval);
    RunUntil([this] { return ads()->doneAdsInterval; });
    EXPECT_NEAR(now() - closedAt, 5.0, 2 * kFrame);

    // The next wait is 1 s.
    Calls b;
    ads()->ShowInterstitialAd(b.closed(), b.succeeded(), b.failed());
    RunUntil([&] { return b.count("closed") > 0; });
    const double second = now();
    RunUntil([this] { return ads()->doneAdsInterval; });
    EXPECT_NEAR(now() - second, 1.0, 2 * kFrame);
}

TEST_F(AdManagerTest, WaitsRunOnRealTimeAndTheFirstToEndOpensTheGate) {
    // Long enough for the rewarded ad below to play and pay while the first wait is still running.
    RemoteConfigControl::interstitialAds_Interval = 8;
    StartReady();
    Calls a;
    ads()->ShowInterstitialAd(a.closed(), a.succeeded(), a.failed());
    RunUntil([&] { return a.count("closed") > 0; });
    const double closedAt = now();
    // The pause screen stops the game clock: pacing goes on.
    engine::Time::SetTimeScale(0);
    const double gameTime = engine_->time().time;
    Run(3);
    // A reward 3 s later starts one more wait beside the first; the first still ends it.
    int paid = 0;
    // Rewarded ads are not held back by the gate, which is still shut here.
    ads()->ShowRewardedAd([&] { ++paid; }, "get_cash");
    RunUntil([&] { return paid > 0; });
    EXPECT_FALSE(ads()->doneAdsInterval);
    RunUntil([this] { return ads()->doneAdsInterval; });
    // Had the reward restarted the wait, the gate would have opened no sooner than 3 + 8 = 11 s
    // after the close.
    EXPECT_NEAR(now() - closedAt, 8.0, 2 * kFrame);
    EXPECT_DOUBLE_EQ(engine_->time().time, gameTime) << "game time stood still";
}

TEST_F(AdManagerTest, RewardedPaysAQuarterSecondAfterTheRewardAndOnlyThen) {
    struct Case {
        const char* name;
        HeadlessClose close;
        double fill;
        bool paid;
    } cases[] = {
        {"watched to the end", HeadlessClose::Watch, 1, true},
        {"closed early", HeadlessClose::Early, 1, false},
        {"not ready", HeadlessClose::Watch, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Start();
        // The "not ready" case skips this. Start has run one frame, less than the 0.2 s the
        // network needs to initialise, so the fill rate of 0 set next applies before an ad can
        // load.
        if (c.fill > 0) RunUntil([this] { return RewardedReady(); });
        net->settings().fillRate = c.fill;
        net->settings().headlessClose = c.close;
        // Drops the start-up's events, so the ad_status lines counted below belong to this
        // request.
        ClearEvents();
        int succeeded = 0, failed = 0;
        double rewardAt = -1, paidAt = -1;
        // Takes the reward's time from the SDK itself, which lets the manager's own delay be
        // measured.
        sdk()->Rewarded.OnAdReceivedRewardEvent.Add(
            [&](std::string, services::AdReward, services::AdInfo) { rewardAt = now(); });
        ads()->ShowRewardedAd(
            [&] {
                ++succeeded;
                paidAt = now();
            },
            "get_cash", [&] { ++failed; });
        // A fixed run, because an ad closed early gives neither callback and there would be
        // nothing to wait for.
        Run(6);
        EXPECT_EQ(succeeded, c.paid ? 1 : 0);
        EXPECT_EQ(Profile().adsData.rewardedImpression, c.paid ? 1 : 0);
        if (c.paid) {
            // The payout lands on a frame, so it may come up to one frame off the quarter second.
            EXPECT_NEAR(paidAt - rewardAt, 0.25, kFrame + 1e-6);
            EXPECT_EQ(EventsStartingWith("ad_status").size(), 1u);
            EXPECT_EQ(EventsStartingWith("ad_status")[0],
                      "ad_status action_name=_ads_reward status_Ad_position=get_cash "
                      "status_result=_succeed status_internet=_yes");
        } else {
            EXPECT_TRUE(EventsStartingWith("ad_status").empty());
        }
        // An ad closed early counts as ready: it pays nothing, but it is no failure either and
        // raises no toast.
        const bool ready = c.fill > 0;
        EXPECT_EQ(failed, ready ? 0 : 1);
        EXPECT_EQ(toasts, ready ? std::vector<std::string>{}
                                : std::vector<std::string>{"No Ads Available"});
        // Set by the request itself, so it holds even when no ad could be shown.
        EXPECT_EQ(AdManager::rewardAdsPosition, "get_cash");
        EXPECT_EQ(GlobalAudioVolume::Get(), 1.0f);
    }
}

TEST_F(AdManagerTest, RemovedAdsStopInterstitialsAndTheBannerButNotRewardedAds) {
    // The change is made before scene 0 is built, so the manager starts with ads already removed.
    StartReady(false, [](UserData& p) { p.adsData.removedAds = true; });
    Run(1.5);  // past the banner's delayed creation
    ads()->SetBannerVisibility(true);
    Run(1);
    EXPECT_EQ(net->visibleBanner(), nullptr);
    int paid = 0;
    ads()->ShowRewardedAd([&] { ++paid; }, "unlock_car");
    Run(5);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdManagerTest, TheBannerFollowsSetBannerVisibility) {
    // Created before the start, so the HideBanner count below covers the start-up too.
    engine::test::LogCapture log;
    StartReady();
    ads()->SetBannerVisibility(true);
    // Showing may take some frames; hiding is checked below without a step in between.
    RunUntil([this] { return net->visibleBanner() != nullptr; }, 5);
    EXPECT_NE(net->visibleBanner(), nullptr);
    ads()->SetBannerVisibility(false);
    EXPECT_EQ(net->visibleBanner(), nullptr);
    EXPECT_EQ(log.CountContaining("SetBannerVisibility True"), 1);
    EXPECT_EQ(log.CountContaining("SetBannerVisibility False"), 1);
    EXPECT_EQ(log.CountContaining("HideBanner"), 1);
}

// A level started straight from the command line asks for the banner while its scene wakes,
// before the manager has met its SDK: the banner still comes once it has loaded.
TEST_F(AdManagerTest, ABannerAskedForBeforeTheManagerStartedShowsOnceLoaded) {
    net->settings().fillRate = 1;
    UserData::Load(false);
    engine_->scenes().Register(0, "level", [](engine::Scene&) {
        engine::Node::Create("AdManager")->AddComponent<AdManager>()->SetBannerVisibility(true);
    });
    engine_->scenes().LoadScene(0);
    Step();
    RunUntil([this] { return net->visibleBanner() != nullptr; }, 10);
    EXPECT_NE(net->visibleBanner(), nullptr);

    // Hidden before it loaded, it stays away.
    Restart();
    net->settings().fillRate = 1;
    UserData::Load(false);
    engine_->scenes().Register(0, "level", [](engine::Scene&) {
        auto* ads = engine::Node::Create("AdManager")->AddComponent<AdManager>();
        ads->SetBannerVisibility(true);
        ads->SetBannerVisibility(false);
    });
    engine_->scenes().LoadScene(0);
    Step();
    Run(5);
    EXPECT_EQ(net->visibleBanner(), nullptr);
}

TEST_F(AdManagerTest, FailedLoadsRetryOnGameTimeTwoFourEightSecondsApart) {
    net->settings().fillRate = 0;
    // Loads that fail at once leave just the retry wait between two failures. The usual 0.5 s
    // would stretch the first gap to 2.5 s, well outside the three frames allowed.
    net->settings().loadSeconds = 0;
    Start();
    std::vector<double> failures;
    // Stamped with game time, so the 20 s pause below does not count towards the gaps.
    sdk()->Interstitial.OnAdLoadFailedEvent.Add(
        [&](std::string, services::AdError) { failures.push_back(engine_->time().time); });
    RunUntil([&] { return failures.size() >= 1; });
    // The game clock stops for a while: no reload happens meanwhile.
    engine::Time::SetTimeScale(0);
    // On real time the retries due 2, 6 and 14 s after the first failure would all fall within
    // this run.
    Run(20);
    EXPECT_EQ(failures.size(), 1u);
    engine::Time::SetTimeScale(1);
    RunUntil([&] { return failures.size() >= 4; });
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NEAR(failures[1] - failures[0], 2, 3 * kFrame);
    EXPECT_NEAR(failures[2] - failures[1], 4, 3 * kFrame);
    EXPECT_NEAR(failures[3] - failures[2], 8, 3 * kFrame);
    // One per failure in a row; the successful load below sets it back to 0.
    EXPECT_EQ(ads()->interstitialRetryAttempt, 4);
    net->settings().fillRate = 1;
    RunUntil([this] { return InterstitialReady(); }, 40);
    EXPECT_EQ(ads()->interstitialRetryAttempt, 0);
}

// Each row is judged on the count after the ad. The session1 and day1 events need session 1 and
// active day 1, and are still sent at 10 but not at 11. The watch_ads events need day 1 and go out
// again for each mark reached so far: a count of 11 sends 1, 2, 4, 5 and 10, and 17 adds its own.
TEST_F(AdManagerTest, ImpressionCountsAndTheirFirstDayEvents) {
    struct Case {
        int before;
        int session;
        int dayActive;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 1, 1, {"session1_fullads_1", "day1_fullads_1", "watch_ads_force_ads_d0_1"}},
        {9,
         2,
         1,
         {"day1_fullads_10", "watch_ads_force_ads_d0_1", "watch_ads_force_ads_d0_2",
          "watch_ads_force_ads_d0_4", "watch_ads_force_ads_d0_5", "watch_ads_force_ads_d0_10"}},
        {10,
         1,
         1,
         {"watch_ads_force_ads_d0_1", "watch_ads_force_ads_d0_2", "watch_ads_force_ads_d0_4",
          "watch_ads_force_ads_d0_5", "watch_ads_force_ads_d0_10"}},
        {16,
         1,
         1,
         {"watch_ads_force_ads_d0_1", "watch_ads_force_ads_d0_2", "watch_ads_force_ads_d0_4",
          "watch_ads_force_ads_d0_5", "watch_ads_force_ads_d0_10", "watch_ads_force_ads_d0_17"}},
        {3, 1, 2, {"session1_fullads_4"}},
        {3, 3, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Restart();
        StartReady();
        // Written to the live profile once the start-up is over, so the request below works from
        // these numbers.
        Profile().adsData.interstitialImpression = c.before;
        Profile().session = c.session;
        Profile().dayActive = c.dayActive;
        ClearEvents();
        Calls calls;
        ads()->ShowInterstitialAd(calls.closed(), {}, {});
        RunUntil([&] { return calls.count("closed") > 0; });
        EXPECT_EQ(Profile().adsData.interstitialImpression, c.before + 1);
        // The ad also records events of other kinds. Whole lines are kept, so an unexpected
        // parameter would fail the comparison too.
        std::vector<std::string> counted;
        for (const std::string& e : Events())
            if (e.find("fullads") != std::string::npos || e.rfind("watch_ads", 0) == 0)
                counted.push_back(e);
        EXPECT_EQ(counted, c.expected);
    }
}

TEST_F(AdManagerTest, PaidImpressionsReachTheRevenueReport) {
    StartReady();
    ClearEvents();
    Calls calls;
    ads()->ShowInterstitialAd(calls.closed(), {}, {});
    RunUntil([&] { return calls.count("closed") > 0; });
    // The stored total is a float, while the event below carries the value as 0.004 in full.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(AdRevenueReporter::kTotalKey), 0.004f);
    auto paid = EventsStartingWith("paid_ad_impression");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0], "paid_ad_impression ad_unit=" + ads()->interstitialAdUnitId +
                           " ad_format=INTER ad_network=" + net->settings().networkName +
                           " currency=usd value=0.004");
}

TEST_F(AdManagerTest, TheUnitsAndKeyComeFromTheSettingsFile) {
    // Loaded separately from the manager, so the ids can change in the settings without touching
    // this test.
    services::AdSettings shipped = services::AdSettings::Load();
    Start();
    EXPECT_EQ(ads()->sdkKey, shipped.mediationSdkKey);
    EXPECT_EQ(ads()->interstitialAdUnitId, shipped.mediationInterstitialUnit);
    EXPECT_EQ(ads()->rewardedAdUnitId, shipped.mediationRewardedUnit);
    EXPECT_EQ(ads()->bannerAdUnitId, shipped.mediationBannerUnit);
    // Without this, the comparisons above would also pass if both sides were empty.
    EXPECT_FALSE(ads()->interstitialAdUnitId.empty());
}

}  // namespace
}  // namespace game::test
