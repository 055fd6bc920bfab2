#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/home/DailyBonusFrame.h"
#include "game/home/DailyRewardPopup.h"
#include "game/home/HomePopups.h"
#include "game/profile/CarCatalogue.h"
#include "game/profile/Utility.h"
#include "game/ui/BaseUIController.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "tests/game/home/HomePopupFixture.h"

namespace game::test {
namespace {

// Paths start below the canvas. Click fails the test when a button is hidden or not pressable, so
// a press also checks that the button was offered.
constexpr const char* kClaim = "PopupDailyReward/Panel/ButtonClaim";
constexpr const char* kX2 = "PopupDailyReward/Panel/ButtonX2";
constexpr const char* kClose = "PopupDailyReward/Panel/ButtonClose";

struct DayReward {
    int day;
    int cash;
    int diamond;
    const char* car;  // "" when the day gives none
};
constexpr DayReward kSchedule[] = {
    {1, 1000, 0, ""},  {2, 0, 50, ""},  {3, 5000, 0, ""},      {4, 0, 100, "Camacho"},
    {5, 10000, 0, ""}, {6, 0, 150, ""}, {7, 0, 250, "Assyri"},
};

class DailyRewardTest : public HomePopupGame {
public:
    // With `ready` false the game starts without waiting for ads to load, for the tests that need
    // none to show.
    void Build(bool ready = true) {
        Begin(ready);
        popup = BuildDailyRewardPopup(canvas);
        marker = engine::Node::Create("Marker", canvas);
        // A bare node takes the place of the home screen's warning sign, so its active state tells
        // whether the popup still sees a claim waiting.
        popup->dailyRewardButtonWarningObject = marker;
        popup->OnHide = [this] { ++hides; };
    }
    /// The profile as it is when `day` is the next claim on a new calendar day.
    void NextClaimIs(int day) {
        // The index is zero-based and names the last day claimed, with -1 for none. For day 4 it
        // is 2, and the claim moves it to 3.
        Profile().tempData.receiveRewardIndex = day - 2;
        // Day 1 has no earlier claim, hence -1. The other days were last claimed on day 99 of the
        // year, so a claim is due on day 100.
        Profile().tempData.dailyRewardLastDay = day == 1 ? -1 : kToday - 1;
    }
    // Counts copies instead of asking whether the car is owned, so a car given twice shows up as
    // 2.
    int Owned(const std::string& car) {
        const auto& ids = Profile().carData.carIds;
        return static_cast<int>(std::count(ids.begin(), ids.end(), car));
    }
    // Tiles are zero-based: day 1 is tile 0 and day 7 is tile 6.
    bool Checked(int tile) { return popup->frames[tile]->checkObject->activeSelf(); }
    bool Marked(int tile) { return popup->frames[tile]->selectedObject->activeSelf(); }
    float Dim(int tile) { return popup->frames[tile]->checkedAlphaGroup->alpha; }
    // The claim button, the x2 button and its hand must switch together. A mismatch fails here,
    // and the claim button's state speaks for all three.
    bool ClaimButtonsShown() {
        const bool claim = popup->buttonClaim->activeSelf();
        EXPECT_EQ(popup->buttonOffer->activeSelf(), claim);
        EXPECT_EQ(popup->buttonOfferHand->activeSelf(), claim);
        return claim;
    }
    /// Claims with the x2 button and waits for the payout (or for nothing to happen).
    void ClaimDoubled() {
        // The index marks the payout because it moves on each paid claim, while cash stays the
        // same on diamond days. Running out of time is no failure here; the caller's own checks
        // decide.
        const int before = Profile().tempData.receiveRewardIndex;
        Click(kX2);
        RunUntil([&] { return Profile().tempData.receiveRewardIndex != before; }, 30);
    }

