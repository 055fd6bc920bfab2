#include "game/level/CarVolumeWin.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/NodeTweens.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/GameManager.h"
#include "game/profile/Constants.h"
#include "game/profile/UserData.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/core/CarController.h"

#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelUnlocks.h"
#include "game/level/RunRecorder.h"

namespace game {
namespace {

const glm::vec3 kPullBackPosition{0, 15, -40};

bool RateLevelsContain(int level) {
    for (int l : RemoteConfigControl::rateLevels)
        if (l == level) return true;
    return false;
}

bool LosePopupShowing() {
    if (LevelScreen* ui = LevelScreen::Current()) return ui->IsLosePopupShowing();
    return false;
}

}  // namespace

void CarVolumeWin::OnTriggerEnter(engine::Collider& other) {
    engine::Node* n = other.node();
    if (!n || !n->CompareTag("Player")) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->isGameEnd || LosePopupShowing()) return;

    if (LevelScreen* ui = LevelScreen::Current()) ui->HideRepairHintsForFinish();
    if (vehicle::CarController* car = GameManager::PlayerCar()) car->canControl = false;
    gm->isGameEnd = true;
    gm->isWin = true;
    if (engine::Node* w = gm->uiWarningExplosion.get()) w->SetActive(false);
    engine::Ref<CarVolumeWin> self(this);
    gm->DelayDoFunction(kDecisionDelay, [self]() {
        if (CarVolumeWin* win = self.get()) win->Decide();
    });
}

void CarVolumeWin::Decide() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (ChaseCameraController* cam = gm->chaseCamera.get()) {
        cam->SetEnabled(false);
        if (engine::Node* camera = cam->camera())
            engine::DOLocalMove(camera, kPullBackPosition, kPullBackSeconds);
    }
    if (vehicle::CarController* car = GameManager::PlayerCar()) car->Stop();
    const bool fallBreak =
        UserData::current && UserData::current->currentModeSelected == GameMode::FallBreak;
    if (!fallBreak || gm->isFallBreakWin) {
        ShowPopupWin();
    } else {
        // Not a win after all: the lose popup refuses to open over a win.
        gm->isWin = false;
        if (LevelScreen* ui = LevelScreen::Current())
            ui->ShowPopupLose(LevelScreen::kTitleLowScore);
    }
}

void CarVolumeWin::ShowPopupWin() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (ChaseCameraController* cam = gm->chaseCamera.get()) {
        cam->isWindAvailable = false;
        if (cam->windEffect) cam->windEffect->Stop(true);
    }
    vehicle::CarController* car = GameManager::PlayerCar();
    glm::vec3 at = car ? car->transform().position() : transform().position();
    for (engine::Node* fx : {gm->fxExplosion.get(), gm->fxFire.get()}) {
        if (!fx) continue;
        fx->transform().SetPosition(at);
        // Switching off first gives an effect that is already active a fresh activation at the new
        // position.
        fx->SetActive(false);
        fx->SetActive(true);
    }
    engine::Ref<CarVolumeWin> self(this);
    gm->DelayDoFunction(kWinScreenDelay, [self]() {
        if (CarVolumeWin* win = self.get()) win->CompleteWin();
    });
}

void CarVolumeWin::CompleteWin() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->isShowWin) return;
    if (auto* controls = engine::FindFirstObjectOfType<vehicle::DrivingControls>()) {
        controls->SetControlsVisible(false);
        controls->SetTopButtonsVisible(false);
        controls->SetGaugesVisible(false);
    }
    // The record is kept before the screen shows it.
    if (RunRecorder* run = RunRecorder::Instance()) run->Finish();
    LevelScreen* ui = LevelScreen::Current();
    if (ui) ui->ShowPopupWin();
    if (!UserData::current) UserData::Load(false);
    UserData& p = *UserData::current;
    const int i = p.currentTrackSelected;
    if (p.currentModeSelected == GameMode::FallBreak) {
        if (p.numTrackFallBreakUnlocked <= Constants::MAX_LEVEL_FALL_BREAK - 1 &&
            p.numTrackFallBreakUnlocked == i + 1) {
            p.numTrackFallBreakUnlocked += 1;
            UserData::MarkChanged();
            AppEventTracker::PushEventProperty_Level(p.numTrackFallBreakUnlocked, "FallBreak");
        }
    } else if (p.currentModeSelected == GameMode::Track) {
        if (p.numTrackUnlocked <= Constants::MAX_LEVEL_TRACK - 1 && p.numTrackUnlocked == i + 1) {
            if (!p.rated && RateLevelsContain(p.numTrackUnlocked)) {
                if (ui) ui->ShowPopupRate();
            }
            UnlockAfterTrackLevel(p, i);
        }
    }
    const int n = i + 1;
    float duration = static_cast<float>(engine::Time::realtimeSinceStartup()) - gm->timeForLastPlay;
    AppEventTracker::PushEvent_Level(p.currentModeSelected, n, duration, false, true);
    if (n > 2 && p.dayActive == 1) {
        using Analytics::ML_EVENT_TYPE;
        AppEventTracker::LogEventML(ML_EVENT_TYPE::finish_level_d0_3);
        if (n > 6) AppEventTracker::LogEventML(ML_EVENT_TYPE::finish_level_d0_7);
        if (n > 14) AppEventTracker::LogEventML(ML_EVENT_TYPE::finish_level_d0_15);
        if (n > 20) AppEventTracker::LogEventML(ML_EVENT_TYPE::finish_level_d0_21);
    }
    gm->isShowWin = true;
}

void CarVolumeWin::DeclareRefs(engine::RefList& refs) {
    refs(fx_explosion);
}

}  // namespace game
