#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/CarVolumeWin.h"
#include "game/level/GameManager.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/UIManager.h"
#include "game/level/ui/UnlockRampModePopup.h"
#include "tests/game/level/ui/HudFixture.h"
#include "vehicle/core/CarController.h"

namespace {

using game::GameMode;
using game::TrackCompleteUIController;
using game::UIManager;
using hudtest::HudFixture;

TEST(RewardTest, CashAndDiamondsByModeAndLevel) {
    // Track pays 500 cash and 5 diamonds times (index + 1), so index 24 gives 12500 and 125. The
    // crash mode starts at 3000 and 30 and adds 500 and 5 per index. In the Track row with scene
    // values, the 100 cash comes on top (1000 + 100) while the 9 diamonds leave the 10 as it is.
    // Mode 7 gets the scene's own amounts.
    struct Case {
        GameMode mode;
        int index, sceneCash, sceneDiamond, cash, diamond;
    } cases[] = {
        {GameMode::Track, 0, 0, 0, 500, 5},       {GameMode::Track, 2, 0, 0, 1500, 15},
        {GameMode::Track, 24, 0, 0, 12500, 125},  {GameMode::Track, 1, 100, 9, 1100, 10},
        {GameMode::FallBreak, 0, 0, 0, 3000, 30}, {GameMode::FallBreak, 1, 0, 0, 3500, 35},
        {GameMode::FallBreak, 3, 0, 0, 4500, 45}, {static_cast<GameMode>(7), 3, 80, 4, 80, 4},
    };
    for (const Case& c : cases) {
        auto r =
            TrackCompleteUIController::ComputeReward(c.mode, c.index, c.sceneCash, c.sceneDiamond);
        EXPECT_EQ(r.cash, c.cash) << static_cast<int>(c.mode) << " " << c.index;
        EXPECT_EQ(r.diamond, c.diamond) << static_cast<int>(c.mode) << " " << c.index;
    }
}

TEST(RewardTest, NextLevelAfterTheLastCrashLevelIsTheSixthTrackLevel) {
    // Indices count from zero: crash index 3 is the fourth level, and Track index 5 is level 6.
    // Track index 24 simply moves on to 25, with no wrap.
    struct Case {
        GameMode mode;
        int index;
        GameMode wantMode;
        int wantIndex;
    } cases[] = {{GameMode::Track, 0, GameMode::Track, 1},
                 {GameMode::Track, 24, GameMode::Track, 25},
                 {GameMode::FallBreak, 2, GameMode::FallBreak, 3},
                 {GameMode::FallBreak, 3, GameMode::Track, 5}};
    for (const Case& c : cases) {
        // AdvanceLevel writes its result into both arguments, so it gets copies.
        GameMode mode = c.mode;
        int index = c.index;
        TrackCompleteUIController::AdvanceLevel(mode, index);
        EXPECT_EQ(mode, c.wantMode) << c.index;
        EXPECT_EQ(index, c.wantIndex) << c.index;
    }
}

class CompleteScreenTest : public HudFixture {
protected:
    // The profile is written before Open, so the scene starts from the chosen mode and level. Open
    // also registers the scenes, so a test calls this once and reloads through LoadScene. The
    // returned popup belongs to the loaded scene; after a reload, fetch it again from UIManager.
    TrackCompleteUIController* ShowWin(GameMode mode, int index) {
        profile().currentModeSelected = mode;
        profile().currentTrackSelected = index;
        Open(Level::HudOnly);
        auto* win = UIManager::Instance()->popupWin.get();
        win->Show();
        Run(2.6);  // every entrance is over; the blocker is gone
        return win;
    }
    // An empty reference gives "?", so a missing label fails a comparison instead of crashing the
    // test.
    std::string Label(const engine::Ref<engine::Text>& t) { return t ? t->text : "?"; }
};

TEST_F(CompleteScreenTest, TheFirstTrackLevelPays500CashAnd5Diamonds) {
    auto* win = ShowWin(GameMode::Track, 0);
    EXPECT_EQ(win->rewardCash, 500);
    EXPECT_EQ(win->rewardDiamond, 5);
    EXPECT_EQ(Label(win->textCashReward), "500");
    EXPECT_EQ(Label(win->textX3Reward), "1,500");
    EXPECT_EQ(Label(win->textDiamondReward), "5");
    EXPECT_FALSE(win->blocker->activeSelf());
    EXPECT_NEAR(win->x3AlphaGroup->alpha, 1.0f, 1e-3);

    const int cash = profile().cash, diamond = profile().diamond;
    Click("PopupWin/ButtonClaim");
    EXPECT_EQ(profile().cash, cash + 500);
    EXPECT_EQ(profile().diamond, diamond + 5);
    Run(1.5);
    EXPECT_TRUE(Shown("PopupWin/LevelButtons/ButtonNextLevel"));
    EXPECT_NEAR(win->claimAlphaGroup->alpha, 0.0f, 1e-3);
    std::string error;
    EXPECT_FALSE(engine::UiTree::ClickPath("PopupWin/ButtonClaim", error))
        << "a claimed reward takes no second press";
    EXPECT_EQ(profile().cash, cash + 500);
}

TEST_F(CompleteScreenTest, TheX3ButtonWobblesUntilTheScreenHides) {
    auto* win = ShowWin(GameMode::Track, 0);
    engine::Node* x3 = win->x3Rect->node();
    EXPECT_TRUE(engine::Tweens::IsTweening(x3));
    Run(1.0);
    // glm::quat takes w first, so (1, 0, 0, 0) means no rotation.
    EXPECT_NE(x3->transform().localRotation(), glm::quat(1, 0, 0, 0));
    win->Hide();
    // Tweens are looked up by target, and the node and its rect are two targets; one left running
    // would go on moving a hidden button.
    EXPECT_FALSE(engine::Tweens::IsTweening(x3));
    EXPECT_FALSE(engine::Tweens::IsTweening(win->x3Rect.get()));
    // Shown again, it starts level: no rotation left over from the last wobble.
    win->Show();
    EXPECT_EQ(x3->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(CompleteScreenTest, ARewardWithoutDiamondsCentresTheCash) {
    auto* win = ShowWin(GameMode::Track, 0);
    glm::vec2 cashAt = win->cashRewardPosition;
    // If the cash sat at x = 0 already, the centring check below would pass without any move.
    ASSERT_NE(cashAt.x, 0.0f);
    win->SetReward(700, 0);
    EXPECT_FALSE(win->diamondReward->node()->activeSelf());
    EXPECT_EQ(win->cashReward->anchoredPosition(), glm::vec2(0, cashAt.y));
    // The cash must return to its stored place, not stay where the previous reward put it.
    win->SetReward(700, 3);
    EXPECT_TRUE(win->diamondReward->node()->activeSelf());
    EXPECT_EQ(win->cashReward->anchoredPosition(), cashAt);
}

TEST_F(CompleteScreenTest, TriplingTheThirdTrackLevelPays4500CashAnd45Diamonds) {
    profile().currentTrackSelected = 2;
    Open(Level::HudOnly);
    WaitForRewardedAd();
    auto* win = UIManager::Instance()->popupWin.get();
    win->Show();
    Run(2.6);
    EXPECT_EQ(Label(win->textCashReward), "1,500");
    const int cash = profile().cash, diamond = profile().diamond;
    Click("PopupWin/ButtonX3");
    Run(1.0);
    EXPECT_EQ(profile().cash, cash) << "nothing before the payout";
    WatchRewardedAd();
    EXPECT_EQ(profile().cash, cash + 4500);
    EXPECT_EQ(profile().diamond, diamond + 45);
    EXPECT_EQ(Label(win->textCashReward), "4,500");
    EXPECT_EQ(Label(win->textDiamondReward), "45");
    EXPECT_TRUE(Shown("PopupWin/LevelButtons/ButtonHome"));
    std::string error;
    EXPECT_FALSE(engine::UiTree::ClickPath("PopupWin/ButtonClaim", error))
        << "the tripled reward replaces the claim";
}

TEST_F(CompleteScreenTest, TheCrashModeRewardIsBiggerAndFreeCashNeedsAnAd) {
    profile().currentModeSelected = GameMode::FallBreak;
    profile().currentTrackSelected = 1;
    Open(Level::HudOnly);
    WaitForRewardedAd();
    auto* win = UIManager::Instance()->popupWin.get();
    win->Show();
    // Read before any frame has run: Show itself works out the reward, while the entrances take
    // longer.
    EXPECT_EQ(win->rewardCash, 3500);
    EXPECT_EQ(win->rewardDiamond, 35);
    Run(2.6);
    const int cash = profile().cash;
    Click("PopupWin/ButtonFreeCash");
    WatchRewardedAd();
    // The claim has not been pressed, so the balance grows by the free 2000 and not by the 3500
    // reward.
    EXPECT_EQ(profile().cash, cash + 2000);
}

TEST_F(CompleteScreenTest, NextLevelAfterTheLastCrashLevelLoadsTrackLevel6) {
    auto* win = ShowWin(GameMode::FallBreak, 3);
    // With the unlock already recorded, the next-level press goes straight on instead of opening
    // the unlock popup.
    profile().isFullBreakModeUnlocked = true;
    Click("PopupWin/ButtonClaim");
    Run(1.5);
    Click("PopupWin/LevelButtons/ButtonNextLevel");
    Run(0.2);
    EXPECT_EQ(profile().currentModeSelected, GameMode::Track);
    EXPECT_EQ(profile().currentTrackSelected, 5);
    // One load comes from Open and one from the button; a checkpoint of -1 means the level starts
    // from its beginning.
    EXPECT_EQ(levelLoads, 2);
    EXPECT_EQ(game::LoadingManager::checkpointIndex, -1);
    (void)win;
}

TEST_F(CompleteScreenTest, TheModeUnlockPopupComesOncePerProfile) {
    // The third Track level, index 2, is the one that opens the crash mode in this test.
    game::RemoteConfigControl::levelUnlock_fallBreak = 3;
    // Winning Track level 3 for the first time unlocked level 4 (the win's bookkeeping).
    profile().numTrackUnlocked = 4;
    ShowWin(GameMode::Track, 2);
    Click("PopupWin/ButtonClaim");
    Run(1.5);
    Click("PopupWin/LevelButtons/ButtonNextLevel");
    EXPECT_TRUE(Shown("PopupUnlockMode"));
    EXPECT_FALSE(Shown("PopupWin"));
    // The unlock is recorded when the popup opens, before either of its buttons is pressed.
    EXPECT_TRUE(profile().isFullBreakModeUnlocked);
    Run(0.5);
    Click("PopupUnlockMode/Dialog/ButtonLater");
    Run(0.2);
    EXPECT_EQ(profile().currentModeSelected, GameMode::Track);
    EXPECT_EQ(profile().currentTrackSelected, 3) << "later: on to Track level 4";
    EXPECT_EQ(levelLoads, 2);

    // Winning the same level again: straight on, no popup.
    profile().currentTrackSelected = 2;
    // The first round moved the profile on to index 3, so it was set back to 2; the reload then
    // builds a new screen for the second win.
    engine.scenes().LoadScene(1);
    Run(0.1);
    UIManager::Instance()->popupWin->Show();
    Run(2.6);
    Click("PopupWin/ButtonClaim");
    Run(1.5);
    Click("PopupWin/LevelButtons/ButtonNextLevel");
    EXPECT_FALSE(Shown("PopupUnlockMode"));
    Run(0.2);
    EXPECT_EQ(profile().currentTrackSelected, 3);
}

TEST_F(CompleteScreenTest, PlayNowLoadsTheFirstCrashLevel) {
    game::RemoteConfigControl::levelUnlock_fallBreak = 3;
    profile().numTrackUnlocked = 4;
    ShowWin(GameMode::Track, 2);
    Click("PopupWin/ButtonClaim");
    Run(1.5);
    Click("PopupWin/LevelButtons/ButtonNextLevel");
    Run(0.5);
    Click("PopupUnlockMode/Dialog/ButtonPlayNow");
    Run(0.1);
    // Play now replaces the Track level that the next-level press would have led to, index 3, with
    // the first crash level.
    EXPECT_EQ(profile().currentModeSelected, GameMode::FallBreak);
    EXPECT_EQ(profile().currentTrackSelected, 0);
    EXPECT_EQ(levelLoads, 2);
}

TEST_F(CompleteScreenTest, ReplayStartsTheSameLevelFromTheStart) {
    ShowWin(GameMode::Track, 1);
    // A checkpoint left from the last run, which the replay has to clear; otherwise the car would
    // not start from the beginning.
    game::LoadingManager::checkpointIndex = 1;
    int replays = 0;
    UIManager::Instance()->popupWin->OnReplay = [&] { ++replays; };
    Click("PopupWin/ButtonClaim");
    Run(1.5);
    Click("PopupWin/LevelButtons/ButtonReplay");
    Run(0.2);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(game::LoadingManager::checkpointIndex, -1);
    EXPECT_EQ(profile().currentTrackSelected, 1);
    EXPECT_EQ(levelLoads, 2);
}

}  // namespace

namespace {

class RealWinTest : public hudtest::HudFixture {
protected:
    /// Puts the car in the finish volume and waits for the level-complete screen.
    bool WinByFinish() {
        auto* finish = engine::FindFirstObjectOfType<game::CarVolumeWin>();
        vehicle::CarController* car = game::GameManager::PlayerCar();
        // The HUD-only scene has no car, so this needs Level::Real. False can also mean that the
        // win did not show within 8 seconds.
        if (!finish || !car) return false;
        car->transform().SetPosition(finish->transform().position() + glm::vec3(0, 0.5f, 0));
        return RunUntil([] { return game::GameManager::Instance()->isShowWin; }, 8.0);
    }
};

TEST_F(RealWinTest, TheRatingPromptOpensOnTheListedLevelsUntilRated) {
    struct Case {
        int index, unlocked;
        bool rated, prompt;
        const char* why;
    } cases[] = {
        {2, 3, false, true, "first win of level 3"},
        {3, 4, false, false, "level 4 is not listed"},
        {9, 10, false, true, "first win of level 10"},
        {2, 5, false, false, "level 3 again, levels beyond already open"},
        {2, 3, true, false, "the player rated the game"},
    };
    for (const Case& c : cases) {
        profile().currentModeSelected = GameMode::Track;
        profile().currentTrackSelected = c.index;
        profile().numTrackUnlocked = c.unlocked;
        profile().rated = c.rated;
        OpenOrReload(Level::Real);
        Run(0.5);
        ASSERT_TRUE(WinByFinish()) << c.why;
        Run(hudtest::kFrame);
        EXPECT_TRUE(Shown("PopupWin")) << c.why;
        EXPECT_FALSE(Shown("HUD")) << "the HUD makes way for the screen";
        EXPECT_EQ(Shown("PopupRate"), c.prompt) << c.why;
        if (c.prompt) {
            Run(2.0);
            Click("PopupRate/Dialog/ButtonSubmit");
            EXPECT_TRUE(profile().rated);
            EXPECT_TRUE(Shown("PopupWin")) << "the win screen stays under the prompt";
        }
    }
}

/// The crash mode's bonus hits on the real level scene: the count, and what a claim pays
/// against what the screen shows.
class BonusScreenTest : public hudtest::HudFixture {
protected:
    /// Loads the level of (mode, index), counts `hits` bonus hits and shows the screen.
    TrackCompleteUIController* ShowWithBonus(GameMode mode, int index, int hits) {
        profile().currentModeSelected = mode;
        profile().currentTrackSelected = index;
        OpenOrReload(Level::Real);
        WaitForRewardedAd();
        game::GameManager::Instance()->countBonus = hits;
        auto* win = UIManager::Instance()->popupWin.get();
        win->Show();
        return win;
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : "?"; }
};

TEST_F(BonusScreenTest, TheCountTicksThroughEveryHitThenShowsTwentyCashEach) {
    auto* win = ShowWithBonus(GameMode::FallBreak, 1, 6);
    EXPECT_TRUE(win->goBonus->activeSelf());
    EXPECT_FALSE(win->textCountBonus->node()->activeSelf()) << "hidden for the first 2 s";
    Run(1.9);
    EXPECT_FALSE(win->textCountBonus->node()->activeSelf());
    std::vector<std::string> ticks;
    for (int i = 0; i < 60; ++i) {
        Run(hudtest::kFrame);
        if (!win->textCountBonus->node()->activeSelf()) continue;
        if (ticks.empty() || ticks.back() != win->textCountBonus->text)
            ticks.push_back(win->textCountBonus->text);
    }
    EXPECT_EQ(ticks, (std::vector<std::string>{"x1", "x2", "x3", "x4", "x5", "x6"}));
    EXPECT_EQ(win->bonusCash, 0) << "the cash comes after the count has rested";
    Run(1.0);
    EXPECT_EQ(win->bonusCash, 120);
    Run(0.6);
    EXPECT_EQ(Text(win->textBonus), "120");
    EXPECT_EQ(win->textCountBonus->color.a, 0.0f) << "the count has flown into the label";
}

TEST_F(BonusScreenTest, AClaimPaysWhatTheLabelsShow) {
    struct Case {
        GameMode mode;
        int index, hits;
        bool triple, early;
        int cash, diamond;  // paid
        const char *cashLabel, *bonusLabel;
    } cases[] = {
        {GameMode::FallBreak, 1, 6, false, false, 3500 + 120, 35, "3,500", "120"},
        {GameMode::FallBreak, 3, 2, true, false, 3 * (4500 + 40), 135, "13,500", "120"},
        {GameMode::FallBreak, 0, 0, false, false, 3000, 30, "3,000", "0"},
        {GameMode::Track, 2, 3, false, false, 1500 + 60, 15, "1,500", "60"},
        // Claimed before the count is over: the bonus it then shows is paid on top.
        {GameMode::FallBreak, 2, 5, false, true, 4000 + 100, 40, "4,000", "100"},
        // Tripled by an advert pressed during the count and paid after it.
        {GameMode::Track, 4, 4, true, true, 3 * (2500 + 80), 75, "7,500", "240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.index));
        auto* win = ShowWithBonus(c.mode, c.index, c.hits);
        Run(c.early ? 2.6 : 4.5);
        const int cash = profile().cash, diamond = profile().diamond;
        if (c.triple) {
            Click("PopupWin/ButtonX3");
            WatchRewardedAd();
        } else {
            Click("PopupWin/ButtonClaim");
        }
        if (c.early && !c.triple) {
            EXPECT_EQ(win->bonusCash, 0) << "taken while the count ran";
        }
        Run(2.0);
        EXPECT_EQ(profile().cash - cash, c.cash);
        EXPECT_EQ(profile().diamond - diamond, c.diamond);
        EXPECT_EQ(Text(win->textCashReward), c.cashLabel);
        EXPECT_EQ(Text(win->textBonus), c.bonusLabel);
    }
}

}  // namespace
