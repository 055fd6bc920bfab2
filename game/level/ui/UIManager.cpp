#include "game/level/ui/UIManager.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/HudAds.h"
#include "game/analytics/AppEventTracker.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/home/RateGamePopup.h"
#include "game/level/GameManager.h"
#include "game/level/LevelUnlocks.h"
#include "game/level/LoadingManager.h"
#include "game/level/TrackController.h"
#include "game/level/ui/CarDamageRules.h"
#include "game/level/ui/LevelIntro.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/TrackFailUIController.h"
#include "game/level/ui/TrackPauseUIController.h"
#include "game/level/ui/TrackTransitionUIController.h"
#include "game/level/ui/UIPulseAnimation.h"
#include "game/level/ui/UnlockRampModePopup.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/UserData.h"
#include "game/ui/ScreenShape.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/core/CarController.h"

namespace game {
namespace {

// Lets the callers switch optional scene nodes without a null test at each place.
void SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

// Index 0 is the home scene and 1 the level scene. Without a current engine nothing is loaded.
void LoadScene(int buildIndex) {
    if (auto* e = engine::Engine::Current()) e->scenes().LoadSceneAsync(buildIndex);
}

}  // namespace

void UIManager::Awake() {
    instance = this;
    current = this;
    // The button's colour is its tint: plain white would leave a blank square.
    if (engine::Node* button = buttonRepair.get()) {
        if (auto* img = button->GetComponent<engine::Image>())
            repairFaceColor_ = glm::vec4(glm::vec3(img->color), 1);
        if (engine::Node* child = button->GetChild(0))
            if (auto* img = child->GetComponent<engine::Image>())
                repairIconColor_ = glm::vec4(glm::vec3(img->color), 1);
    }
    // The hand-off flags must be read before the level intro's start clears them.
    SetupNextCheckpointButton();
    LoadingManager::isUseNextCheckpoint = false;
    // A restart from inside the level drops the camera straight onto the car: no tour to skip.
    if (LoadingManager::isIngame) SetActive(popupIntro, false);
}

void UIManager::Start() {
    WatchPlayerCar();
}

void UIManager::Update() {
    WatchPlayerCar();
    if (popupIntro && popupIntro->activeSelf()) {
        if (!levelIntro) levelIntro = engine::FindFirstObjectOfType<LevelIntro>();
        // The overlay goes with the tour: once control is handed over, or at once in a scene
        // without an intro.
        if (!levelIntro || levelIntro->handOverCount() > 0) popupIntro->SetActive(false);
    }
    // The HUD stands aside for the intro's pictures and for the level-complete screen.
    if (goHud) {
        bool covered =
            (popupIntro && popupIntro->activeSelf()) || (popupWin && popupWin->IsActive());
        if (goHud->activeSelf() == covered) goHud->SetActive(!covered);
    }
    // Turned to portrait the level is hidden under the request to turn back: it waits paused.
    if (TurnDevicePrompt::Wanted(engine::Screen::width(), engine::Screen::height()) && InPlay())
        OnClickPause();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
        engine::Input::GetGamepadButtonDown(engine::GamepadButton::East) ||
        engine::Input::GetGamepadButtonDown(engine::GamepadButton::Start))
        OnBackKey();
}

bool UIManager::OnBackKey() {
    // The popup on top first; in play the key pauses, and on the pause screen it goes on.
    if (popupRate && popupRate->node()->activeSelf()) {
        popupRate->Close();
        return true;
    }
    if (popupPause && popupPause->IsActive()) {
        popupPause->Continue();
        return true;
    }
    if (!InPlay()) return false;
    OnClickPause();
    return true;
}

bool UIManager::InPlay() const {
    return goHud && goHud->activeInHierarchy() && !IsLosePopupShowing() &&
           !(popupWin && popupWin->IsActive()) && !(popupPause && popupPause->IsActive());
}