    DailyRewardPopup* popup = nullptr;
    engine::Node* marker = nullptr;
    int hides = 0;
};

TEST_F(DailyRewardTest, PaysTheScheduleOnceOrDoubledWithAnAd) {
    bool first = true;
    for (int multiplier : {1, 2}) {
        for (const DayReward& c : kSchedule) {
            // A claim changes the profile, so each case after the first needs a new game. The
            // first one already has it from the fixture.
            if (!first) Restart();
            first = false;
            Build();
            NextClaimIs(c.day);
            popup->Show();
            // Read after Show and before the press, so the differences below are the claim's
            // alone. Day 3 doubled gives 10000 cash; day 7 doubled gives 500 diamonds and still
            // one car.
            const int cash = Profile().cash, diamond = Profile().diamond;
            if (multiplier == 1)
                Click(kClaim);
            else
                ClaimDoubled();
            SCOPED_TRACE("day " + std::to_string(c.day) + " x" + std::to_string(multiplier));
            EXPECT_EQ(Profile().cash - cash, c.cash * multiplier);
            EXPECT_EQ(Profile().diamond - diamond, c.diamond * multiplier);
            if (*c.car) {
                EXPECT_EQ(Owned(c.car), 1);
            }
            EXPECT_EQ(Profile().tempData.receiveRewardIndex, c.day - 1);
            EXPECT_EQ(Profile().tempData.dailyRewardLastDay, kToday);
            EXPECT_FALSE(Profile().tempData.IsDailyRewardAvailable());
        }
    }
}

TEST_F(DailyRewardTest, CarDaysGiveTheirCarOnceWhateverTheClaim) {
    Build();
    NextClaimIs(4);
    ASSERT_EQ(Owned("Camacho"), 0);
    popup->Show();
    ClaimDoubled();
    EXPECT_EQ(Owned("Camacho"), 1) << "the car is never doubled";
    EXPECT_EQ(popup->carIndex, DailyRewardPopup::kCarIndexDay4);

    // A profile that owns the seventh day's car already keeps one copy of it.
    Profile().carData.AddCar("Assyri");
    // The first claim marked today as claimed. This sets the last claim back to yesterday, so a
    // second claim can follow without a restart.
    NextClaimIs(7);
    popup->Show();
    Click(kClaim);
    EXPECT_EQ(Owned("Assyri"), 1);
    EXPECT_EQ(popup->carIndex, DailyRewardPopup::kCarIndexDay7);
}

// The popup names a car and separately sets its garage index. Reordering the catalogue without
// changing the popup's constants would make the two disagree, which this catches.
TEST_F(DailyRewardTest, CarDaysNameTheirCarsGaragePlaces) {
    Build();
    int cash = 0, diamond = 0;
    std::string car;
    for (int day : {4, 7}) {
        popup->GetRewards(day, cash, diamond, car);
        EXPECT_EQ(CarCatalogue::IndexOf(car), popup->carIndex) << car;
    }
}

TEST_F(DailyRewardTest, DaysOutsideTheScheduleGiveNothing) {
    Build();
    for (int day : {-1, 0, 8, 100}) {
        // The outputs start with other values, so the zeros prove that GetRewards clears them on
        // an unknown day instead of leaving them as they were.
        int cash = 7, diamond = 7;
        std::string car = "x";
        popup->carIndex = 3;
        popup->GetRewards(day, cash, diamond, car);
        EXPECT_EQ(cash, 0) << day;
        EXPECT_EQ(diamond, 0) << day;
        EXPECT_TRUE(car.empty()) << day;
        EXPECT_EQ(popup->carIndex, 3) << "left alone on day " << day;
    }
}

TEST_F(DailyRewardTest, ReopenedOnTheDayOfAClaimShowsItTickedAndNothingToClaim) {
    Build();
    popup->Show();
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Checked(0));
    EXPECT_TRUE(ClaimButtonsShown());
    Click(kClaim);
    EXPECT_FALSE(marker->activeSelf()) << "no claim waits any more";
    // A claim closes the popup by itself. Waiting for the node to go inactive makes the next Show
    // a true reopening.
    RunUntil([&] { return !popup->node()->activeSelf(); }, 20);
    ASSERT_FALSE(popup->node()->activeSelf());

