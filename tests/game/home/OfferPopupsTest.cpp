#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/home/CarOfferPopup.h"
#include "game/home/HomePopups.h"
#include "game/home/PopupOfferCash.h"
#include "game/home/RateGamePopup.h"
#include "game/home/ShopUIController.h"
#include "tests/game/home/HomePopupFixture.h"

namespace game::test {
namespace {

class OfferTest : public HomePopupGame {};

// The shop's free reward and the cash offer pay only when a rewarded ad is watched to its end.
TEST_F(OfferTest, FreeCurrencyPaysOnAnEarnedRewardOnly) {
    struct Case {
        const char* name;
        std::function<void(engine::Node*)> build;
        std::function<void(engine::Node*)> open;
        const char* button;
        int UserData::*field;
        int amount;
    };
    const Case cases[] = {
        {"shop", [](engine::Node* c) { BuildShop(c); },
         [](engine::Node* c) { c->Find("PopupShop")->GetComponent<ShopUIController>()->Show(); },
         "PopupShop/Panel/View/Content/CardFreeReward/ButtonGet", &UserData::diamond,
         ShopUIController::kFreeRewardDiamonds},
        {"cash offer", [](engine::Node* c) { BuildOfferCash(c); },
         [](engine::Node* c) { c->Find("PopupOfferCash")->SetActive(true); },
         "PopupOfferCash/Dialog/ButtonGetCash", &UserData::cash, PopupOfferCash::kOfferCash},
    };
    bool first = true;
    for (const Case& c : cases) {
        for (bool adReady : {true, false}) {
            if (!first) Restart();
            first = false;
            SCOPED_TRACE(std::string(c.name) + (adReady ? " with an ad" : " without an ad"));
            if (!adReady) net->settings().fillRate = 0;
            Begin(adReady);
            c.build(canvas);
            c.open(canvas);
            Run(1.2);
            const int before = Profile().*c.field;
            Click(c.button);
            EXPECT_EQ(Profile().*c.field, before) << "nothing before the ad is watched";
            RunUntil([&] { return Profile().*c.field != before; }, 20);
            Run(1);
            EXPECT_EQ(Profile().*c.field - before, adReady ? c.amount : 0);
            if (!adReady) {
                EXPECT_EQ(toasts, std::vector<std::string>{"No Ads Available"});
            }
        }
    }
}

TEST_F(OfferTest, CashOfferClosesOnceTheAdvertHasPaidAndStaysOpenWithoutOne) {
    for (bool adReady : {true, false}) {
        if (!adReady) Restart();
        SCOPED_TRACE(adReady ? "with an ad" : "without an ad");
        if (!adReady) net->settings().fillRate = 0;
        Begin(adReady);
        engine::Node* popup = BuildOfferCash(canvas);
        EXPECT_FALSE(popup->activeSelf());
        popup->SetActive(true);
        Run(1.2);
        Click("PopupOfferCash/Dialog/ButtonGetCash");
        const int before = Profile().cash;
        EXPECT_TRUE(popup->activeSelf()) << "open while the advert plays";
        RunUntil([&] { return Profile().cash != before; }, 20);
        Run(0.5);
        EXPECT_EQ(popup->activeSelf(), !adReady);
        if (adReady) continue;
        Click("PopupOfferCash/Dialog/ButtonClose");
        EXPECT_FALSE(popup->activeSelf());
    }
}

TEST_F(OfferTest, CarOfferDropsInAndShowsItsCloseButtonAfterItsDelay) {
    Begin();
    CarOfferPopup* offer = BuildCarOffer(canvas);
    // The resting place and the dim colour are read before Show, which hides the dialog and sets
    // the alpha to 0.
    const glm::vec2 place = offer->main->anchoredPosition();
    const glm::vec4 dim = offer->bg->color;
    int closes = 0;
    offer->CloseAction = [&] { ++closes; };

    offer->Show();
    EXPECT_FALSE(offer->closeButton->activeSelf());
    EXPECT_FALSE(offer->main->node()->activeSelf()) << "the dialog waits for its drop";
    EXPECT_FLOAT_EQ(offer->bg->color.a, 0);
    // Stops 0.1 short of the delay. The later 0.2 ends 0.1 past it, so the two checks bracket the
    // moment the button appears.
    Run(CarOfferPopup::kCloseButtonDelay - 0.1);
    EXPECT_TRUE(offer->main->node()->activeSelf());
    EXPECT_NEAR(offer->main->anchoredPosition().y, place.y, 1e-3);
    EXPECT_EQ(offer->bg->color, dim);
    EXPECT_FALSE(offer->closeButton->activeSelf());
    Run(0.2);
    EXPECT_TRUE(offer->closeButton->activeSelf());

    // Shown again part-way: the wait starts over.
    offer->Show();
    // After both waits 3.0 seconds have passed since the first of these two calls but 1.5 since
    // the second, so the button is still hidden. The next 0.8 makes 2.3, past the delay.
    Run(1.5);
    offer->Show();
    Run(1.5);
    EXPECT_FALSE(offer->closeButton->activeSelf());
    Run(0.8);
    ASSERT_TRUE(offer->closeButton->activeSelf());
    Click("PopupCarOffer/Dialog/ButtonClose");
    EXPECT_FALSE(offer->node()->activeSelf());
    // Three calls to Show and one press of the button give one close: showing the popup again does
    // not run the action.
    EXPECT_EQ(closes, 1);
}

TEST_F(OfferTest, RatingPromptButtonsScoreAndSubmit) {
    Begin();
    RateGamePopup* rate = BuildRateGamePopup(canvas);
    EXPECT_FALSE(rate->node()->activeSelf());
    std::vector<std::string> opened;
    // The lambda refers to the local list, so the launcher is removed at the end of the test,
    // before the list is destroyed.
    engine::Platform::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    rate->Show();
    Click("PopupRate/Dialog/Stars/Star3");
    EXPECT_EQ(rate->starScore, 3);
    // Index 3 is the fourth star, the first one beyond a score of 3.
    EXPECT_FALSE(rate->imagesStarGold[3]->node()->activeSelf());
    Click("PopupRate/Dialog/ButtonSubmit");
    EXPECT_FALSE(rate->node()->activeSelf());
    EXPECT_FALSE(Profile().rated);
    rate->Show();
    Click("PopupRate/Dialog/Stars/Star4");
    Click("PopupRate/Dialog/ButtonSubmit");
    EXPECT_TRUE(Profile().rated);
    // Two submits but one launch: the score of 3 opened nothing.
    EXPECT_EQ(opened.size(), 1u);
    engine::Platform::SetUrlLauncher(nullptr);
}

}  // namespace
}  // namespace game::test