void UIManager::OnDestroy() {
    if (showCheckPointTween.IsActive()) showCheckPointTween.Kill();
    if (showSplitTween.IsActive()) showSplitTween.Kill();
    if (instance == this) instance.reset();
    if (current.get() == this) current.reset();
}

void UIManager::WatchPlayerCar() {
    vehicle::CarController* car = GameManager::PlayerCar();
    // Remembering the car limits the component lookup below to once per car instead of once per
    // frame.
    if (!car || watchedCar_ == car) return;
    watchedCar_ = car;
    // A car that already carries the rules keeps them; a second component would apply them twice
    // over.
    if (!car->GetComponent<CarDamageRules>()) car->node()->AddComponent<CarDamageRules>();
}

CarDamageRules* UIManager::carRules() const {
    // Asks for the car on each call instead of using watchedCar_, so the answer follows a change
    // of car at once.
    vehicle::CarController* car = GameManager::PlayerCar();
    return car ? car->GetComponent<CarDamageRules>() : nullptr;
}

// ---------------------------------------------------------------- next checkpoint

bool UIManager::ShouldOfferNextCheckpoint(int mode, int levelIndex, bool isIngame,
                                          bool isUseNextCheckpoint, int checkpointIndex,
                                          int checkpointCount) {
    if (mode != static_cast<int>(GameMode::Track) || levelIndex < kNextCheckpointMinLevel)
        return false;
    // The last checkpoint has none after it. With 5 checkpoints index 3 still passes (3 < 4) and
    // index 4 does not; with an empty list the limit is -1, so even the reset index of -1 is
    // refused.
    return isIngame && !isUseNextCheckpoint && checkpointIndex < checkpointCount - 1;
}

void UIManager::SetupNextCheckpointButton() {
    engine::Node* button = buttonNextCheckpoint.get();
    if (!button) return;
    UserData* profile = UserData::Current();
    int count = 0;
    // Look the list up without making one: a scene without checkpoints has none to jump to.
    TrackController* track = TrackController::IsInstanceExisting()
                                 ? TrackController::Instance()
                                 : engine::FindFirstObjectOfType<TrackController>();
    if (track) count = static_cast<int>(track->listCheckpoints.size());
    // A null profile makes offer false, and the early return on !offer below relies on this: the
    // code after it reads the profile without another test.
    bool offer = profile &&
                 ShouldOfferNextCheckpoint(static_cast<int>(profile->currentModeSelected),
                                           profile->currentTrackSelected, LoadingManager::isIngame,
                                           LoadingManager::isUseNextCheckpoint,
                                           LoadingManager::checkpointIndex, count);
    button->SetActive(offer);
    // Retry stands beside the checkpoint button, or alone in the middle of its row.
    if (engine::Node* row = button->parent()) {
        auto* retry = row->Find("ButtonRetry");
        auto* rt = retry ? retry->GetComponent<engine::RectTransform>() : nullptr;
        auto* nextRt = button->GetComponent<engine::RectTransform>();
        // Retry mirrors the checkpoint button about the row's middle: with that button at x = 150
        // it goes to -150, and with no offer to 0.
        if (rt && nextRt) rt->SetAnchoredPositionX(offer ? -nextRt->anchoredPosition().x : 0.0f);
    }
    if (!offer) return;
    // OnClickNextCP sets this to 1 on the first use, so from the next load on the ad marker shows
    // instead.
    bool free = profile->firstSkipCheckpoint == 0;
    if (engine::Node* c = button->GetChild(0)) c->SetActive(free);
    if (engine::Node* c = button->GetChild(1)) c->SetActive(!free);
}

void UIManager::SetNextCheckpointFlags() {
    LoadingManager::isIngame = true;
    // Static, so the index survives the scene change: a jump made at index 2 has the reloaded
    // level find 3.
    LoadingManager::checkpointIndex += 1;
    LoadingManager::isUseNextCheckpoint = true;
}

void UIManager::JumpToNextCheckpoint() {
    // The flags have to be set before the load is requested, because the new scene's Awake reads
    // them.
    SetNextCheckpointFlags();
    LoadScene(1);
}

