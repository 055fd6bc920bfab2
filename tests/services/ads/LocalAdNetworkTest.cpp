#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/AdCanvas.h"
#include "services/ads/AdCreative.h"
#include "services/ads/BannerStrip.h"
#include "services/ads/FullScreenAdvert.h"
#include "tests/services/ads/AdNetworkFixture.h"

namespace services::test {
namespace {

/// What one load answered, and when.
struct LoadAnswer {
    // Tells "no answer yet" from "answered with a failure"; in both cases `ad` is empty.
    bool answered = false;
    // Unscaled time in seconds, taken inside the callback.
    double at = 0;
    // Set only when the load was filled. It is a copy, so it can be used after the callback has
    // returned.
    std::optional<ServedAd> ad;
    AdError error;
};

class LocalAdNetworkTest : public AdNetworkFixture {
protected:
    // Starts a load and returns the record its callback will fill in. The pointer stays valid for
    // the whole test: each record is its own heap object, so growth of the vector moves only the
    // owning pointers.
    LoadAnswer* Load(AdFormat format, const std::string& unit) {
        answers_.push_back(std::make_unique<LoadAnswer>());
        LoadAnswer* a = answers_.back().get();
        net->Load(format, unit, [this, a](const ServedAd* ad, const AdError& error) {
            a->answered = true;
            a->at = now();
            // A null ad means the load failed, and `error` then says why.
            if (ad) a->ad = *ad;
            a->error = error;
        });
        return a;
    }
    std::string Unit(AdFormat format) {
        switch (format) {
            case AdFormat::Interstitial:
                return settings().mediationInterstitialUnit;
            case AdFormat::Rewarded:
                return settings().mediationRewardedUnit;
            case AdFormat::Banner:
                return settings().mediationBannerUnit;
            // App open takes its unit from the direct set, whereas the other three formats use the
            // mediation units.
            case AdFormat::AppOpen:
                return settings().directAppOpenUnit;
        }
        return {};
    }
    // Loads an ad and steps the engine until it is answered, so about loadSeconds of game time
    // pass in here. Callers that need a failure rate for display set it afterwards.
    ServedAd Filled(AdFormat format) {
        LoadAnswer* a = Load(format, Unit(format));
        RunUntil([a] { return a->answered; });
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. An
        // unfilled load is reported here and an empty ServedAd is returned instead of reading an
        // empty optional.
        EXPECT_TRUE(a->ad) << a->error.message;
        return a->ad.value_or(ServedAd{});
    }

    /// The calls one presentation made, in order, with their real times.
    struct Trace {
        // Runs parallel to `times`: entry i of one belongs to entry i of the other, so a handler
        // must push to both.
        std::vector<std::string> calls;
        std::vector<double> times;
        AdError failure;
        int count(const std::string& name) const {
            return static_cast<int>(std::count(calls.begin(), calls.end(), name));
        }
        // The time of the first call with that name, or -1 if it was not made. Check count first
        // when the difference between two times matters.
        double timeOf(const std::string& name) const {
            for (std::size_t i = 0; i < calls.size(); ++i)
                if (calls[i] == name) return times[i];
            return -1;
        }
    };
    // The handlers keep a reference to `t`, so the trace must outlive the presentation it records.
    LocalAdNetwork::PresentHandlers Handlers(Trace& t) {
        // Builds a handler that takes no arguments and records a name. The rewarded and
        // displayFailed handlers take an argument and are written out below.
        auto note = [this, &t](const char* name) {
            return [this, &t, name] {
                t.calls.push_back(name);
                t.times.push_back(now());
            };
        };
        LocalAdNetwork::PresentHandlers h;
        h.displayed = note("displayed");
        h.clicked = note("clicked");
        h.hidden = note("hidden");
        h.rewarded = [this, &t](const AdReward&) {
            t.calls.push_back("rewarded");
            t.times.push_back(now());
        };
        h.displayFailed = [this, &t](const AdError& e) {
            t.calls.push_back("displayFailed");
            t.times.push_back(now());
            t.failure = e;
        };
        return h;
    }

