#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/BannerStrip.h"
#include "services/ads/DirectAdsSdk.h"
#include "services/ads/LocalDirectAdsSdk.h"
#include "services/ads/LocalMediationSdk.h"
#include "tests/services/ads/AdNetworkFixture.h"

namespace services::test {
namespace {

// ---------------------------------------------------------------- the mediation SDK

class LocalMediationSdkTest : public AdNetworkFixture {
protected:
    LocalMediationSdkTest() {
        sdk = MediationSdk::Current();
        auto& i = sdk->Interstitial;
        auto& r = sdk->Rewarded;
        auto note = [this](std::string what) {
            return [this, what](std::string unit, AdInfo info) {
                log.push_back(what);
                units.push_back(unit);
                infos.push_back(info);
            };
        };
        auto failure = [this](std::string what) {
            return [this, what](std::string, AdError e) {
                log.push_back(what);
                errors.push_back(e);
            };
        };
        auto displayFailure = [this](std::string what) {
            return [this, what](std::string, AdError e, AdInfo) {
                log.push_back(what);
                errors.push_back(e);
            };
        };
        i.OnAdLoadedEvent.Add(note("i.loaded"));
        i.OnAdLoadFailedEvent.Add(failure("i.loadFailed"));
        i.OnAdDisplayedEvent.Add(note("i.displayed"));
        i.OnAdDisplayFailedEvent.Add(displayFailure("i.displayFailed"));
        i.OnAdHiddenEvent.Add(note("i.hidden"));
        i.OnAdRevenuePaidEvent.Add(note("i.paid"));
        r.OnAdLoadedEvent.Add(note("r.loaded"));
        r.OnAdDisplayedEvent.Add(note("r.displayed"));
        r.OnAdHiddenEvent.Add(note("r.hidden"));
        r.OnAdRevenuePaidEvent.Add(note("r.paid"));
        r.OnAdReceivedRewardEvent.Add(
            [this](std::string, AdReward, AdInfo) { log.push_back("r.reward"); });
        sdk->Banner.OnAdLoadedEvent.Add(note("b.loaded"));
        sdk->Banner.OnAdLoadFailedEvent.Add(failure("b.loadFailed"));
        sdk->Banner.OnAdRevenuePaidEvent.Add(note("b.paid"));
        sdk->OnSdkInitializedEvent.Add([this](MediationSdk::SdkConfiguration c) {
            log.push_back(c.isSuccessfullyInitialized ? "initialized" : "init failed");
        });
    }
    void Start(const std::string& key) {
        sdk->SetSdkKey(key);
        sdk->InitializeSdk();
        RunUntil([this] { return sdk->IsInitialized(); });
        log.clear();
    }
    const std::string& inter() { return settings().mediationInterstitialUnit; }
    const std::string& rewarded() { return settings().mediationRewardedUnit; }

    MediationSdk* sdk = nullptr;
    std::vector<std::string> log, units;
    std::vector<AdInfo> infos;
    std::vector<AdError> errors;
};

TEST_F(LocalMediationSdkTest, StartsAfterTheNetworksStartTime) {
    sdk->SetSdkKey(settings().mediationSdkKey);
    sdk->InitializeSdk();
    sdk->InitializeSdk();
    Run(settings().initSeconds - 2 * kFrame);
    EXPECT_FALSE(sdk->IsInitialized());
    Run(3 * kFrame);
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_EQ(log, (std::vector<std::string>{"initialized"})) << "announced once";
}

TEST_F(LocalMediationSdkTest, LoadsFailBeforeTheStartAndWithABadKey) {
    sdk->LoadInterstitial(inter());
    Run(0.1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, AdErrorCode::NotInitialized);
    EXPECT_FALSE(sdk->IsInterstitialReady(inter()));

    Start("not-a-key");
    sdk->LoadInterstitial(inter());
    Run(settings().loadSeconds + 0.1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].code, AdErrorCode::InvalidSdkKey);
}

TEST_F(LocalMediationSdkTest, AnInterstitialLoadsShowsOnceAndReportsItsRevenue) {
    Start(settings().mediationSdkKey);
    sdk->LoadInterstitial(inter());
    sdk->LoadInterstitial(inter());  // already loading: no second request
    Run(settings().loadSeconds + 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"i.loaded"}));
    EXPECT_EQ(net->stats().loads, 1);
    ASSERT_TRUE(sdk->IsInterstitialReady(inter()));
    EXPECT_FALSE(sdk->IsRewardedAdReady(rewarded()));

    sdk->ShowInterstitial(inter());
    EXPECT_FALSE(sdk->IsInterstitialReady(inter())) << "showing uses the ad up";
    RunUntil([this] { return !log.empty() && log.back() == "i.hidden"; });
    EXPECT_EQ(log, (std::vector<std::string>{"i.loaded", "i.displayed", "i.paid", "i.hidden"}));
    const AdInfo& paid = infos[2];
    EXPECT_EQ(units[2], inter());
    EXPECT_EQ(paid.adUnitIdentifier, inter());
    EXPECT_EQ(paid.adFormat, "INTER");
    EXPECT_EQ(paid.networkName, settings().networkName);
    EXPECT_GE(paid.revenue, settings().interstitial.revenueMinUsd);
    EXPECT_LE(paid.revenue, settings().interstitial.revenueMaxUsd);
    EXPECT_GT(paid.revenue, 0);
    EXPECT_EQ(infos[0].revenue, 0) << "no revenue before the display";
}

