#include <string>

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/ui/LevelIntro.h"
#include "game/level/ui/UIManager.h"
#include "game/level/ui/UIPulseAnimation.h"
#include "tests/game/level/ui/HudFixture.h"

namespace {

using game::GameMode;
using game::LoadingManager;
using game::UIManager;
using hudtest::HudFixture;

// An empty subclass that just gives these tests a suite name of their own on the shared fixture.
class LoseFlowTest : public HudFixture {};

// The level is a zero-based index, so 5 is the sixth level and 6 the first that qualifies. The
// checkpoint is the index of the last one reached, with -1 for none, and one must still lie ahead:
// the rows agree with checkpoint + 1 < count. Index 1 of 3 gives 2 < 3 and an offer, index 2 gives
// 3 < 3 and none, and -1 of 0 gives 0 < 0 and none.
TEST(NextCheckpointOfferTest, OnlyOnARetryOfALateTrackLevelWithACheckpointAhead) {
    const int track = static_cast<int>(GameMode::Track);
    const int fall = static_cast<int>(GameMode::FallBreak);
    struct Case {
        int mode, level;
        bool ingame, usedNext;
        int checkpoint, count;
        bool offered;
        const char* why;
    } cases[] = {
        {track, 5, true, false, 0, 3, false, "sixth level: too early"},
        {track, 6, true, false, 0, 3, true, "seventh level, retry after checkpoint 0 of 3"},
        {track, 6, true, false, 1, 3, true, "checkpoint 2 still ahead"},
        {track, 6, true, false, 2, 3, false, "the last checkpoint was reached"},
        {track, 6, true, false, -1, 3, true, "retry before any checkpoint"},
        {track, 6, false, false, 0, 3, false, "a fresh start is not a retry"},
        {track, 6, true, true, 0, 3, false, "right after a jump"},
        {fall, 6, true, false, 0, 3, false, "not in the crash mode"},
        {track, 6, true, false, -1, 0, false, "a level without checkpoints"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIManager::ShouldOfferNextCheckpoint(c.mode, c.level, c.ingame, c.usedNext,
                                                       c.checkpoint, c.count),
                  c.offered)
            << c.why;
}

TEST(SkipLevelTest, SelectsAndUnlocksTheNextLevel) {
    struct Case {
        GameMode mode;
        int index, unlockedTrack, unlockedFall;
        GameMode wantMode;
        int wantIndex, wantTrack, wantFall;
        const char* why;
    } cases[] = {
        {GameMode::Track, 2, 3, 0, GameMode::Track, 3, 4, 0, "newest Track level: unlocks"},
        {GameMode::Track, 2, 7, 0, GameMode::Track, 3, 7, 0, "an old level: nothing new"},
        {GameMode::Track, 24, 25, 0, GameMode::Track, 25, 25, 0, "level 25: index 25, no unlock"},
        {GameMode::Track, 23, 24, 0, GameMode::Track, 24, 25, 0, "level 24 unlocks the last"},
        {GameMode::Track, 19, 20, 0, GameMode::Track, 20, 21, 1,
         "level 20 opens the crash mode with its first level, as a win does"},
        {GameMode::Track, 18, 19, 0, GameMode::Track, 19, 20, 0, "level 19: crash mode still shut"},
        {GameMode::Track, 20, 21, 2, GameMode::Track, 21, 22, 2, "crash levels open stay open"},
        {GameMode::Track, 19, 22, 0, GameMode::Track, 20, 22, 0, "an old level opens nothing"},
        {GameMode::FallBreak, 1, 1, 2, GameMode::FallBreak, 2, 1, 3, "crash level 2 unlocks 3"},
        {GameMode::FallBreak, 2, 1, 3, GameMode::FallBreak, 3, 1, 4, "crash level 3 unlocks 4"},
        {GameMode::FallBreak, 0, 9, 4, GameMode::FallBreak, 1, 9, 4, "all open already"},
        {GameMode::FallBreak, 3, 4, 4, GameMode::Track, 4, 5, 4,
         "last crash level: Track index 4, unlocked as Track had 4"},
        {GameMode::FallBreak, 3, 9, 4, GameMode::Track, 4, 9, 4,
         "last crash level with more Track levels open: no unlock"},
    };
    for (const Case& c : cases) {
        game::UserData p;
        p.currentModeSelected = c.mode;
        p.currentTrackSelected = c.index;
        p.numTrackUnlocked = c.unlockedTrack;
        p.numTrackFallBreakUnlocked = c.unlockedFall;
        UIManager::ApplySkipLevel(p);
        EXPECT_EQ(p.currentModeSelected, c.wantMode) << c.why;
        EXPECT_EQ(p.currentTrackSelected, c.wantIndex) << c.why;
        EXPECT_EQ(p.numTrackUnlocked, c.wantTrack) << c.why;
        EXPECT_EQ(p.numTrackFallBreakUnlocked, c.wantFall) << c.why;
    }
}

// Zeros are padded by digits and the sign is not counted, so -5 becomes -05 and not -5. Commas are
// set in threes from the right: 1234567 splits into 1, 234 and 567.
TEST(ScoreFormatTest, ThousandsSeparatorsAndAtLeastTwoDigits) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "00"},       {7, "07"},         {42, "42"},          {999, "999"},
                 {1000, "1,000"}, {10500, "10,500"}, {123456, "123,456"}, {1234567, "1,234,567"},
                 {-5, "-05"}};
    for (const Case& c : cases) EXPECT_EQ(UIManager::FormatScore(c.value), c.text) << c.value;
}