    std::vector<std::unique_ptr<LoadAnswer>> answers_;
};

TEST_F(LocalAdNetworkTest, ALoadAnswersOnceItsLoadTimeHasPassed) {
    for (double seconds : {0.0, 0.5, 2.25}) {
        settings().loadSeconds = seconds;
        const double asked = now();
        LoadAnswer* a = Load(AdFormat::Interstitial, Unit(AdFormat::Interstitial));
        // The answer must not come from inside Load, even for a load time of zero, so callers can
        // finish their own setup first.
        EXPECT_FALSE(a->answered) << "never in the call itself";
        RunUntil([a] { return a->answered; });
        ASSERT_TRUE(a->answered) << seconds;
        const double took = a->at - asked;
        // Zero seconds still costs a frame, hence the larger of the two. For 0.5 s the answer must
        // fall between 0.5 and about 0.517 s; the 1e-9 absorbs rounding from adding up frame
        // times.
        EXPECT_GE(took, std::max(seconds, kFrame) - 1e-9) << seconds;
        EXPECT_LT(took, seconds + kFrame + 1e-9) << seconds;
        EXPECT_TRUE(a->ad) << seconds;
    }
}

TEST_F(LocalAdNetworkTest, LoadsRunOnRealTimeWhileTheGameClockIsStopped) {
    // Set before the first step, so the scaled clock stays at exactly 0 while the unscaled one
    // passes the 1 s load time.
    engine::Time::SetTimeScale(0);
    LoadAnswer* a = Load(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
    Run(1.1);
    EXPECT_TRUE(a->answered);
    EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
}

TEST_F(LocalAdNetworkTest, TheFillRateDecidesTheShareOfFilledLoads) {
    struct Case {
        double rate;
        // For a rate of 0.3, 90 of 300 loads are expected with a standard deviation of about 8.
        // The band of 60 to 120 leaves nearly four deviations on each side, while rates 0 and 1
        // must be exact.
        int minFilled, maxFilled;
    } cases[] = {{0, 0, 0}, {1, 300, 300}, {0.3, 60, 120}};
    for (const Case& c : cases) {
        settings().fillRate = c.rate;
        std::vector<LoadAnswer*> loads;
        // All 300 loads are pending together, so a single run of 1.1 s answers them all.
        for (int i = 0; i < 300; ++i)
            loads.push_back(Load(AdFormat::Interstitial, Unit(AdFormat::Interstitial)));
        Run(1.1);
        int filled = 0;
        for (LoadAnswer* a : loads) {
            ASSERT_TRUE(a->answered);
            if (a->ad)
                ++filled;
            else
                EXPECT_EQ(a->error.code, AdErrorCode::NoFill);
        }
        EXPECT_GE(filled, c.minFilled) << c.rate;
        EXPECT_LE(filled, c.maxFilled) << c.rate;
    }
}

TEST_F(LocalAdNetworkTest, InjectedAndRealLoadFailures) {
    struct Case {
        const char* what;
        // Puts the one fault of the case in place. It runs after the reset at the top of the loop,
        // so faults do not carry over from one case to the next.
        std::function<void()> setup;
        AdFormat format;
        std::string unit;
        int code;
    } cases[] = {
        {"error rate 1", [this] { settings().loadErrorRate = 1; }, AdFormat::Interstitial,
         Unit(AdFormat::Interstitial), AdErrorCode::NetworkError},
        {"no network", [] { engine::Platform::SetNetworkReachable(false); }, AdFormat::Rewarded,
         Unit(AdFormat::Rewarded), AdErrorCode::NetworkError},
        {"unknown unit", [] {}, AdFormat::Interstitial, "no-such-unit", AdErrorCode::InvalidAdUnit},
        {"unit of another format", [] {}, AdFormat::Interstitial, Unit(AdFormat::Rewarded),
         AdErrorCode::InvalidAdUnit},
        {"empty unit", [] {}, AdFormat::Banner, "", AdErrorCode::InvalidAdUnit},
    };
    for (const Case& c : cases) {
        settings().loadErrorRate = 0;
        engine::Platform::SetNetworkReachable(true);
        c.setup();
        LoadAnswer* a = Load(c.format, c.unit);
        Run(1.1);
        ASSERT_TRUE(a->answered) << c.what;
        EXPECT_FALSE(a->ad) << c.what;
        EXPECT_EQ(a->error.code, c.code) << c.what;
        EXPECT_FALSE(a->error.message.empty()) << c.what;
    }
    // One per case: refused units count as load errors just as network failures do.
    EXPECT_EQ(net->stats().loadErrors, 5);
}

TEST_F(LocalAdNetworkTest, ServedAdsAreValuedWithinTheirRangeAndRepeatWithTheSeed) {
    settings().precision = AdPrecision::PublisherProvided;
    // Asks for `n` loads at once and lets them all finish. The result is in the order of asking,
    // which lets two runs be compared index by index.
    auto serve = [this](int n) {
        std::vector<LoadAnswer*> loads;
        for (int i = 0; i < n; ++i)
            loads.push_back(Load(AdFormat::Rewarded, Unit(AdFormat::Rewarded)));
        Run(1.1);
        return loads;
    };
    net->Reseed(77);
    auto first = serve(40);
    std::set<double> values;
    std::set<std::size_t> creatives;
    for (LoadAnswer* a : first) {
        ASSERT_TRUE(a->ad);
        EXPECT_GE(a->ad->revenueUsd, settings().rewarded.revenueMinUsd);
        EXPECT_LE(a->ad->revenueUsd, settings().rewarded.revenueMaxUsd);
        EXPECT_EQ(a->ad->precision, AdPrecision::PublisherProvided);
        EXPECT_EQ(a->ad->format, AdFormat::Rewarded);
        values.insert(a->ad->revenueUsd);
        creatives.insert(a->ad->creative);
    }
    // 40 draws from a continuous range should hardly ever repeat; asking for more than 30 distinct
    // values leaves room while still catching a constant price.
    EXPECT_GT(values.size(), 30u);
    // Every creative has to turn up at least once within the 40 loads.
    EXPECT_EQ(creatives.size(), AdCreative::Count());
    // The same seed again must replay the same prices and creatives, so they are compared for
    // exact equality below.
    net->Reseed(77);
    auto second = serve(40);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->ad->revenueUsd, second[i]->ad->revenueUsd);
        EXPECT_EQ(first[i]->ad->creative, second[i]->ad->creative);
        // Reseeding does not rewind the ids, so ads from both runs can be told apart.
        EXPECT_NE(first[i]->ad->id, second[i]->ad->id) << "ids stay unique";
    }
}

TEST_F(LocalAdNetworkTest, TimersRunInDueOrderAndNeverInTheFrameThatMadeThem) {
    std::vector<int> order;
    // The numbers give the expected running order, not the order of creation: this timer is made
    // first but is due last.
    net->After(0.5, [&] { order.push_back(3); });
    net->After(0.1, [&] { order.push_back(1); });
    auto dropped = net->After(0.2, [&] { order.push_back(99); });
    net->After(0.1, [&] {
        order.push_back(2);
        // A zero-second timer made while timers run waits for the next frame.
        net->After(0, [&] { order.push_back(4); });
    });
    // Cancelled before it is due, so 99 must not show up in any list below.
    net->Cancel(dropped);
    // Stops after the first frame in which a timer ran. Both 0.1 s timers are due in that frame,
    // and the one made inside it must still be waiting.
    RunUntil([&] { return !order.empty(); });
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "same due time: in the order they were made";
    engine.Step(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
    // Carries the clock past 0.5 s, counted from when the first timer was made, so the last one
    // runs as well.
    Run(0.5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
}

// ---------------------------------------------------------------- full-screen adverts

TEST_F(LocalAdNetworkTest, AnInjectedDisplayFailureShowsNothing) {
    // Loaded while the display failure rate is still 0; the failure below belongs to presenting,
    // not loading.
    ServedAd ad = Filled(AdFormat::Interstitial);
    settings().displayFailureRate = 1;
    Trace t;
    net->Present(ad, Handlers(t));
    EXPECT_TRUE(t.calls.empty()) << "reported in a later frame";
    Run(0.1);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"displayFailed"}));
    EXPECT_EQ(t.failure.code, AdErrorCode::DisplayFailed);
    EXPECT_FALSE(net->IsPresenting());
    EXPECT_EQ(net->currentAdvert(), nullptr);
    // Longer than the 3 s countdown, so a displayed or hidden call arriving late from a
    // half-started advert would be noticed.
    Run(5);
    EXPECT_EQ(t.calls.size(), 1u);
}