TEST_F(LocalMediationSdkTest, ShowingWithoutAnAdFailsToDisplay) {
    Start(settings().mediationSdkKey);
    sdk->ShowInterstitial(inter());
    Run(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"i.displayFailed"}));
    EXPECT_EQ(errors.back().code, AdErrorCode::NotReady);
}

TEST_F(LocalMediationSdkTest, ARewardedAdWatchedToTheEndPaysBeforeItHides) {
    Start(settings().mediationSdkKey);
    sdk->LoadRewardedAd(rewarded());
    Run(settings().loadSeconds + 0.1);
    sdk->ShowRewardedAd(rewarded());
    RunUntil([this] { return !log.empty() && log.back() == "r.hidden"; });
    EXPECT_EQ(log, (std::vector<std::string>{"r.loaded", "r.displayed", "r.paid", "r.reward",
                                             "r.hidden"}));
    EXPECT_EQ(infos[1].adFormat, "REWARDED");
}

TEST_F(LocalMediationSdkTest, TheBannerShowsWhenAskedAndRetriesFailedLoads) {
    Start(settings().mediationSdkKey);
    const std::string unit = settings().mediationBannerUnit;
    // Asked before it exists: kept for when it has loaded.
    sdk->ShowBanner(unit);
    settings().fillRate = 0;
    sdk->CreateBanner(unit, MediationSdk::BannerPosition::BottomCenter);
    Run(settings().loadSeconds + 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"b.loadFailed"}));
    EXPECT_EQ(net->visibleBanner(), nullptr);
    settings().fillRate = 1;
    Run(settings().bannerRetrySeconds + settings().loadSeconds);
    EXPECT_EQ(log, (std::vector<std::string>{"b.loadFailed", "b.loaded", "b.paid"}));
    EXPECT_NE(net->visibleBanner(), nullptr);
    sdk->HideBanner(unit);
    EXPECT_EQ(net->visibleBanner(), nullptr);
}

// ---------------------------------------------------------------- the direct network's SDK

class LocalDirectSdkTest : public AdNetworkFixture {
protected:
    LocalDirectSdkTest() { sdk = DirectAdsSdk::Current(); }
    void Start() {
        bool ready = false;
        sdk->Initialize([&](const DirectInitializationStatus& s) { ready = s.ready; });
        RunUntil([&] { return ready; });
        ASSERT_TRUE(ready);
    }
    void Watch(DirectFullScreenAd& ad) {
        ad.OnAdLoaded.Add([this] { log.push_back("loaded"); });
        ad.OnAdFailedToLoad.Add([this](AdError e) {
            log.push_back("loadFailed");
            errors.push_back(e);
        });
        ad.OnAdOpening.Add([this] { log.push_back("opening"); });
        ad.OnAdClosed.Add([this] { log.push_back("closed"); });
        ad.OnAdFailedToShow.Add([this](AdError e) {
            log.push_back("failedToShow");
            errors.push_back(e);
        });
        ad.OnPaidEvent.Add([this](AdValue v) {
            log.push_back("paid");
            values.push_back(v);
        });
    }
    bool Ended() const {
        return !log.empty() && (log.back() == "closed" || log.back() == "failedToShow");
    }

    DirectAdsSdk* sdk = nullptr;
    std::vector<std::string> log;
    std::vector<AdError> errors;
    std::vector<AdValue> values;
};

TEST_F(LocalDirectSdkTest, AnInterstitialPaysInMicrosWithThePrecision) {
    settings().precision = AdPrecision::Precise;
    Start();
    auto ad = sdk->CreateInterstitialAd(settings().directInterstitialUnit);
    Watch(*ad);
    ad->LoadAd({});
    Run(settings().loadSeconds + 0.1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    RunUntil([this] { return Ended(); });
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "paid", "closed"}));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].precision, AdPrecision::Precise);
    EXPECT_EQ(values[0].currencyCode, "USD");
    EXPECT_GE(values[0].value, std::llround(settings().interstitial.revenueMinUsd * 1e6));
    EXPECT_LE(values[0].value, std::llround(settings().interstitial.revenueMaxUsd * 1e6));
}