    popup->Show();
    EXPECT_TRUE(Checked(0));
    EXPECT_FLOAT_EQ(Dim(0), DailyBonusFrame::kClaimedAlpha);
    for (int tile = 1; tile < DailyRewardPopup::kDays; ++tile) {
        EXPECT_FALSE(Checked(tile)) << tile;
        EXPECT_FLOAT_EQ(Dim(tile), 1) << tile;
    }
    // The day just claimed is ticked but not marked, and tomorrow's tile is not marked early
    // either.
    for (int tile = 0; tile < DailyRewardPopup::kDays; ++tile) EXPECT_FALSE(Marked(tile)) << tile;
    EXPECT_FALSE(ClaimButtonsShown());
}

TEST_F(DailyRewardTest, AfterSevenClaimsItShowsSevenTicksAndNoButtonsEvenOnANewDay) {
    Build();
    NextClaimIs(7);
    popup->Show();
    EXPECT_TRUE(Marked(6));
    Click(kClaim);
    // The next calendar day: the profile says a claim is due, the schedule is over.
    Profile().tempData.todayDayOfYear = kToday + 1;
    ASSERT_TRUE(Profile().tempData.IsDailyRewardAvailable());
    RunUntil([&] { return !popup->node()->activeSelf(); }, 20);
    popup->Show();
    for (int tile = 0; tile < DailyRewardPopup::kDays; ++tile) {
        EXPECT_TRUE(Checked(tile)) << tile;
        EXPECT_FALSE(Marked(tile)) << tile;
    }
    EXPECT_FALSE(ClaimButtonsShown());
    const int cash = Profile().cash, diamond = Profile().diamond;
    // Called directly because the buttons are hidden. The index must stay at 6, the zero-based
    // seventh day, and pay nothing.
    popup->ReceiveReward(1);
    EXPECT_EQ(Profile().tempData.receiveRewardIndex, 6) << "nothing past the seventh day";
    EXPECT_EQ(Profile().cash, cash);
    EXPECT_EQ(Profile().diamond, diamond);
}

TEST_F(DailyRewardTest, TheX2LabelShowsTheDoubledCurrencyOfTheNextDay) {
    Build();
    for (const DayReward& c : kSchedule) {
        NextClaimIs(c.day);
        popup->Show();
        engine::Node* cash = popup->buttonOffer->GetChild(2);
        engine::Node* diamond = popup->buttonOffer->GetChild(3);
        const bool cashDay = c.cash > 0;
        EXPECT_EQ(cash->activeSelf(), cashDay) << c.day;
        EXPECT_EQ(diamond->activeSelf(), !cashDay) << c.day;
        engine::Node* shown = cashDay ? cash : diamond;
        EXPECT_EQ(shown->GetChild(0)->GetComponent<engine::Text>()->text,
                  Utility::Grouped(2LL * (cashDay ? c.cash : c.diamond)))
            << c.day;
        Run(0.1);
    }
}

TEST_F(DailyRewardTest, X2WithoutAReadyAdGrantsNothingAndThePlainClaimStillWorks) {
    // Has to come before Build, since starting the game already asks for ads.
    net->settings().fillRate = 0;
    Build(false);
    Run(3);
    ASSERT_FALSE(RewardedReady());
    popup->Show();
    const int cash = Profile().cash;
    Click(kX2);
    Run(5);
    EXPECT_EQ(toasts, std::vector<std::string>{"No Ads Available"});
    EXPECT_EQ(Profile().cash, cash);
    // Still -1: a failed x2 press must not use up the day, or the plain claim below would have
    // nothing to pay.
    EXPECT_EQ(Profile().tempData.receiveRewardIndex, -1);
    EXPECT_TRUE(popup->node()->activeSelf());
    EXPECT_TRUE(ClaimButtonsShown());
    Click(kClaim);
    EXPECT_EQ(Profile().cash, cash + 1000);
}

TEST_F(DailyRewardTest, ClosingClosesAtOnceWhenNoInterstitialShows) {
    Build(false);  // the first pacing wait keeps interstitials away
    ASSERT_FALSE(ads()->doneAdsInterval);
    popup->Show();
    // Longer than the tiles' entrance, which ends at about 0.95 s.
    Run(1.2);
    Click(kClose);
    EXPECT_EQ(hides, 1) << "closing starts in the same call";
    EXPECT_TRUE(marker->activeSelf()) << "the claim still waits";
    Run(0.5);
    EXPECT_FALSE(popup->node()->activeSelf());
    EXPECT_TRUE(EventsStartingWith("ad_status").empty());
}

// Touches are held back only while the popup is on its way out: once it has faded away the
// home screen under it takes them again, well before the block's full time.
TEST_F(DailyRewardTest, TheHomeScreenTakesTouchesAgainOnceThePopupHasFaded) {
    Build(false);
    ASSERT_NE(popup->blocker.get(), nullptr);
    popup->Show();
    Run(1.2);
    ASSERT_FALSE(popup->blocker->activeSelf()) << "the entrance is over";
    Click(kClose);
    Run(0.1);
    EXPECT_TRUE(popup->node()->activeSelf()) << "fading";
    EXPECT_TRUE(popup->blocker->activeSelf()) << "no touches through a fading popup";
    RunUntil([&] { return !popup->node()->activeSelf(); }, 2);
    EXPECT_FALSE(popup->blocker->activeSelf()) << "the popup is gone: touches pass";

    // A block another panel started meanwhile keeps the blocker up.
    popup->Show();
    Run(1.2);
    Click(kClose);
    Run(0.1);
    auto* other = engine::Node::Create("Other", canvas)->AddComponent<BaseUIController>();
    other->blocker = popup->blocker;
    other->Block(1.0f);
    RunUntil([&] { return !popup->node()->activeSelf(); }, 2);
    EXPECT_TRUE(popup->blocker->activeSelf());
    Run(1.0);
    EXPECT_FALSE(popup->blocker->activeSelf());
}

TEST_F(DailyRewardTest, ClosingWaitsForTheInterstitialItAsksFor) {
    Build();
    popup->Show();
    Run(1.2);
    Click(kClose);
    // The opposite of the case without an ad: the hide callback and the fade are held back until
    // the interstitial is done.
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(popup->node()->activeSelf());
    RunUntil([&] { return !popup->node()->activeSelf(); }, 30);
    EXPECT_FALSE(popup->node()->activeSelf());
    EXPECT_EQ(hides, 1);
    const auto events = EventsStartingWith("ad_status action_name=_force_ads");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("status_Ad_position=exit_dailybonus"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("status_result=_succeed"), std::string::npos) << events[0];
    // The popup can be used again afterwards: its fade left it touchable.
    popup->Show();
    Run(1.2);
    EXPECT_TRUE(popup->fadeOutAnimation->alphaGroup->interactable);
    EXPECT_FLOAT_EQ(popup->fadeOutAnimation->alphaGroup->alpha, 1);
}

TEST_F(DailyRewardTest, TilesComeBackToTheirPlacesAfterAnInterruptedEntrance) {
    Build();
    std::vector<glm::vec2> places;
    // Recorded before the first Show, because the entrance moves the tiles.
    for (auto& f : popup->frames) places.push_back(f->uiRect->anchoredPosition());
    popup->Show();
    EXPECT_FLOAT_EQ(popup->frames[0]->alphaGroup->alpha, 0);
    Run(0.35);  // the first tiles are moving
    // Shown again in mid-move. Tiles that took their current position as their resting place would
    // end up shifted.
    popup->Show();
    // The last tile starts 0.25 + 6 * 0.05 s after the show and takes 0.4 s.
    Run(1.0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        auto* f = popup->frames[i].get();
        EXPECT_NEAR(f->uiRect->anchoredPosition().x, places[i].x, 1e-3) << i;
        EXPECT_NEAR(f->uiRect->anchoredPosition().y, places[i].y, 1e-3) << i;
        EXPECT_NEAR(f->node()->transform().localScale().x, 1, 1e-4) << i;
        EXPECT_FLOAT_EQ(f->alphaGroup->alpha, 1) << i;
    }
}

}  // namespace
}  // namespace game::test