TEST_F(LocalAdNetworkTest, ASecondAdvertWhileOneIsUpFailsToDisplay) {
    ServedAd a = Filled(AdFormat::Interstitial);
    // Both ads are loaded before either is presented, because loading steps frames and would run
    // the first advert's countdown.
    ServedAd b = Filled(AdFormat::Rewarded);
    Trace first, second;
    net->Present(a, Handlers(first));
    net->Present(b, Handlers(second));
    Run(0.1);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"displayed"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"displayFailed"}));
    // The second advert is refused with its own code, and the first stays up undisturbed.
    EXPECT_EQ(second.failure.code, AdErrorCode::AlreadyShowing);
    ASSERT_NE(net->currentAdvert(), nullptr);
    EXPECT_EQ(net->currentAdvert()->format(), AdFormat::Interstitial);
}

TEST_F(LocalAdNetworkTest, HeadlessAdvertsCloseByThemselvesAsTheSettingSays) {
    struct Case {
        AdFormat format;
        HeadlessClose mode;
        bool reward;
    } cases[] = {
        {AdFormat::Interstitial, HeadlessClose::Watch, false},
        {AdFormat::Interstitial, HeadlessClose::Early, false},
        {AdFormat::Rewarded, HeadlessClose::Watch, true},
        {AdFormat::Rewarded, HeadlessClose::Early, false},
        {AdFormat::AppOpen, HeadlessClose::Watch, false},
    };
    for (const Case& c : cases) {
        settings().headlessClose = c.mode;
        ServedAd ad = Filled(c.format);
        // A reference into the live settings. It gives the expected times below, such as 6 s for a
        // watched rewarded advert and 2 s for one closed early.
        const AdFormatSettings& timing = settings().ForFormat(c.format);
        Trace t;
        net->Present(ad, Handlers(t));
        RunUntil([&] { return t.count("hidden") > 0; }, 30);
        const char* name = c.mode == HeadlessClose::Watch ? "watch" : "early";
        ASSERT_EQ(t.count("hidden"), 1) << name << " " << static_cast<int>(c.format);
        EXPECT_EQ(t.count("displayed"), 1);
        // Only a rewarded advert watched to its end pays out; closing early or showing another
        // format does not.
        EXPECT_EQ(t.count("rewarded"), c.reward ? 1 : 0) << name;
        const double shown = t.timeOf("displayed");
        const double expected =
            c.mode == HeadlessClose::Watch ? timing.countdownSeconds : timing.closeAfterSeconds;
        // The advert may close up to one frame off the exact moment, since time moves only in
        // whole frames.
        EXPECT_NEAR(t.timeOf("hidden") - shown, expected, kFrame + 1e-6) << name;
        if (c.reward) {
            EXPECT_LE(t.timeOf("rewarded"), t.timeOf("hidden"));
        }
        EXPECT_FALSE(net->IsPresenting());
        Run(0.1);
        EXPECT_EQ(t.calls.back(), "hidden") << "nothing after hidden";
    }
}

