#include "game/level/ui/LevelIntro.h"
#include "game/level/RunRecorder.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/GameManager.h"
#include "game/level/LoadingManager.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/core/CarController.h"

#include "game/level/ui/TrackTransitionUIController.h"
#include "game/level/ui/UIManager.h"

namespace game {
namespace {

ChaseCameraController* ChaseCamera() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->chaseCamera.get() : nullptr;
}

void SetChaseCameraEnabled(bool on) {
    if (ChaseCameraController* cam = ChaseCamera()) cam->SetEnabled(on);
}

void ShowIntroPopup(bool show) {
    if (UIManager* ui = UIManager::Instance())
        if (engine::Node* popup = ui->popupIntro.get()) popup->SetActive(show);
}

/// Moves and turns `camera` from where it stands to the given world pose; `done` runs when
/// the longer of the two ends.
void Fly(engine::Node* camera, const glm::vec3& position, const glm::quat& rotation,
         float translateDuration, float rotateDuration, engine::Ease easePosition,
         engine::Ease easeRotation, std::function<void()> done) {
    engine::Tween move = engine::DOMove(camera, position, translateDuration).SetEase(easePosition);
    engine::Tween turn =
        engine::DORotateQuaternion(camera, rotation, rotateDuration).SetEase(easeRotation);
    if (translateDuration > rotateDuration)
        move.OnComplete(std::move(done));
    else
        turn.OnComplete(std::move(done));
}

}  // namespace

void LevelIntroCameraPoint::PlayAnimation(engine::Node* camera) {
    isCompleted = false;
    if (!camera || node()->childCount() == 0) {
        isCompleted = true;
        return;
    }
    engine::Node* end = node()->GetChild(0);
    camera->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    engine::Ref<LevelIntroCameraPoint> self(this);
    Fly(camera, end->transform().position(), end->transform().rotation(), translateDuration,
        rotateDuration, easePosition, easeRotation, [self]() {
            if (self) self->isCompleted = true;
        });
}

void LevelIntroCameraZoomPoint::PlayAnimation(engine::Node* camera, const glm::vec3& targetPos,
                                              const glm::quat& targetRotation) {
    isCompleted = false;
    if (!camera) {
        isCompleted = true;
        return;
    }
    camera->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    engine::Ref<LevelIntroCameraZoomPoint> self(this);
    Fly(camera, targetPos, targetRotation, translateDuration, rotateDuration, easePosition,
        easeRotation, [self]() {
            if (self) self->isCompleted = true;
        });
}

void LevelIntro::Start() {
    if (!target)
        if (ChaseCameraController* cam = ChaseCamera())
            if (engine::Node* pivot = cam->cameraPivot.get())
                if (pivot->childCount() > 0) target = pivot->GetChild(0);
    SetChaseCameraEnabled(false);
    SetPlayerControls(false);

    if (LoadingManager::isIngame) {
        if (LoadingManager::checkpointIndex >= 0) SetChaseCameraEnabled(true);
        StartDrop(kRestartDropStart, kRestartDropSeconds);
    } else {
        ShowIntroPopup(true);
        Play(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
        LoadingManager::checkpointIndex = -1;
    }
    // The HUD has read the flag in its own start, which ran before this one.
    LoadingManager::isIngame = false;
}

void LevelIntro::Play(const glm::vec3& finalPosition, const glm::quat& finalRotation,
                      std::function<void()> onComplete) {
    finalPosition_ = finalPosition;
    finalRotation_ = finalRotation;
    onComplete_ = std::move(onComplete);
    if (tourRoutine_) StopRoutine(tourRoutine_);
    tourRoutine_ = 0;
    tourRoutine_ = StartRoutine(Tour());
}

engine::Routine LevelIntro::Tour() {
    const std::size_t n = node()->childCount();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // The tour waits between points; points removed meanwhile end it like the current one.
        engine::Node* child = node()->GetChild(i);
        if (!child) break;
        auto* point = child->GetComponent<LevelIntroCameraPoint>();
        if (!point) continue;
        point->PlayAnimation(target.get());
        engine::Ref<LevelIntroCameraPoint> p(point);
        while (p && !p->isCompleted) co_await engine::NextFrame();
        if (!p) break;
        co_await engine::Wait(p->endDelayTime);
    }
    tourRoutine_ = 0;
    StartDrop(kFinalDropStart, kFinalDropSeconds);
}