void UIManager::OnClickNextCP() {
    UserData* profile = UserData::Current();
    if (!profile) return;
    if (profile->firstSkipCheckpoint == 0) {
        // The free use is marked as spent before the jump, so the next press takes the rewarded
        // path.
        profile->firstSkipCheckpoint = 1;
        JumpToNextCheckpoint();
        return;
    }
    engine::Ref<UIManager> self(this);
    HudAds::Rewarded(
        [self] {
            if (self) self->JumpToNextCheckpoint();
        },
        "next_checkpoint");
}

// ---------------------------------------------------------------- checkpoint notification

void UIManager::ShowCheckPointNotification() {
    // Ends an earlier notification first; its fade-out and closing callback would otherwise hide
    // the one now starting.
    if (showCheckPointTween.IsActive()) showCheckPointTween.Kill();
    engine::AlphaGroup* group = checkPointAlphaGroup.get();
    if (!group) return;
    group->node()->SetActive(true);
    group->alpha = 0;
    engine::Ref<engine::AlphaGroup> ref(group);
    // The message lasts 0.2 + 0.5 + 0.2 = 0.9 seconds. The callback needs only the group's Ref,
    // not this manager.
    showCheckPointTween = engine::Tweens::Sequence()
                              .Append(engine::DOFade(group, 1, 0.2f))
                              .AppendInterval(0.5f)
                              .Append(engine::DOFade(group, 0, 0.2f))
                              .AppendCallback([ref] {
                                  if (ref) ref->node()->SetActive(false);
                              });
}

glm::vec4 UIManager::SplitColour(const std::string& text) {
    if (text.empty() || text == "+0.00") return kSplitEven;
    return text[0] == '-' ? kSplitAhead : kSplitBehind;
}

void UIManager::ShowSplit(double delta) {
    engine::Text* text = textSplit.get();
    if (!text) return;
    if (showSplitTween.IsActive()) showSplitTween.Kill();
    text->text = FormatSplit(delta);
    text->color = SplitColour(text->text);
    text->node()->SetActive(true);
    engine::Ref<engine::Text> ref(text);
    showSplitTween = engine::Tweens::Sequence().AppendInterval(kSplitSeconds).AppendCallback([ref] {
        if (ref) ref->node()->SetActive(false);
    });
}

// ---------------------------------------------------------------- repair

void UIManager::StartRepairPulse() {
    if (!buttonRepair) return;
    if (auto* pulse = buttonRepair->GetComponent<UIPulseAnimation>()) pulse->Play();
}

void UIManager::StopRepairPulse() {
    engine::Node* button = buttonRepair.get();
    if (!button) return;
    if (auto* pulse = button->GetComponent<UIPulseAnimation>()) pulse->Stop();
    if (auto* img = button->GetComponent<engine::Image>()) img->color = repairFaceColor_;
    if (engine::Node* child = button->GetChild(0))
        if (auto* img = child->GetComponent<engine::Image>()) img->color = repairIconColor_;
}

void UIManager::HideRepairHintsForFinish() {
    // The same hints are cleared one by one in OnClickRepairCar and ShowPopupLose, so a hint added
    // here belongs in those two as well.
    SetActive(notiRepair, false);
    SetActive(tutRepair, false);
    StopRepairPulse();
    SetActive(uiWarningExplosion, false);
}

void UIManager::OnClickRepairCar() {
    engine::Ref<UIManager> self(this);
    // The press itself changes nothing: car, hints, smoke and damage rules are all dealt with
    // inside the reward callback. The manager is tested there because the callback may come later,
    // when the scene could have changed.
    HudAds::Rewarded(
        [self] {
            UIManager* ui = self.get();
            if (!ui) return;
            if (vehicle::CarController* car = GameManager::PlayerCar()) car->Repair();
            SetActive(ui->tutRepair, false);
            ui->StopRepairPulse();
            SetActive(ui->notiRepair, false);
            SetActive(ui->uiWarningExplosion, false);
            if (GameManager* gm = GameManager::Instance()) {
                SetActive(gm->fxSmoke1, false);
                SetActive(gm->fxSmoke2, false);
            }
            // The rules are a component of their own beside the car controller, so they get a
            // reset in addition to Repair.
            if (CarDamageRules* rules = ui->carRules()) rules->ResetDamage();
        },
        "repair_car");
}