TEST_F(LocalAdNetworkTest, TheCloseButtonAppearsWhenTheCountdownAllowsIt) {
    // Manual stops the advert closing by itself, so each close here comes from a click.
    settings().headlessClose = HeadlessClose::Manual;
    ServedAd ad = Filled(AdFormat::Rewarded);
    Trace t;
    net->Present(ad, Handlers(t));
    Run(0.1);
    const std::string close = "FullScreen/Rewarded/ButtonClose";
    // Only 0.1 s of the 2 s before closing is allowed has passed. The action button beside it
    // already works.
    EXPECT_FALSE(Click(close)) << "hidden before closeAfterSeconds";
    EXPECT_TRUE(Click("FullScreen/Rewarded/ButtonAction"));
    EXPECT_EQ(t.count("clicked"), 1);
    // Brings the advert to about 2.1 s: past the 2 s close time but well short of the 6 s
    // countdown.
    Run(settings().rewarded.closeAfterSeconds);
    // Closing before the countdown ends forfeits the reward.
    EXPECT_TRUE(Click(close));
    Run(0.1);
    EXPECT_EQ(t.count("hidden"), 1);
    EXPECT_EQ(t.count("rewarded"), 0);
    EXPECT_EQ(engine::UiTree::FindByPath("FullScreen/Rewarded"), nullptr);

    // Watched to the end, the reward comes first and the advert waits to be closed.
    Trace w;
    net->Present(Filled(AdFormat::Rewarded), Handlers(w));
    // Steps 7 s, one past the countdown, to show that the reward is given once and that the advert
    // does not hide itself.
    Run(settings().rewarded.countdownSeconds + 1);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"displayed", "rewarded"}));
    EXPECT_TRUE(net->IsPresenting());
    EXPECT_TRUE(Click(close));
    // No frame is stepped after the click, so the hidden call has to come from within it.
    EXPECT_EQ(w.calls.back(), "hidden");
}

