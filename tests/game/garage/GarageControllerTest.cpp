#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/garage/GarageUIController.h"
#include "game/level/LoadingManager.h"
#include "game/profile/CarCatalogue.h"
#include "game/profile/CarInfoData.h"
#include "tests/game/garage/GarageFixture.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"

namespace garagetest {
namespace {

using game::CarUIFrame;
using game::GarageController;
using game::LoadingManager;

class GarageTest : public GarageFixture {};

TEST_F(GarageTest, StartsShowingTheProfilesCarWithOwnedCarsUnlocked) {
    profile().currentCarSelected = 3;
    profile().carData.AddCar("car_1");
    Open();
    GarageController* g = garage();
    const std::size_t count = game::CarCatalogue::Cars().size();
    ASSERT_EQ(g->listCars.size(), count);
    ASSERT_EQ(g->listCarUIFrames.size(), count);
    // The backup entry comes after the cars and is no car entry.
    EXPECT_EQ(g->tfCarUI->childCount(), count + 1);
    EXPECT_EQ(g->tfCarUI->GetChild(count)->GetComponent<CarUIFrame>(), nullptr);
    for (int i = 0; i < static_cast<int>(count); ++i) {
        EXPECT_EQ(g->listCars[i]->activeSelf(), i == 3) << i;
        EXPECT_EQ(entry(i)->index, i);
        EXPECT_EQ(entry(i)->node()->name(), entry(i)->id);
    }
    EXPECT_EQ(g->currentCarSelected.get(), entry(3));
    EXPECT_EQ(GarageController::Instance(), g);
    EXPECT_NE(game::GarageUIController::Instance(), nullptr);
    EXPECT_FALSE(entry(0)->isLock);
    EXPECT_FALSE(entry(IndexOf("car_1"))->isLock);
    EXPECT_TRUE(entry(IndexOf("car_2"))->isLock);
    EXPECT_TRUE(entry(IndexOf("car_2"))->lockObject->activeSelf());
    EXPECT_FALSE(entry(0)->lockObject->activeSelf());
    EXPECT_EQ(entry(IndexOf("car_2"))->imgCarFrame->material, entry(0)->grayScaleMaterial);
    EXPECT_EQ(entry(0)->imgCarFrame->material, nullptr);
    // Entries stand one pitch apart.
    float x0 = entry(0)->node()->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    float x5 = entry(5)->node()->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    EXPECT_FLOAT_EQ(x5 - x0, 5 * GarageController::kEntryPitch);
}

// Valid indices run from 0 to 15, so 99 would read past the end of the list if start-up used it
// unchecked. The profile is set before Open() because that is when the index is read.
TEST_F(GarageTest, ABrokenSelectedCarIndexFallsBackToTheFirstCar) {
    profile().currentCarSelected = 99;
    Open();
    EXPECT_EQ(garage()->currentCarSelected.get(), entry(0));
    EXPECT_TRUE(garage()->listCars[0]->activeSelf());
}

TEST_F(GarageTest, ShowSelectedCarShowsOneCarItsRatingsAndEmphasisesItsEntry) {
    Open();
    GarageController* g = garage();
    const int id = IndexOf("Assyri");
    g->ShowSelectedCar(id);
    const int count = static_cast<int>(g->listCarUIFrames.size());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(g->listCars[i]->activeSelf(), i == id) << i;
        EXPECT_EQ(entry(i)->imageBG->node()->activeSelf(), i == id) << i;
        EXPECT_FLOAT_EQ(entry(i)->transform().localScale().x, i == id ? 1.15f : 1.0f) << i;
        EXPECT_FLOAT_EQ(entry(i)->imgCarFrame->transform().localScale().x, i == id ? 1.1f : 1.0f);
    }
    const auto* info = g->listCars[id]->GetComponent<game::CarInfoData>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(g->textCarName->text, "Assyri");
    EXPECT_EQ(g->textSpeed->text, std::to_string(info->speed));
    EXPECT_EQ(g->textDrift->text, std::to_string(info->drift));
    EXPECT_FLOAT_EQ(g->fillSpeed->fillAmount(), info->speed / 100.0f);
    EXPECT_FLOAT_EQ(g->fillBrake->fillAmount(), info->brake / 100.0f);