void LevelIntro::Skip() {
    if (tourRoutine_) StopRoutine(tourRoutine_);
    tourRoutine_ = 0;
    if (engine::Node* camera = target.get()) engine::Tweens::Kill(camera);
    StartDrop(kFinalDropStart, kFinalDropSeconds);
}

void LevelIntro::StartDrop(const glm::vec3& from, float seconds) {
    engine::Node* camera = target.get();
    if (!camera) {
        HandOver();
        return;
    }
    engine::Tweens::Kill(camera);
    camera->transform().SetLocalPosition(from);
    camera->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    engine::Ref<LevelIntro> self(this);
    engine::DOLocalMove(camera, glm::vec3(0), seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self]() {
            if (self) self->HandOver();
        });
}

void LevelIntro::HandOver() {
    SetChaseCameraEnabled(true);
    if (engine::Node* camera = target.get()) {
        camera->transform().SetLocalPosition(glm::vec3(0));
        camera->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    SetPlayerControls(true);
    ShowIntroPopup(false);
    ++handOverCount_;
    if (RunRecorder* run = RunRecorder::Instance()) run->StartClock();
}

void LevelIntro::SetPlayerControls(bool on) {
    if (vehicle::CarController* car = GameManager::PlayerCar()) car->canControl = on;
    if (auto* controls = engine::FindFirstObjectOfType<vehicle::DrivingControls>()) {
        controls->SetControlsVisible(on);
        controls->SetTopButtonsVisible(on);
        controls->SetGaugesVisible(on);
    }
}

void LevelIntro::Zoom() {
    StartRoutine(ZoomRoutine());
}

engine::Routine LevelIntro::ZoomRoutine() {
    const std::size_t n = node()->childCount();
    LevelIntroCameraZoomPoint* zoom =
        n > 0 ? node()->GetChild(n - 1)->GetComponent<LevelIntroCameraZoomPoint>() : nullptr;
    engine::Ref<TrackTransitionUIController> fade = transitionUI;
    if (fade) {
        fade->SetDurations(0.3f, 0.3f, 0.1f);
        fade->PlayFade();
        while (fade && !fade->fadeInCompleted) co_await engine::NextFrame();
    }
    engine::Ref<LevelIntroCameraZoomPoint> z(zoom);
    if (z) z->PlayAnimation(target.get(), finalPosition_, finalRotation_);
    while (fade && !fade->fadeOutCompleted) co_await engine::NextFrame();
    while (z && !z->isCompleted) co_await engine::NextFrame();
    if (onComplete_) onComplete_();
}

void LevelIntro::FixZoomPosition(engine::Node* anchor) {
    const std::size_t n = node()->childCount();
    if (!anchor || n == 0) return;
    engine::Node* last = node()->GetChild(n - 1);
    last->transform().SetPosition(anchor->transform().position() + glm::vec3(0, 5, 0));
    last->transform().SetRotation(glm::angleAxis(glm::radians(-180.0f), glm::vec3(0, 1, 0)) *
                                  anchor->transform().rotation());
}

void LevelIntro::DeclareRefs(engine::RefList& refs) {
    refs(target, transitionUI);
}

void LevelIntroCameraPoint::DeclareRefs(engine::RefList& refs) {
    refs(previewCamera);
}

void LevelIntroCameraZoomPoint::DeclareRefs(engine::RefList& refs) {
    refs(previewCamera);
}

}  // namespace game