TEST_F(LocalAdNetworkTest, TheCountdownShowsTheSecondsLeft) {
    settings().headlessClose = HeadlessClose::Manual;
    Trace t;
    net->Present(Filled(AdFormat::Interstitial), Handlers(t));
    Run(0.1);
    // The components are kept across later steps, which works because Manual keeps the advert and
    // its nodes up.
    auto* seconds = engine::UiTree::FindByPath("FullScreen/Interstitial/Timer/Seconds")
                        ->GetComponent<engine::Text>();
    auto* progress = engine::UiTree::FindByPath("FullScreen/Interstitial/ProgressTrack/Fill")
                         ->GetComponent<engine::Image>();
    // Seconds left are rounded up: after 0.1 s, 2.9 remain and show as 3; one second later 1.9
    // remain and show as 2.
    EXPECT_EQ(seconds->text, "<b>3</b>");
    const float early = progress->fillAmount();
    Run(1.0);
    EXPECT_EQ(seconds->text, "<b>2</b>");
    EXPECT_GT(progress->fillAmount(), early);
    Run(2.0);
    // At about 3.1 s the 3 s countdown is over: the timer is switched off and the bar is full.
    EXPECT_FALSE(engine::UiTree::FindByPath("FullScreen/Interstitial/Timer")->activeSelf());
    EXPECT_NEAR(progress->fillAmount(), 1.0f, 1e-6f);
}

TEST_F(LocalAdNetworkTest, AnAdvertCoversTheGameAndSurvivesASceneLoad) {
    engine.scenes().Register(0, "game", [](engine::Scene&) {
        engine::Node* canvas = engine::Node::Create("GameCanvas");
        canvas->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
            c.referenceResolution = {1280, 720};
            c.sortOrder = 100;
        });
        engine::Node* button = engine::Node::Create("Play", canvas);
        auto* rt = button->AddComponent<engine::RectTransform>();
        rt->Stretch();
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
    });
    engine.scenes().LoadScene(0);
    Run(0.1);
    const glm::vec2 centre{640, 360};
    auto* events = engine::EventSystem::Instance();
    EXPECT_EQ(events->RaycastTop(centre)->name(), "Play");

    settings().headlessClose = HeadlessClose::Manual;
    Trace t;
    net->Present(Filled(AdFormat::Interstitial), Handlers(t));
    Run(0.1);
    engine::Node* top = events->RaycastTop(centre);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsChildOf(AdCanvas::Instance()->node())) << top->name();

    engine.scenes().LoadScene(0);
    Run(0.1);
    EXPECT_TRUE(net->IsPresenting());
    Run(settings().interstitial.closeAfterSeconds);
    EXPECT_TRUE(Click("FullScreen/Interstitial/ButtonClose"));
    Run(0.1);
    EXPECT_EQ(events->RaycastTop(centre)->name(), "Play");
}

// ---------------------------------------------------------------- banners

TEST_F(LocalAdNetworkTest, ABannerSitsAtTheBottomCentreAndEarnsWhileShown) {
    ServedAd ad = Filled(AdFormat::Banner);
    std::vector<double> impressions;
    int clicks = 0, returns = 0;
    LocalAdNetwork::BannerHandlers h;
    h.impression = [&](const ServedAd& shown) {
        impressions.push_back(now());
        EXPECT_GE(shown.revenueUsd, settings().banner.revenueMinUsd);
        EXPECT_LE(shown.revenueUsd, settings().banner.revenueMaxUsd);
    };
    h.clicked = [&] { ++clicks; };
    h.returned = [&] { ++returns; };
    auto id = net->AttachBanner(ad, h);
    Run(0.1);
    EXPECT_EQ(net->visibleBanner(), nullptr);
    EXPECT_TRUE(impressions.empty());

    net->SetBannerVisible(id, true);
    BannerStrip* strip = net->visibleBanner();
    ASSERT_NE(strip, nullptr);
    AdCanvas::Instance()->GetComponent<engine::Canvas>()->Layout();
    engine::Rect r = strip->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_NEAR(r.center().x, 640, 0.5f);
    EXPECT_NEAR(r.min.y, 0, 0.5f);
    EXPECT_EQ(impressions.size(), 1u);

    Run(settings().bannerRefreshSeconds * 2 + 0.1);
    EXPECT_EQ(impressions.size(), 3u);
    EXPECT_NEAR(impressions[2] - impressions[1], settings().bannerRefreshSeconds, kFrame);

    EXPECT_TRUE(Click("Banner/Banner"));
    EXPECT_EQ(clicks, 1);
    Run(0.6);
    EXPECT_EQ(returns, 1);

    net->SetBannerVisible(id, false);
    EXPECT_EQ(net->visibleBanner(), nullptr);
    Run(settings().bannerRefreshSeconds * 2);
    EXPECT_EQ(impressions.size(), 3u) << "a hidden banner earns nothing";
    net->SetBannerVisible(id, true);
    EXPECT_EQ(impressions.size(), 4u);
    net->RemoveBanner(id);
    Run(0.1);
    EXPECT_EQ(net->visibleBanner(), nullptr);
    EXPECT_EQ(engine::UiTree::FindByPath("Banner/Banner"), nullptr);
}

}  // namespace
}  // namespace services::test
