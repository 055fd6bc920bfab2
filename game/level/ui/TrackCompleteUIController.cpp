#include "game/level/ui/TrackCompleteUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/HudAds.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/level/GameManager.h"
#include "game/level/LoadingManager.h"
#include "game/level/MedalLook.h"
#include "game/level/RunRecorder.h"
#include "game/level/ui/UIManager.h"
#include "game/level/ui/UnlockRampModePopup.h"
#include "game/profile/Constants.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/UserData.h"
#include "game/profile/Utility.h"

namespace game {
namespace {

constexpr float kRise = 50;        // units the panels start below their place
constexpr float kSideShift = 150;  // units the side button starts to the left
constexpr glm::vec4 kBonusColor{0, 1, 0.6f, 1};

// A missing rect yields zero, which does no harm because MoveIn skips missing rects too.
glm::vec2 PlaceOf(const engine::Ref<engine::RectTransform>& rect) {
    return rect ? rect->anchoredPosition() : glm::vec2(0);
}

// Alpha drops to 0 at once, not when the delay ends, so the group stays invisible while it waits
// its turn.
void FadeIn(engine::AlphaGroup* group, float duration, float delay) {
    if (!group) return;
    group->alpha = 0;
    engine::DOFade(group, 1, duration).SetEase(engine::Ease::OutCubic).SetDelay(delay);
}

// The rect jumps to its offset immediately and waits there through the delay. A missing rect gives
// an empty tween, which Show detects with IsActive.
engine::Tween MoveIn(engine::RectTransform* rect, glm::vec2 place, glm::vec2 from, float duration,
                     float delay) {
    if (!rect) return {};
    rect->SetAnchoredPosition(place + from);
    return engine::DOAnchorPos(rect, place, duration).SetDelay(delay);
}

// The callers use build index 0 for going home and 1 for playing a level, whether replayed or
// next.
void LoadScene(int buildIndex) {
    if (auto* e = engine::Engine::Current()) e->scenes().LoadSceneAsync(buildIndex);
}

void ShowLoading() {
    if (auto* loading = LoadingManager::Instance()) loading->ShowLoading();
}

std::string Digits(int value) {
    return Utility::Grouped(value);
}

}  // namespace

// In the two named modes the scene's cash is added on top and its diamonds are ignored. Track
// index 3 with scene cash 0 gives 500 + 1500 = 2000 cash and 20 diamonds; FallBreak index 2 gives
// 4000 and 40. Other modes keep the scene values.
TrackCompleteUIController::Reward TrackCompleteUIController::ComputeReward(GameMode mode, int i,
                                                                           int sceneCash,
                                                                           int sceneDiamond) {
    switch (mode) {
        case GameMode::Track:
            return {500 + sceneCash + 500 * i, 5 * i + 5};
        case GameMode::FallBreak:
            return {3000 + sceneCash + 500 * i, 5 * i + 30};
    }
    return {sceneCash, sceneDiamond};
}

// The index is zero-based, so reaching MAX_LEVEL_FALL_BREAK means the last crash level was just
// played. Track indices have no upper limit here.
void TrackCompleteUIController::AdvanceLevel(GameMode& mode, int& index) {
    index += 1;
    if (mode == GameMode::FallBreak && index > Constants::MAX_LEVEL_FALL_BREAK - 1) {
        index = 5;
        mode = GameMode::Track;
    }
}

// The second test ties the announcement to progress: with track index 3 selected, numTrackUnlocked
// must be exactly 5, so replaying index 1 at that point does not trigger it. The unlock level must
// also lie below that number, so 4 passes and 5 does not.
bool TrackCompleteUIController::ShouldShowModeUnlock(const UserData& p, int levelUnlockFallBreak) {
    return p.numTrackUnlocked <= Constants::MAX_LEVEL_TRACK - 1 &&
           p.numTrackUnlocked == p.currentTrackSelected + 2 &&
           levelUnlockFallBreak < p.numTrackUnlocked && !p.isFullBreakModeUnlocked;
}

void TrackCompleteUIController::Awake() {
    Initialize();
}

void TrackCompleteUIController::Initialize() {
    // A second run would feed the computed reward back in as the scene value: Track index 0 with
    // scene cash 0 would go from 500 to 1000. It could also record places while panels are
    // mid-slide.
    if (initialized_) return;
    initialized_ = true;
    cashRewardPosition = PlaceOf(cashReward);
    diamondRewardPosition = PlaceOf(diamondReward);
    if (background) blockerTargetColor = background->color;
    imagePlace_ = PlaceOf(imageRect);
    rewardPlace_ = PlaceOf(rewardRect);
    claimPlace_ = PlaceOf(claimRect);
    x3Place_ = PlaceOf(x3Rect);
    sidePlace_ = PlaceOf(sideRewardRect);
    homePlace_ = PlaceOf(homeRect);
    retryPlace_ = PlaceOf(retryRect);
    nextLevelPlace_ = PlaceOf(nextLevelRect);
    current = UserData::Current();
    if (current) {
        Reward r = ComputeReward(current->currentModeSelected, current->currentTrackSelected,
                                 rewardCash, rewardDiamond);
        rewardCash = r.cash;
        rewardDiamond = r.diamond;
    }
    // Without a profile the scene's own values are shown and paid unchanged.
    SetReward(rewardCash, rewardDiamond);
}

void TrackCompleteUIController::SetReward(int cash, int diamond) {
    if (buttonX3Reward) buttonX3Reward->SetActive(true);
    if (textCashReward) textCashReward->text = Utility::Grouped(cash);
    if (textX3Reward) textX3Reward->text = Utility::Grouped(3LL * cash);
    if (textDiamondReward) textDiamondReward->text = Digits(diamond);
    if (diamond > 0) {
        if (cashReward) cashReward->SetAnchoredPosition(cashRewardPosition);
        if (diamondReward) diamondReward->node()->SetActive(true);
    } else {
        if (cashReward) cashReward->SetAnchoredPosition({0, cashRewardPosition.y});
        if (diamondReward) diamondReward->node()->SetActive(false);
    }
}

void TrackCompleteUIController::Show() {
    Initialize();
    BaseUIController::Show();
    GameManager* gm = GameManager::Instance();
    if (gm && gm->countBonus > 0) {
        if (goBonus) goBonus->SetActive(true);
        if (bonusRoutine_) StopRoutine(bonusRoutine_);
        // The bonus comes on top of the level's reward: the labels were filled from that
        // reward and it is what a claim pays, so hitting barrels never lowers the pay.
        bonusRoutine_ = StartRoutine(BonusCount());
    }

    ShowRun();

    if (blocker) blocker->SetActive(true);
    if (x3Rect) {
        // The wobble turns the node; the slide moves the rect.
        engine::Tweens::Kill(x3Rect->node());
        engine::Tweens::Kill(x3Rect.get());
        x3Rect->node()->transform().SetLocalScale(glm::vec3(1));
        x3Rect->node()->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }

    if (background) {
        background->color = {1, 1, 1, 1};
        engine::DOColor(background.get(), blockerTargetColor, fadeInDuration);
    }

    FadeIn(imageAlphaGroup.get(), imageDuration, fadeInDuration);
    MoveIn(imageRect.get(), imagePlace_, {0, -kRise}, imageDuration, fadeInDuration);
    FadeIn(rewardAlphaGroup.get(), rewardDuration, 0.9f);
    MoveIn(rewardRect.get(), rewardPlace_, {0, -kRise}, rewardDuration, 1.0f);
    FadeIn(claimAlphaGroup.get(), x3Duration, 1.3f);
    MoveIn(claimRect.get(), claimPlace_, {0, -kRise}, x3Duration, 1.0f);
    FadeIn(x3AlphaGroup.get(), x3Duration, 1.3f);
    FadeIn(sideRewardAlphaGroup.get(), 0.45f, 2.0f);
    MoveIn(sideRewardRect.get(), sidePlace_, {-kSideShift, 0}, 0.45f, 2.0f);

    engine::Ref<TrackCompleteUIController> self(this);
    auto wobble = [self] {
        TrackCompleteUIController* s = self.get();
        if (!s) return;
        if (s->x3Rect)
            engine::DOLocalRotate(s->x3Rect->node(), {0, 0, 10}, s->x3HighlightDuration)
                .SetEase(s->x3HighlightCurve)
                .SetDelay(0.5f)
                .SetLoops(-1, engine::LoopType::Restart);
        if (s->blocker) s->blocker->SetActive(false);
    };
    engine::Tween x3Move = MoveIn(x3Rect.get(), x3Place_, {0, -kRise}, x3Duration, 1.3f);
    if (x3Move.IsActive())
        x3Move.OnComplete(wobble);
    else
        wobble();
}

void TrackCompleteUIController::ShowRun() {
    RunRecorder* run = RunRecorder::Instance();
    const RunRecorder::Result r = run ? run->Finish() : RunRecorder::Result{};
    const bool crash = r.mode == GameMode::FallBreak;
    if (textRunTime)
        textRunTime->text =
            crash ? "SCORE " + Digits(r.score)
                  : "TIME " + FormatRunTime(r.seconds) + (r.counts ? "" : "  (retry)");
    if (textRunBest)
        textRunBest->text =
            "BEST " + (crash ? (r.best > 0 ? Digits(static_cast<int>(r.best)) : std::string("-"))
                             : FormatRunTime(r.best));
    FadeIn(runAlphaGroup.get(), rewardDuration, 0.9f);
    if (newRecord) newRecord->SetActive(r.newRecord);
    // After the medal has landed (or where it would have).
    FadeIn(newRecordAlphaGroup.get(), 0.3f, medalDelay + medalDuration);
    engine::Node* m = medal.get();
    if (!m) return;
    engine::Tweens::Kill(m);
    m->SetActive(r.medal != Medal::None);
    if (r.medal == Medal::None) return;
    if (medalImage) medalImage->color = MedalColour(r.medal);
    if (textMedal) textMedal->text = std::string("<b>") + MedalTitle(r.medal) + "</b>";
    // Stamped on: from large and clear to its size, landing with a little overshoot.
    m->transform().SetLocalScale(glm::vec3(2.4f));
    engine::DOScale(m, 1.0f, medalDuration).SetEase(engine::Ease::OutBack).SetDelay(medalDelay);
    if (engine::AlphaGroup* group = medalAlphaGroup.get()) {
        group->alpha = 0;
        engine::DOFade(group, 1, medalDuration * 0.6f).SetDelay(medalDelay);
    }
}

void TrackCompleteUIController::Hide() {
    BaseUIController::Hide();
    // The wobble loops without end, so it would keep turning the hidden button if it were not
    // killed.
    if (x3Rect) {
        engine::Tweens::Kill(x3Rect->node());
        engine::Tweens::Kill(x3Rect.get());
    }
}

engine::Routine TrackCompleteUIController::BonusCount() {
    if (textCountBonus) textCountBonus->node()->SetActive(false);
    co_await engine::Wait(2.0);
    GameManager* gm = GameManager::Instance();
    const int n = gm ? gm->countBonus : 0;
    if (textCountBonus) {
        textCountBonus->node()->SetActive(true);
        engine::DOColor(textCountBonus.get(), kBonusColor, 0.5f);
    }
    for (int k = 1; k <= n; ++k) {
        if (textCountBonus) textCountBonus->text = "x" + std::to_string(k);
        co_await engine::Wait(0.05);
    }
    co_await engine::Wait(1.0);
    if (textCountBonus && textBonus) {
        engine::DOLocalMove(textCountBonus->node(), textBonus->node()->transform().localPosition(),
                            0.5f);
        engine::DOColor(textCountBonus.get(), {kBonusColor.r, kBonusColor.g, kBonusColor.b, 0},
                        0.7f);
    }
    bonusCash = kBonusCashPerHit * n;
    // A reward taken while the count ran had no bonus in it yet: what the count now shows is
    // paid on top, tripled when the reward was.
    const int factor = rewardTaken() ? rewardFactor_ : 1;
    if (rewardTaken())
        if (UserData* p = current ? current : UserData::Current()) {
            p->cash += factor * bonusCash;
            UserData::MarkChanged();
        }
    if (textBonus)
        engine::DOText(textBonus.get(), Digits(factor * bonusCash), 0.5f, true,
                       engine::ScrambleMode::Numerals);
    bonusRoutine_ = 0;
}

void TrackCompleteUIController::ShowLevelButtons() {
    for (engine::AlphaGroup* group :
         {rewardAlphaGroup.get(), claimAlphaGroup.get(), x3AlphaGroup.get()}) {
        if (!group) continue;
        // Faded out, they take no more presses: a reward is claimed once.
        group->interactable = false;
        engine::DOFade(group, 0, x3Duration).SetEase(engine::Ease::OutCubic).SetDelay(0.1f);
    }
    if (homeRect)
        if (engine::Node* parent = homeRect->node()->parent()) parent->SetActive(true);
    // The 0.6 s delay matches the end of the fade-out above with its default times, 0.1 + 0.5, so
    // the two rows do not overlap.
    FadeIn(homeAlphaGroup.get(), imageDuration, 0.6f);
    MoveIn(homeRect.get(), homePlace_, {0, -kRise}, imageDuration, 0.6f);
    FadeIn(retryAlphaGroup.get(), rewardDuration, 0.6f);
    MoveIn(retryRect.get(), retryPlace_, {0, -kRise}, rewardDuration, 0.6f);
    FadeIn(nextLevelAlphaGroup.get(), x3Duration, 0.6f);
    MoveIn(nextLevelRect.get(), nextLevelPlace_, {0, -kRise}, x3Duration, 0.6f);
}

void TrackCompleteUIController::OnClickClaim() {
    if (rewardTaken()) return;
    rewardFactor_ = 1;
    ShowLevelButtons();
    if (UserData* p = current ? current : UserData::Current()) {
        p->cash += rewardCash + bonusCash;
        p->diamond += rewardDiamond;
        UserData::MarkChanged();
    }
}

void TrackCompleteUIController::X3RewardButtonClicked() {
    if (rewardTaken()) return;
    engine::Ref<TrackCompleteUIController> self(this);
    HudAds::Rewarded(
        [self] {
            TrackCompleteUIController* s = self.get();
            if (!s || s->rewardTaken()) return;
            s->rewardFactor_ = 3;
            if (s->textCashReward) {
                std::string tripled =
                    s->textX3Reward ? s->textX3Reward->text : Utility::Grouped(3LL * s->rewardCash);
                engine::DOText(s->textCashReward.get(), tripled, 1.0f, true,
                               engine::ScrambleMode::Numerals)
                    .OnComplete([self] {
                        if (self) self->ShowLevelButtons();
                    });
            } else {
                s->ShowLevelButtons();
            }
            if (s->textDiamondReward)
                engine::DOText(s->textDiamondReward.get(), Digits(3 * s->rewardDiamond), 1.0f, true,
                               engine::ScrambleMode::Numerals);
            if (s->textBonus)
                engine::DOText(s->textBonus.get(), Digits(3 * s->bonusCash), 1.0f, true,
                               engine::ScrambleMode::Numerals);
            if (UserData* p = s->current ? s->current : UserData::Current()) {
                p->cash += 3 * (s->rewardCash + s->bonusCash);
                p->diamond += 3 * s->rewardDiamond;
                UserData::MarkChanged();
            }
        },
        "get_x3_win_reward");
}

void TrackCompleteUIController::GetFreeRewards() {
    engine::Ref<TrackCompleteUIController> self(this);
    HudAds::Rewarded(
        [self] {
            UserData* p = self && self->current ? self->current : UserData::Current();
            if (!p) return;
            p->cash += kFreeCash;
            UserData::MarkChanged();
        },
        "get_cash_win");
}

void TrackCompleteUIController::BackHome() {
    HudAds::Interstitial(
        [] {
            ShowLoading();
            LoadScene(0);
        },
        [] { AppEventTracker::PushEvent_Force_Ads("win_back_home", true); },
        [] { AppEventTracker::PushEvent_Force_Ads("win_back_home", false); });
    // Click events take the one-based level number, so index 0 is sent as 1.
    int i = current ? current->currentTrackSelected : 0;
    AppEventTracker::PushEvent_ClickButton(i + 1, Analytics::BUTTON_NAME::_home_win_click);
    AppEventTracker::PushEvent_EntryClick("home_win");
}

void TrackCompleteUIController::Replay() {
    engine::Ref<TrackCompleteUIController> self(this);
    HudAds::Interstitial(
        [self] {
            if (TrackCompleteUIController* s = self.get()) {
                s->Hide();
                if (s->OnReplay) s->OnReplay();
            }
            // This static value outlives the scene, so it is put back to -1 before the reload.
            // Mode and index stay as they are, so the same level loads again.
            LoadingManager::checkpointIndex = -1;
            ShowLoading();
            LoadScene(1);
        },
        [] { AppEventTracker::PushEvent_Force_Ads("win_replay", true); },
        [] { AppEventTracker::PushEvent_Force_Ads("win_replay", false); });
    int i = current ? current->currentTrackSelected : 0;
    AppEventTracker::PushEvent_ClickButton(i + 1, Analytics::BUTTON_NAME::_replay_click);
    AppEventTracker::PushEvent_EntryClick("replay");
}

void TrackCompleteUIController::GoToNextLevel() {
    ShowLoading();
    HudAds::Interstitial(
        [] {
            // The profile must advance before the load, because the next win screen computes its
            // reward from this mode and index.
            if (UserData* p = UserData::Current())
                AdvanceLevel(p->currentModeSelected, p->currentTrackSelected);
            AppEventTracker::PushEvent_EntryClick("next_level");
            LoadScene(1);
        },
        [] { AppEventTracker::PushEvent_Force_Ads("win_next_level", true); },
        [] { AppEventTracker::PushEvent_Force_Ads("win_next_level", false); });
}

void TrackCompleteUIController::NextLevel() {
    LoadingManager::checkpointIndex = -1;
    UserData* p = current ? current : UserData::Current();
    if (!p) return;
    const int i = p->currentTrackSelected;
    UIManager* ui = UIManager::Instance();
    UnlockRampModePopup* popup = ui ? ui->popupUnlockNewMode.get() : nullptr;
    if (popup && ShouldShowModeUnlock(*p, RemoteConfigControl::levelUnlock_fallBreak)) {
        // From crash index 4 on, the mode turns to Track here with the index unchanged; this
        // branch neither advances the level nor loads a scene.
        if (p->currentModeSelected == GameMode::FallBreak && i > 3)
            p->currentModeSelected = GameMode::Track;
        Hide();
        AppEventTracker::PushEvent_EntryClick("next_level");
        AppEventTracker::PushEvent_ClickButton(i + 1, Analytics::BUTTON_NAME::_next_level_click);
        popup->Show();
    } else {
        GoToNextLevel();
    }
    // The press is also reported with the zero-based level index, after either branch.
    AppEventTracker::PushEvent_ClickButton(i, Analytics::BUTTON_NAME::_next_level_click);
}

void TrackCompleteUIController::NextCharacter() {
    Hide();
    if (OnNextCharacter) OnNextCharacter();
}

void TrackCompleteUIController::SetLastChance(bool flag) {
    if (retryRect) retryRect->node()->SetActive(flag);
    if (nextCharacterRect) nextCharacterRect->node()->SetActive(!flag);
}

void TrackCompleteUIController::DeclareRefs(engine::RefList& refs) {
    BaseUIController::DeclareRefs(refs);
    refs(cashReward, diamondReward, textCashReward, textDiamondReward, textX3Reward, buttonX3Reward,
         background, imageRect, imageAlphaGroup, rewardRect, rewardAlphaGroup, claimRect,
         claimAlphaGroup, x3Rect, x3AlphaGroup, sideRewardRect, sideRewardAlphaGroup, homeRect,
         homeAlphaGroup, nextCharacterRect, nextCharacterAlphaGroup, retryRect, retryAlphaGroup,
         nextLevelRect, nextLevelAlphaGroup, goBonus, textCountBonus, textBonus, textRunTime,
         textRunBest, runAlphaGroup, medal, medalAlphaGroup, medalImage, textMedal, newRecord,
         newRecordAlphaGroup);
}

}  // namespace game