TEST_F(LoseFlowTest, TheLosePopupOpensOnceWithItsTitleTyped) {
    Open(Level::HudOnly);
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(Shown("PopupFail"));
    // Both warnings are switched on by hand first, so that finding them off below is the popup's
    // doing and not just their starting state.
    ui->notiRepair->SetActive(true);
    ui->uiWarningExplosion->SetActive(true);

    ui->ShowPopupLose(UIManager::kTitleOutOfZone);
    EXPECT_TRUE(ui->IsLosePopupShowing());
    EXPECT_FALSE(ui->notiRepair->activeSelf());
    EXPECT_FALSE(ui->uiWarningExplosion->activeSelf());
    // The buttons take no touches until they have slid in.
    std::string error;
    EXPECT_FALSE(engine::UiTree::ClickPath("PopupFail/Buttons/ButtonRetry", error));
    // Long enough for the whole title to be typed out and for the buttons to become clickable,
    // which the last check of this test relies on.
    Run(1.1);
    EXPECT_EQ(ui->textLoseTitle->text, "你的车超出范围了！");

    ui->ShowPopupLose(UIManager::kTitleStuck);
    // The full typing time is waited out again on purpose: if the second call had restarted the
    // title, its other text would be complete by now and the comparison would catch it.
    Run(1.1);
    EXPECT_EQ(ui->textLoseTitle->text, "你的车超出范围了！") << "a second loss is ignored";
    EXPECT_TRUE(engine::UiTree::ClickPath("PopupFail/Buttons/ButtonHome", error)) << error;
}

TEST_F(LoseFlowTest, RetryRestartsTheLevelFromInside) {
    Open(Level::HudOnly);
    UIManager::Instance()->ShowPopupLose(UIManager::kTitleOutOfZone);
    Run(1.0);
    // Still false after a first start, so finding it true after the click shows that the retry set
    // it.
    EXPECT_FALSE(LoadingManager::isIngame);
    Click("PopupFail/Buttons/ButtonRetry");
    // The pacing gate is shut at start-up: no ad, the navigation runs at once.
    Run(0.2);
    EXPECT_TRUE(LoadingManager::isIngame);
    // One load comes from Open and one from the retry.
    EXPECT_EQ(levelLoads, 2);
    EXPECT_FALSE(Shown("PopupFail")) << "the reloaded level starts without the popup";
}

TEST_F(LoseFlowTest, HomeLoadsTheHomeScene) {
    Open(Level::HudOnly);
    UIManager::Instance()->ShowPopupLose(UIManager::kTitleOutOfZone);
    Run(1.0);
    Click("PopupFail/Buttons/ButtonHome");
    Run(0.2);
    EXPECT_NE(engine::FindNode("Home"), nullptr);
    // The instance goes away with the level scene. A pointer taken before a scene change must not
    // be used after it, which is why the longer tests fetch the instance again after each load.
    EXPECT_EQ(UIManager::Instance(), nullptr);
}