// ---------------------------------------------------------------- losing

void UIManager::ShowPopupWin() {
    if (popupWin) popupWin->Show();
}

void UIManager::ShowPopupRate() {
    if (popupRate) popupRate->Show();
}

bool UIManager::IsLosePopupShowing() const {
    return popupLose && popupLose->IsShowing();
}

void UIManager::ShowPopupLose(const std::string& loseTitle) {
    GameManager* gm = GameManager::Instance();
    // The first cause of losing stands: while the popup shows, a further call changes neither the
    // title nor sends a second level event.
    if (IsLosePopupShowing() || (gm && gm->isWin)) return;

    if (vehicle::CarController* car = GameManager::PlayerCar()) car->canControl = false;
    if (gm && gm->chaseCamera) {
        ChaseCameraController* cam = gm->chaseCamera.get();
        // The chase controller is switched off before the tween starts, since both would otherwise
        // move the same camera.
        cam->SetEnabled(false);
        if (engine::Node* camera = cam->camera())
            engine::DOLocalMove(camera, kLoseCameraPosition, 2.0f);
    }

    vehicle::DrivingControls* controls = drivingControls.get();
    if (!controls) controls = engine::FindFirstObjectOfType<vehicle::DrivingControls>();
    // The controls give out only the speed label, so the speedometer is reached as its parent and
    // disappears together with the number.
    if (controls)
        if (engine::Node* label = controls->speedLabelNode())
            if (engine::Node* speedometer = label->parent()) speedometer->SetActive(false);

    SetActive(notiRepair, false);
    SetActive(tutRepair, false);
    StopRepairPulse();
    SetActive(uiWarningExplosion, false);

    if (popupLose) popupLose->Show();
    if (textLoseTitle) {
        // Emptied first so that the title types itself out from nothing over one second instead of
        // changing over from old text.
        textLoseTitle->text.clear();
        engine::DOText(textLoseTitle.get(), loseTitle, 1.0f, true, engine::ScrambleMode::None);
    }

    UserData* profile = UserData::Current();
    if (profile) {
        // Measured in real time, so time spent on the pause screen counts too, although game time
        // stands still there. Without a GameManager it is the time since startup.
        float duration = static_cast<float>(engine::Time::realtimeSinceStartup()) -
                         (gm ? gm->timeForLastPlay : 0.0f);
        // Track indices start at 0 and reported levels at 1, hence the + 1.
        AppEventTracker::PushEvent_Level(profile->currentModeSelected,
                                         profile->currentTrackSelected + 1, duration, false, false);
    }
}

void UIManager::OnClickRetry() {
    HudAds::Interstitial(
        [] {
            // Makes the reloaded scene's Awake hide the intro overlay. checkpointIndex is left as
            // it is, unlike in OnSkipLevel.
            LoadingManager::isIngame = true;
            LoadScene(1);
        },
        [] { AppEventTracker::PushEvent_Force_Ads("lose_retry", true); },
        [] { AppEventTracker::PushEvent_Force_Ads("lose_retry", false); });
    // Sent outside the ad callbacks, so the press is counted whatever becomes of the ad.
    if (UserData* profile = UserData::Current())
        AppEventTracker::PushEvent_ClickButton(profile->currentTrackSelected + 1,
                                               Analytics::BUTTON_NAME::_retry_click);
    AppEventTracker::PushEvent_EntryClick("retry");
}