    // An index outside the list changes nothing.
    g->ShowSelectedCar(count);
    g->ShowSelectedCar(-1);
    EXPECT_EQ(g->currentCarSelected.get(), entry(id));
    EXPECT_TRUE(g->listCars[id]->activeSelf());
}

TEST_F(GarageTest, PressingAnEntryShowsItsCar) {
    Open();
    entry(7)->button->onClick.Raise();
    EXPECT_EQ(garage()->currentCarSelected.get(), entry(7));
    EXPECT_TRUE(garage()->listCars[7]->activeSelf());
}

TEST_F(GarageTest, TheListScrollsToBringEntryIdMinusTwoLeftAndStopsAtTheEnd) {
    Open();
    // The left edge stops at the fifth entry from the end, so the last five fill the view.
    const int last = static_cast<int>(garage()->listCarUIFrames.size()) - 1;
    const float end = -(last - 4) * 296.0f;
    struct Case {
        int id;
        float x;
    } cases[] = {
        {0, 0},
        {1, 0},
        {2, 0},
        {3, -296},
        {6, -4 * 296},
        // One entry short of the stop, then at it.
        {last - 3, -(last - 5) * 296.0f},
        {last - 2, end},
        {last - 1, end},
        {last, end},
    };
    auto* list = garage()->tfCarUI->GetComponent<engine::RectTransform>();
    for (const Case& c : cases) {
        garage()->ShowSelectedCar(c.id);
        Run(0.35);
        EXPECT_NEAR(list->anchoredPosition().x, c.x, 0.01f) << c.id;
        EXPECT_NEAR(list->anchoredPosition().y, 0, 0.01f) << c.id;
    }
}

TEST_F(GarageTest, UnlockButtonsFollowThePricesAndOnlyTheFirstApplyingLabelIsWritten) {
    Open();
    GarageController* g = garage();
    profile().adsData.AddRewardedAdsCount("car_2", 1);
    struct Case {
        int cash, diamond, ads;
        const char* cashLabel;
        const char* diamondLabel;
        const char* adsLabel;
    } cases[] = {
        // Ads only: the stored progress of the car on display.
        {0, 0, 3, "-", "-", "1/3"},
        {7000, 0, 0, "7,000", "-", "-"},
        // Cash and diamonds: both buttons, only the cash label.
        {500, 40, 0, "500", "-", "-"},
        {0, 150, 0, "-", "150", "-"},
        {0, 50, 4, "-", "-", "1/4"},
        {900, 0, 2, "900", "-", "-"},
    };
    const int id = IndexOf("car_2");
    for (const Case& c : cases) {
        CarUIFrame* e = entry(id);
        e->costCash = c.cash;
        e->costDiamond = c.diamond;
        e->costAds = c.ads;
        for (auto* b :
             {&g->buttonUnlockCarCash, &g->buttonUnlockCarDiamond, &g->buttonUnlockCarAds})
            (*b)->GetChild(0)->GetComponent<engine::Text>()->text = "-";
        g->ShowSelectedCar(id);
        const std::string what =
            std::to_string(c.cash) + "/" + std::to_string(c.diamond) + "/" + std::to_string(c.ads);
        EXPECT_EQ(Shown(g->buttonUnlockCarCash), c.cash > 0) << what;
        EXPECT_EQ(Shown(g->buttonUnlockCarDiamond), c.diamond > 0) << what;
        EXPECT_EQ(Shown(g->buttonUnlockCarAds), c.ads > 0) << what;
        EXPECT_FALSE(Shown(g->buttonReady)) << what;
        EXPECT_FALSE(Shown(g->buttonPlay)) << what;
        EXPECT_EQ(Label(g->buttonUnlockCarCash), c.cashLabel) << what;
        EXPECT_EQ(Label(g->buttonUnlockCarDiamond), c.diamondLabel) << what;
        EXPECT_EQ(Label(g->buttonUnlockCarAds), c.adsLabel) << what;
    }
    // A car never watched shows 0/n.
    g->ShowSelectedCar(IndexOf("car_4"));
    EXPECT_EQ(Label(g->buttonUnlockCarAds), "0/3");
    EXPECT_FALSE(Shown(g->buttonUnlockCarCash));
}

TEST_F(GarageTest, AnOwnedCarShowsReadyFromHomeAndPlayFromALevelEntry) {
    Open();
    for (bool fromHome : {true, false}) {
        LoadingManager::isInGarageHome = fromHome;
        // Showing a locked car first brings up unlock buttons, so the checks below prove that
        // selecting the owned car hides them again.
        garage()->ShowSelectedCar(IndexOf("car_2"));  // locked: unlock buttons
        garage()->ShowSelectedCar(0);
        EXPECT_EQ(Shown(garage()->buttonReady), fromHome);
        EXPECT_EQ(Shown(garage()->buttonPlay), !fromHome);
        EXPECT_FALSE(Shown(garage()->buttonUnlockCarCash));
        EXPECT_FALSE(Shown(garage()->buttonUnlockCarAds));
        EXPECT_FALSE(Shown(garage()->buttonUnlockCarDiamond));
    }
}

struct PayCase {
    int currency;  // 0 cash, 1 diamonds
    int shortBy;   // how much less than the price the player holds
    bool fromHome;
    const char* car;
    const char* clickButton;  // the expected click event's button, or null
};

class GaragePayTest : public GarageFixture, public ::testing::WithParamInterface<PayCase> {};

TEST_P(GaragePayTest, PaysTheExactPriceOrOpensTheOfferAndChargesNothing) {
    const PayCase c = GetParam();
    profile().currentTrackSelected = 4;
    profile().currentCarSelected = 0;
    Open();
    // Done before the purchase, because the checks at the end compare the complete list of
    // matching events.
    WaitForAnalytics();
    LoadingManager::isInGarageHome = c.fromHome;
    const int id = IndexOf(c.car);
    garage()->ShowSelectedCar(id);
    CarUIFrame* e = entry(id);
    const int price = c.currency == 0 ? e->costCash : e->costDiamond;
    ASSERT_GT(price, 0);
    // A reference into the profile, not a copy: setting it fills the player's wallet, and reading
    // it after the purchase shows what is left.
    int& wallet = c.currency == 0 ? profile().cash : profile().diamond;
    wallet = price - c.shortBy;
    // Paying in cash adds 7 diamonds beforehand, so a charge taken from the wrong currency would
    // show up as a change from a balance that is not zero.
    profile().diamond += c.currency == 0 ? 7 : 0;  // the other currency is left alone
    const int otherBefore = c.currency == 0 ? profile().diamond : profile().cash;

    garage()->OnClickUnlockCar(c.currency);

    const bool paid = c.shortBy == 0;
    // An exact payment must leave 0, which also proves that holding just the price is enough. One
    // short must leave price - 1, so a refused purchase takes nothing.
    EXPECT_EQ(wallet, paid ? 0 : price - c.shortBy);
    EXPECT_EQ(c.currency == 0 ? profile().diamond : profile().cash, otherBefore);
    const auto& owned = profile().carData.carIds;
    EXPECT_EQ(std::count(owned.begin(), owned.end(), c.car), paid ? 1 : 0);
    EXPECT_EQ(e->isLock, !paid);
    EXPECT_EQ(e->lockObject->activeSelf(), !paid);
    // Each currency has its own answer to a short wallet: cash opens the offer popup and diamonds
    // open the shop. After a paid unlock neither may be open.
    EXPECT_EQ(menu->popupOfferCash->activeSelf(), !paid && c.currency == 0);
    EXPECT_EQ(menu->popupShop->node()->activeSelf(), !paid && c.currency == 1);
    if (paid) {
        EXPECT_EQ(profile().carData.currentCarShownIndex, id);
        EXPECT_EQ(profile().currentCarSelected, 0) << "only Ready or Play choose the car";
        EXPECT_EQ(Shown(garage()->buttonReady), c.fromHome);
        EXPECT_EQ(Shown(garage()->buttonPlay), !c.fromHome);
        EXPECT_FALSE(Shown(garage()->buttonUnlockCarCash));
        EXPECT_FALSE(Shown(garage()->buttonUnlockCarDiamond));
        EXPECT_EQ(c.currency == 0 ? menu->textCash->text : menu->textDiamond->text, "0");
        const std::string where = c.fromHome ? "_garage" : "_play";
        const std::string currency = c.currency == 0 ? "cash" : "diamond";
        // The two events count levels differently. The click event counts from 1, so track index 4
        // is logged as level=5, while the unlock event further down logs the index itself as
        // level=4. Comparing whole lists also proves that each event was sent exactly once.
        EXPECT_EQ(EventsStartingWith("click_button"),
                  std::vector<std::string>{std::string("click_button button_name=") +
                                           c.clickButton + " level=5 game_mode=Track"});
        EXPECT_EQ(EventsStartingWith("unlock_car"),
                  std::vector<std::string>{"unlock_car_" + currency + where + " car_id=" + c.car +
                                           " level=4"});
    } else {
        EXPECT_TRUE(Shown(c.currency == 0 ? garage()->buttonUnlockCarCash
                                          : garage()->buttonUnlockCarDiamond));
        EXPECT_TRUE(EventsStartingWith("click_button").empty());
        EXPECT_TRUE(EventsStartingWith("unlock_car").empty());
    }
}

// car_3 is sold for cash and Camacho for diamonds. The rows with shortBy 1 carry a null button
// name because a refused purchase logs no click; the name is read only on the paid branch.
INSTANTIATE_TEST_SUITE_P(
    Prices, GaragePayTest,
    ::testing::Values(PayCase{0, 0, true, "car_3", "_unlock_car_cash_garage"},
                      PayCase{0, 0, false, "car_3", "_unlock_car_cash_play"},
                      PayCase{0, 1, true, "car_3", nullptr},
                      PayCase{1, 0, true, "Camacho", "_unlock_car_diamond_garage"},
                      PayCase{1, 0, false, "Camacho", "_unlock_car_diamond_play"},
                      PayCase{1, 1, false, "Camacho", nullptr}),
    [](const ::testing::TestParamInfo<PayCase>& info) {
        const PayCase& c = info.param;
        // GoogleTest needs a unique name of letters, digits and underscores for each case.
        // Currency, shortfall and origin together tell the six rows apart, as in
        // CashOneShortFromHome.
        return std::string(c.currency == 0 ? "Cash" : "Diamond") +
               (c.shortBy ? "OneShort" : "Exact") + (c.fromHome ? "FromHome" : "FromLevel");
    });

// Without the home screen there is no popup to open and no wallet text to refresh, so both the
// refused and the paid path must cope with its absence.
TEST_F(GarageTest, UnlockingWithNoHomeScreenStillWorks) {
    Open(/*withHome=*/false);
    const int id = IndexOf("car_1");
    garage()->ShowSelectedCar(id);
    profile().cash = entry(id)->costCash - 1;
    garage()->OnClickUnlockCar(0);  // short: no offer popup to open, nothing happens
    EXPECT_TRUE(entry(id)->isLock);
    profile().cash = entry(id)->costCash;
    garage()->OnClickUnlockCar(0);
    EXPECT_FALSE(entry(id)->isLock);
    EXPECT_EQ(profile().cash, 0);
}

TEST_F(GarageTest, NoWayThatIsNotOfferedAndNoOwnedCarCanBePaidFor) {
    Open();
    profile().cash = 100000;
    profile().diamond = 1000;
    // car_3 is sold for cash only: diamonds and an unknown way do nothing.
    const int id = IndexOf("car_3");
    // Both wallets are full here, so a refusal can only come from the way of paying: car_3 has no
    // diamond price, and 3 and -1 lie outside the known ways 0 to 2.
    garage()->ShowSelectedCar(id);
    garage()->OnClickUnlockCar(1);
    garage()->OnClickUnlockCar(3);
    garage()->OnClickUnlockCar(-1);
    EXPECT_TRUE(entry(id)->isLock);
    EXPECT_EQ(profile().diamond, 1000);
    // An owned car is not charged again.
    garage()->ShowSelectedCar(0);
    garage()->OnClickUnlockCar(0);
    EXPECT_EQ(profile().cash, 100000);
}

TEST_F(GarageTest, UnlockCarExternalShowsAGiftedCarUnlocked) {
    Open();
    const int gift = IndexOf("Camacho");
    garage()->ShowSelectedCar(gift);
    ASSERT_TRUE(Shown(garage()->buttonUnlockCarDiamond));
    // Ownership goes into the profile first. UnlockCarExternal then brings the entry and, as this
    // car is on display, the buttons into line with it; it takes no payment.
    profile().carData.AddCar("Camacho");  // the daily reward grants it
    garage()->UnlockCarExternal(gift);
    EXPECT_FALSE(entry(gift)->isLock);
    EXPECT_FALSE(entry(gift)->lockObject->activeSelf());
    EXPECT_EQ(entry(gift)->imgCarFrame->material, nullptr);
    EXPECT_FALSE(Shown(garage()->buttonUnlockCarDiamond));
    EXPECT_TRUE(Shown(garage()->buttonPlay));
    garage()->UnlockCarExternal(40);  // out of range: nothing
}

TEST_F(GarageTest, ASaveWithOldModelCodesOwnsThoseCarsInTheGarage) {
    // Earlier versions stored most cars by model code; the load renames them.
    engine::Prefs::SetString(game::UserData::kPrefsKey,
                             R"({"carData":{"carIds":["Uris","C-220","C_070"],)"
                             R"("selectedCarIds":["C_070","C-220"]}})");
    ASSERT_TRUE(game::UserData::Load(true));
    Open();
    for (const auto& e : garage()->listCarUIFrames) {
        const bool owned = e->id == "Uris" || e->id == "car_1" || e->id == "car_14";
        EXPECT_EQ(e->isLock, !owned) << e->id;
        EXPECT_EQ(e->lockObject->activeSelf(), !owned) << e->id;
    }
    LoadingManager::isInGarageHome = true;
    garage()->ShowSelectedCar(IndexOf("car_14"));
    EXPECT_EQ(garage()->textCarName->text, "car_14");
    EXPECT_TRUE(Shown(garage()->buttonReady)) << "an owned car is driven, not bought";
    EXPECT_FALSE(Shown(garage()->buttonUnlockCarCash));
}

TEST_F(GarageTest, UnlockAllCarOwnsEveryCarWithoutRefreshing) {
    Open();
    garage()->UnlockAllCar();
    EXPECT_EQ(profile().carData.carIds.size(), garage()->listCarUIFrames.size());
    EXPECT_TRUE(entry(IndexOf("car_13"))->isLock);
}

TEST_F(GarageTest, CustomizeSwapsThePanelsAndEquipButtonsFollowTheItem) {
    Open();
    GarageController* g = garage();
    g->OnClickCustomize();
    EXPECT_FALSE(Shown(g->goCarInfo));
    EXPECT_FALSE(Shown(g->goScrollCar));
    EXPECT_TRUE(Shown(g->goCustomizeCar));
    g->OnClickCustomizeBack();
    EXPECT_TRUE(Shown(g->goCarInfo));
    EXPECT_TRUE(Shown(g->goScrollCar));
    EXPECT_FALSE(Shown(g->goCustomizeCar));

    // The equipped flag counts only for an unlocked item, so false/true still offers the purchase.
    // In every row exactly one of the three buttons shows.
    struct Case {
        bool unlocked, equipped, purchase, equip, equippedShown;
    } cases[] = {{false, false, true, false, false},
                 {false, true, true, false, false},
                 {true, false, false, true, false},
                 {true, true, false, false, true}};
    for (const Case& c : cases) {
        g->SetButtonEquipItem(c.unlocked, c.equipped);
        EXPECT_EQ(Shown(g->buttonPurchase), c.purchase);
        EXPECT_EQ(Shown(g->buttonEquip), c.equip);
        EXPECT_EQ(Shown(g->buttonEquipped), c.equippedShown);
    }
}

TEST_F(GarageTest, OnlyAnOwnedCarCanBeStyled) {
    Open();
    GarageController* g = garage();
    ASSERT_GE(g->listCarUIFrames.size(), 2u);
    g->ShowSelectedCar(0);  // the car a new profile owns
    EXPECT_TRUE(Shown(g->buttonCustomize));
    g->ShowSelectedCar(1);
    ASSERT_TRUE(g->currentCarSelected->isLock);
    EXPECT_FALSE(Shown(g->buttonCustomize));
    g->OnClickCustomize();  // a press that raced the button going away
    EXPECT_FALSE(Shown(g->goCustomizeCar));
    EXPECT_TRUE(Shown(g->goCarInfo));
    g->UnlockCarExternal(1);
    EXPECT_TRUE(Shown(g->buttonCustomize));
}

/// A loose part as a richer car would carry it: the vehicle package's part component with a
/// joint and a body of its own, and a particle effect beside it.
engine::Node* AddLoosePart(engine::Node* car) {
    engine::Node* part = engine::Node::Create("Spoiler", car);
    part->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) { b.isKinematic = true; });
    part->AddComponent<engine::FixedJoint>();
    part->AddComponent<vehicle::CarDamage>();
    engine::Node* smoke = engine::Node::Create("Smoke", car);
    smoke->AddComponent<engine::ParticleSystem>();
    return part;
}