// The profile's firstSkipCheckpoint remembers that the free jump is spent. The first pass finds
// the free marker and jumps at once; the second pass, with the same level and checkpoint, differs
// in that field and so shows the ad marker and waits for the payout.
TEST_F(LoseFlowTest, TheFirstCheckpointJumpIsFreeAndTheNextOneNeedsAnAd) {
    // A retry of the seventh Track level after its first checkpoint; the level has more.
    profile().currentTrackSelected = 6;
    LoadingManager::isIngame = true;
    LoadingManager::checkpointIndex = 0;
    Open(Level::Real);
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->buttonNextCheckpoint->activeSelf());
    // The order of the button's children matters: child 0 is the free marker and child 1 the ad
    // marker, with one of the two active at a time.
    EXPECT_TRUE(ui->buttonNextCheckpoint->GetChild(0)->activeSelf()) << "free marker";
    EXPECT_FALSE(ui->buttonNextCheckpoint->GetChild(1)->activeSelf());
    EXPECT_FALSE(LoadingManager::isUseNextCheckpoint);

    ui->ShowPopupLose(UIManager::kTitleOutOfZone);
    Run(1.0);
    Click("PopupFail/Buttons/ButtonNextCheckpoint");
    Run(0.2);
    EXPECT_EQ(profile().firstSkipCheckpoint, 1);
    EXPECT_EQ(levelLoads, 2);
    // The jump's load: the button is not offered again, and the flag was read and cleared.
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->buttonNextCheckpoint->activeSelf());
    EXPECT_FALSE(LoadingManager::isUseNextCheckpoint);

    // A later retry of the same level (from checkpoint 0 again) offers it with the ad marker,
    // and a press loads nothing until an ad has paid.
    LoadingManager::isIngame = true;
    LoadingManager::checkpointIndex = 0;
    engine.scenes().LoadScene(1);
    Run(0.1);
    ui = UIManager::Instance();
    ASSERT_TRUE(ui->buttonNextCheckpoint->activeSelf());
    EXPECT_FALSE(ui->buttonNextCheckpoint->GetChild(0)->activeSelf());
    EXPECT_TRUE(ui->buttonNextCheckpoint->GetChild(1)->activeSelf()) << "ad marker";
    // Counted afresh here because the reload above has already added to the total.
    const int loads = levelLoads;
    WaitForRewardedAd();
    ui->ShowPopupLose(UIManager::kTitleOutOfZone);
    Run(1.0);
    Click("PopupFail/Buttons/ButtonNextCheckpoint");
    Run(1.0);
    EXPECT_EQ(levelLoads, loads) << "nothing before the payout";
    WatchRewardedAd();
    EXPECT_EQ(levelLoads, loads + 1);
    // The retry began at checkpoint 0, so the jump must start the next load from 0 + 1 = 1.
    EXPECT_EQ(LoadingManager::checkpointIndex, 1);
}

// Plays the table's last-crash-level row through the real button: index 3 with four Track levels
// open must end at Track index 4 with five open. The profile may change only after the ad has
// paid, so it is looked at on both sides of the payout.
TEST_F(LoseFlowTest, SkippingTheLastCrashLevelGoesOnWithTrackAfterTheAdPays) {
    profile().currentModeSelected = GameMode::FallBreak;
    profile().currentTrackSelected = 3;
    profile().numTrackFallBreakUnlocked = 4;
    profile().numTrackUnlocked = 4;
    // A checkpoint left over from the lost level, set so that the later reset to -1 can be seen.
    // Without that reset the new level would start with another level's checkpoint index.
    LoadingManager::checkpointIndex = 2;
    Open(Level::HudOnly);
    WaitForRewardedAd();
    UIManager::Instance()->ShowPopupLose(UIManager::kTitleStuck);
    Run(1.0);
    Click("PopupFail/Buttons/ButtonSkipLevel");
    Run(1.0);
    EXPECT_EQ(profile().currentTrackSelected, 3) << "nothing before the payout";
    WatchRewardedAd();
    EXPECT_EQ(profile().currentModeSelected, GameMode::Track);
    EXPECT_EQ(profile().currentTrackSelected, 4);
    EXPECT_EQ(profile().numTrackUnlocked, 5);
    EXPECT_EQ(LoadingManager::checkpointIndex, -1);
    EXPECT_FALSE(LoadingManager::isIngame) << "a fresh start of the next level";
    EXPECT_EQ(levelLoads, 2);
}