TEST_F(LocalDirectSdkTest, LoadsBeforeTheStartFailAndADestroyedAdStaysQuiet) {
    auto early = sdk->CreateRewardedAd(settings().directRewardedUnit);
    Watch(*early);
    early->LoadAd({});
    Run(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"loadFailed"}));
    EXPECT_EQ(errors[0].code, AdErrorCode::NotInitialized);

    Start();
    log.clear();
    auto ad = sdk->CreateRewardedAd(settings().directRewardedUnit);
    Watch(*ad);
    ad->LoadAd({});
    ad->Destroy();
    Run(settings().loadSeconds + 0.1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(LocalDirectSdkTest, ARewardedAdEarnsOnlyWhenWatchedToTheEnd) {
    Start();
    for (HeadlessClose mode : {HeadlessClose::Watch, HeadlessClose::Early}) {
        settings().headlessClose = mode;
        log.clear();
        auto ad = sdk->CreateRewardedAd(settings().directRewardedUnit);
        Watch(*ad);
        int earned = 0;
        ad->OnUserEarnedReward.Add([&](AdReward) { ++earned; });
        ad->LoadAd({});
        Run(settings().loadSeconds + 0.1);
        ad->Show();
        RunUntil([this] { return Ended(); });
        EXPECT_EQ(log.back(), "closed");
        EXPECT_EQ(earned, mode == HeadlessClose::Watch ? 1 : 0);
    }
}

TEST_F(LocalDirectSdkTest, LettingGoOfAnAdInsideItsOwnEventIsSafe) {
    Start();
    auto ad = sdk->CreateInterstitialAd(settings().directInterstitialUnit);
    bool closed = false;
    ad->OnAdClosed.Add([&] {
        closed = true;
        ad.reset();  // the manager replaces its ad object here
    });
    ad->LoadAd({});
    Run(settings().loadSeconds + 0.1);
    ad->Show();
    RunUntil([&] { return closed; });
    EXPECT_TRUE(closed);
    EXPECT_EQ(ad, nullptr);
    Run(0.5);
}

TEST_F(LocalDirectSdkTest, AnAppOpenAdComesLoadedAndPresentsOnce) {
    Start();
    std::shared_ptr<DirectAppOpenAd> ad;
    std::optional<AdError> error;
    sdk->LoadAppOpenAd(settings().directAppOpenUnit, DirectScreenOrientation::Portrait, {},
                       [&](std::shared_ptr<DirectAppOpenAd> a, std::optional<AdError> e) {
                           ad = std::move(a);
                           error = e;
                       });
    Run(settings().loadSeconds + 0.1);
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(error);
    std::vector<std::string> events;
    ad->OnAdDidPresentFullScreenContent.Add([&] { events.push_back("present"); });
    ad->OnAdDidRecordImpression.Add([&] { events.push_back("impression"); });
    ad->OnPaidEvent.Add([&](AdValue) { events.push_back("paid"); });
    ad->OnAdDidDismissFullScreenContent.Add([&] { events.push_back("dismiss"); });
    ad->OnAdFailedToPresentFullScreenContent.Add([&](AdError) { events.push_back("failed"); });
    ad->Show();
    RunUntil([&] { return !events.empty() && events.back() == "dismiss"; });
    EXPECT_EQ(events, (std::vector<std::string>{"present", "impression", "paid", "dismiss"}));
    ad->Show();
    Run(0.1);
    EXPECT_EQ(events.back(), "failed");

    // With no fill, the callback gets the error and no ad.
    settings().fillRate = 0;
    bool answered = false;
    sdk->LoadAppOpenAd(settings().directAppOpenUnit, DirectScreenOrientation::Portrait, {},
                       [&](std::shared_ptr<DirectAppOpenAd> a, std::optional<AdError> e) {
                           answered = true;
                           EXPECT_EQ(a, nullptr);
                           ASSERT_TRUE(e);
                           EXPECT_EQ(e->code, AdErrorCode::NoFill);
                       });
    Run(settings().loadSeconds + 0.1);
    EXPECT_TRUE(answered);
}

TEST_F(LocalDirectSdkTest, ABannerViewShowsItselfOnceLoadedUnlessHidden) {
    Start();
    // The direct banner unit is empty in the shipped settings; name one for this test.
    settings().directBannerUnit = "direct-banner-test";
    auto banner = sdk->CreateBannerView(
        settings().directBannerUnit,
        DirectAdSize::PortraitAnchoredAdaptive(DirectAdSize::kFullWidth), DirectAdPosition::Bottom);
    int loaded = 0, paid = 0, opened = 0, closed = 0;
    banner->OnAdLoaded.Add([&] { ++loaded; });
    banner->OnPaidEvent.Add([&](AdValue) { ++paid; });
    banner->OnAdOpening.Add([&] { ++opened; });
    banner->OnAdClosed.Add([&] { ++closed; });
    banner->LoadAd({});
    Run(settings().loadSeconds + 0.1);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(net->visibleBanner(), nullptr);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Click("Banner/Banner/ButtonOpen"));
    Run(0.6);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    banner->Hide();
    EXPECT_EQ(net->visibleBanner(), nullptr);
    banner->Destroy();
    banner->Show();
    EXPECT_EQ(net->visibleBanner(), nullptr) << "destroyed";
}

TEST_F(LocalDirectSdkTest, ExecuteInUpdateRunsAtTheStartOfTheNextFrame) {
    int ran = 0;
    sdk->ExecuteInUpdate([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    engine.Step(kFrame);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace services::test