void UIManager::OnBackHome() {
    HudAds::Interstitial([] { LoadScene(0); },
                         [] { AppEventTracker::PushEvent_Force_Ads("lose_back_home", true); },
                         [] { AppEventTracker::PushEvent_Force_Ads("lose_back_home", false); });
    if (UserData* profile = UserData::Current())
        AppEventTracker::PushEvent_ClickButton(profile->currentTrackSelected + 1,
                                               Analytics::BUTTON_NAME::_home_lose_click);
    AppEventTracker::PushEvent_EntryClick("home_lose");
}

void UIManager::ApplySkipLevel(UserData& profile) {
    const int n = profile.currentTrackSelected + 1;
    profile.currentTrackSelected = n;
    if (profile.currentModeSelected == GameMode::FallBreak) {
        if (n < 4) {
            if (profile.numTrackFallBreakUnlocked == n && n <= 3) {
                profile.numTrackFallBreakUnlocked = n + 1;
                UserData::MarkChanged();
                AppEventTracker::PushEventProperty_Level(n + 1, "FallBreak");
            }
            return;
        }
        // The last crash-mode level was skipped: on to the Track level of the same number.
        profile.currentModeSelected = GameMode::Track;
    }
    // A skip opens what a win opens, the crash mode's first level included.
    if (profile.currentModeSelected == GameMode::Track) UnlockAfterTrackLevel(profile, n - 1);
}

void UIManager::OnSkipLevel() {
    HudAds::Rewarded(
        [] {
            if (UserData* profile = UserData::Current()) ApplySkipLevel(*profile);
            // The checkpoint reached in the skipped level must not carry over to the next one; -1
            // lies before the first index.
            LoadingManager::checkpointIndex = -1;
            LoadScene(1);
        },
        "skip_level");
}

// ---------------------------------------------------------------- intro, pause, restart

void UIManager::OnSkipIntro() {
    // The press can come before Update has looked the intro up, so the search is repeated here.
    if (!levelIntro) levelIntro = engine::FindFirstObjectOfType<LevelIntro>();
    // Hides the overlay at once instead of leaving it to Update, which waits for the hand-over.
    SetActive(popupIntro, false);
    if (levelIntro) levelIntro->Skip();
}

void UIManager::OnClickPause() {
    if (popupPause) popupPause->Show();
}

void UIManager::OnClickRestart() {
    if (GameManager* gm = GameManager::Instance()) gm->RestartScene();
}

// ---------------------------------------------------------------- score

void UIManager::UpdateTextScore() {
    GameManager* gm = GameManager::Instance();
    // Once the win or lose screen is up, the score display and the win flag stay as they are.
    if ((gm && gm->isShowWin) || IsLosePopupShowing()) return;
    if (textScore)
        engine::DOText(textScore.get(), FormatScore(scoreDamage), 0.5f, true,
                       engine::ScrambleMode::Numerals);
    if (sliderScoreFallBreak) {
        // A requirement of 0 shows a full bar and avoids the division. 12,500 of 50,000 gives
        // 0.25; the ratio is not capped here, so 60,000 gives 1.2.
        float progress = scoreFallBreakRequire > 0
                             ? static_cast<float>(scoreDamage) / scoreFallBreakRequire
                             : 1.0f;
        engine::DOValue(sliderScoreFallBreak.get(), progress, 0.5f);
    }
    // Only ever sets the flag and opens no screen. It compares the score itself, not the bar,
    // which is still moving. With the default requirement of 0 a score of 0 is enough.
    if (scoreDamage >= scoreFallBreakRequire && gm) gm->isFallBreakWin = true;
}

void UIManager::DeclareRefs(engine::RefList& refs) {
    refs(popupWin, popupLose, popupIntro, popupRate, popupUnlockNewMode, popupPause,
         popupTransition, checkPointAlphaGroup, textLoseTitle, buttonRepair, tutRepair, notiRepair,
         goRepair, uiWarningExplosion, levelIntro, goScore, textScore, textScoreRequire,
         sliderScoreFallBreak, textFatality, buttonNextCheckpoint, goHud, drivingControls,
         watchedCar_, textSplit);
}

}  // namespace game