TEST_F(LoseFlowTest, TheCheckpointNotificationFadesInAndOut) {
    Open(Level::HudOnly);
    UIManager* ui = UIManager::Instance();
    ui->ShowCheckPointNotification();
    engine::Node* note = ui->checkPointAlphaGroup->node();
    EXPECT_TRUE(note->activeSelf());
    Run(0.3);
    EXPECT_NEAR(ui->checkPointAlphaGroup->alpha, 1.0f, 1e-3);
    // A second checkpoint restarts the sequence rather than stacking another.
    ui->ShowCheckPointNotification();
    // From the second call the note must still be up at 0.85 seconds and gone by 0.95. The first
    // sequence began 0.3 seconds earlier, so if it had kept running it would have hidden the note
    // between 0.55 and 0.65, and the check at 0.85 would fail.
    Run(0.85);
    EXPECT_TRUE(note->activeSelf());
    Run(0.1);
    EXPECT_FALSE(note->activeSelf());
}

}  // namespace

namespace {

class RealIntroTest : public hudtest::HudFixture {};

// Leaving the tour has three stages: the overlay must be gone within the click itself, the HUD is
// back a frame later, and the hand-over follows within four seconds.
TEST_F(RealIntroTest, TheSkipButtonEndsTheTourAndTheOverlayGoes) {
    Open(Level::Real);
    Run(1.0);
    auto* intro = engine::FindFirstObjectOfType<game::LevelIntro>();
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(Shown("PopupIntro"));
    EXPECT_FALSE(Shown("HUD")) << "the tour's pictures are left clear";
    EXPECT_EQ(intro->handOverCount(), 0);
    Click("PopupIntro/ButtonSkip");
    EXPECT_FALSE(Shown("PopupIntro"));
    Run(hudtest::kFrame);
    EXPECT_TRUE(Shown("HUD"));
    // The hand-over is polled for because its moment is not fixed to a frame. The raw pointer
    // stays usable in the lambda since no scene is loaded in this test.
    EXPECT_TRUE(RunUntil([intro] { return intro->handOverCount() == 1; }, 4.0));
}

TEST_F(RealIntroTest, TheRestartButtonRestartsFromInsideWithNoTourToSkip) {
    Open(Level::Real);
    Run(1.0);
    Click("PopupIntro/ButtonSkip");
    // The restart button sits on the HUD, which is hidden during the tour, so the tour has to be
    // skipped and left behind before it can be clicked.
    Run(3.0);
    Click("HUD/ButtonRestart");
    Run(0.2);
    EXPECT_EQ(levelLoads, 2);
    EXPECT_FALSE(Shown("PopupIntro")) << "a restart drops straight onto the car";
}

}  // namespace

namespace {

// The repair button's colour is its tint: a stopped pulse must leave the orange face and the
// white wrench as built, never a blank white square.
TEST_F(LoseFlowTest, AStoppedRepairPulseKeepsTheButtonsColours) {
    struct Case {
        const char* why;
        void (*stop)(UIManager&);
    } cases[] = {
        {"the lose popup", [](UIManager& ui) { ui.ShowPopupLose(UIManager::kTitleOutOfZone); }},
        {"the finish", [](UIManager& ui) { ui.HideRepairHintsForFinish(); }},
        {"a repair", [](UIManager& ui) { ui.StopRepairPulse(); }},
    };
    for (const Case& c : cases) {
        Open(Level::HudOnly);
        UIManager* ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        engine::Node* button = ui->buttonRepair.get();
        ASSERT_NE(button, nullptr);
        auto* face = button->GetComponent<engine::Image>();
        auto* icon = button->GetChild(0)->GetComponent<engine::Image>();
        ASSERT_TRUE(face && icon);
        const glm::vec4 faceBuilt = face->color, iconBuilt = icon->color;
        ASSERT_NE(faceBuilt, glm::vec4(1)) << "the face is coloured";
        ui->StartRepairPulse();
        Run(0.3);
        face->color.a = 0.4f;  // as a fade on the way could leave it
        c.stop(*ui);
        EXPECT_EQ(face->color, glm::vec4(glm::vec3(faceBuilt), 1)) << c.why;
        EXPECT_EQ(icon->color, glm::vec4(glm::vec3(iconBuilt), 1)) << c.why;
        EXPECT_FALSE(button->GetComponent<game::UIPulseAnimation>()->playing()) << c.why;
    }
}

}  // namespace