TEST_F(GarageTest, AfterOneSecondOnlyTheDisplayedCarLosesItsLooseParts) {
    profile().currentCarSelected = 2;
    Open();
    engine::Node* shownCar = garage()->listCars[2].get();
    engine::Node* hiddenCar = garage()->listCars[5].get();
    // The parts are added after Open(), so the clean-up has to find what the car carries by then,
    // not just what it was built with.
    engine::Node* shownPart = AddLoosePart(shownCar);
    engine::Node* hiddenPart = AddLoosePart(hiddenCar);
    auto* body = shownCar->GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->drag, 1);
    EXPECT_FLOAT_EQ(body->angularDrag, 100);

    // The two waits straddle the one-second mark: at 0.8 s nothing may have changed, and at 1.2 s
    // the clean-up must be over. Moving the delay in the controller means moving these times too.
    Run(0.8);
    EXPECT_TRUE(shownPart->GetComponent<vehicle::CarDamage>()->enabled());
    EXPECT_NE(shownPart->GetComponent<engine::FixedJoint>(), nullptr);
    EXPECT_FLOAT_EQ(body->drag, 1);

    Run(0.4);
    EXPECT_FALSE(shownPart->GetComponent<vehicle::CarDamage>()->enabled());
    EXPECT_EQ(shownPart->GetComponent<engine::FixedJoint>(), nullptr);
    EXPECT_EQ(shownPart->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(shownCar->Find("Smoke")->activeSelf());
    // The car itself keeps its body, now settled.
    EXPECT_EQ(shownCar->GetComponent<engine::RigidBody>(), body);
    EXPECT_FLOAT_EQ(body->drag, 100);

    // The car that was not on display kept everything.
    garage()->ShowSelectedCar(5);
    Run(0.1);
    EXPECT_TRUE(hiddenPart->GetComponent<vehicle::CarDamage>()->enabled());
    EXPECT_NE(hiddenPart->GetComponent<engine::FixedJoint>(), nullptr);
    EXPECT_NE(hiddenPart->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(hiddenCar->Find("Smoke")->activeSelf());
}

// No picture folder is set in this test. The capture tests set captureDir before Open() and then
// find the tool, so the folder alone decides whether it is made.
TEST_F(GarageTest, ThePictureToolComesOnlyWithAPictureFolder) {
    Open();
    EXPECT_EQ(engine::FindFirstObjectOfType<game::CaptureCarFrame>(true), nullptr);
}

TEST_F(GarageTest, TheCarModelsStandStillWithTheirEnginesOff) {
    Open();
    for (const auto& car : garage()->listCars) {
        auto* controller = car->GetComponent<vehicle::CarController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_FALSE(controller->engineRunning());
        EXPECT_FALSE(controller->enabled());
        EXPECT_EQ(car->parent(), garage()->tfCar.get());
    }
}

TEST_F(GarageTest, TheThirdOfThreeAdsUnlocksAndTheCountStays) {
    profile().currentTrackSelected = 2;
    Open();
    WaitForAnalytics();
    if (auto* net = services::LocalAdNetwork::Instance()) net->settings().fillRate = 1;
    game::AdManager::Instance();
    Run(4.0);
    LoadingManager::isInGarageHome = false;
    const int id = IndexOf("car_4");
    garage()->ShowSelectedCar(id);
    ASSERT_EQ(entry(id)->costAds, 3);
    for (int watched = 1; watched <= 3; ++watched) {
        garage()->OnClickUnlockCar(2);
        Run(18.0);  // the ad plays to its end (headless: it closes by itself) and pays out
        EXPECT_EQ(profile().adsData.GetRewardedAdsCount("car_4"), watched);
        EXPECT_EQ(entry(id)->isLock, watched < 3) << watched;
        if (watched < 3) {
            EXPECT_EQ(Label(garage()->buttonUnlockCarAds), std::to_string(watched) + "/3");
            EXPECT_TRUE(EventsStartingWith("click_button").empty()) << watched;
            EXPECT_TRUE(EventsStartingWith("unlock_car").empty()) << watched;
        }
    }
    EXPECT_FALSE(Shown(garage()->buttonUnlockCarAds));
    EXPECT_TRUE(Shown(garage()->buttonPlay));
    const auto& owned = profile().carData.carIds;
    EXPECT_NE(std::find(owned.begin(), owned.end(), "car_4"), owned.end());
    EXPECT_EQ(EventsStartingWith("click_button"),
              std::vector<std::string>{
                  "click_button button_name=_unlock_car_ads_play level=3 game_mode=Track"});
    EXPECT_EQ(EventsStartingWith("unlock_car"),
              std::vector<std::string>{"unlock_car_ads_play car_id=car_4 level=2"});
    // The count stays after the unlock, and selecting the car again shows it owned.
    garage()->ShowSelectedCar(0);
    garage()->ShowSelectedCar(id);
    EXPECT_EQ(profile().adsData.GetRewardedAdsCount("car_4"), 3);
    EXPECT_FALSE(Shown(garage()->buttonUnlockCarAds));
}

TEST_F(GarageTest, NoRewardedAdMovesNothing) {
    Open();
    if (auto* net = services::LocalAdNetwork::Instance()) net->settings().fillRate = 0;
    game::AdManager::Instance();
    Run(2.0);
    const int id = IndexOf("car_7");
    garage()->ShowSelectedCar(id);
    garage()->OnClickUnlockCar(2);
    Run(18.0);
    EXPECT_EQ(profile().adsData.GetRewardedAdsCount("car_7"), 0);
    EXPECT_TRUE(entry(id)->isLock);
    EXPECT_EQ(Label(garage()->buttonUnlockCarAds), "0/5");
}

}  // namespace
}  // namespace garagetest
