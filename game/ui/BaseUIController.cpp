#include "game/ui/BaseUIController.h"

#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "game/audio/OneShotUIAudioHandler.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationBase.h"

namespace game {
namespace {

// The callback may set a new one while it runs; run a copy so the old one is not destroyed
// under its own feet, then clear the slot as the panel contract says.
void RunOnceThenClear(std::function<void()>& slot) {
    if (!slot) return;
    auto callback = slot;
    callback();
    // Cleared after the run, so a callback put into the slot during the call is dropped as well.
    slot = nullptr;
}

}  // namespace

void BaseUIController::Show() {
    node()->SetActive(true);
    RunOnceThenClear(OnShow);
}

void BaseUIController::Hide() {
    node()->SetActive(false);
    RunOnceThenClear(OnHide);
}

void BaseUIController::SetActive(bool flag) {
    node()->SetActive(flag);
}

bool BaseUIController::IsActive() const {
    return node()->activeSelf();
}

void BaseUIController::Block(float duration) {
    if (duration <= 0 || !blocker) return;
    blocker->SetActive(true);
    engine::Ref<engine::Node> target = blocker;
    blockTimer_ = engine::Tweens::DelayedCall(duration, [target] {
                      if (target) target->SetActive(false);
                  }).SetTarget(blocker.get());
}

void BaseUIController::Unblock() {
    if (!blockTimer_.IsActive()) return;
    blockTimer_.Kill();
    blockTimer_ = {};
    if (!blocker) return;
    // Another panel's block still running keeps the blocker up.
    if (engine::Tweens::IsTweening(blocker.get())) return;
    blocker->SetActive(false);
}

void BaseUIController::OpenAnimated(
    UIAnimationAlphaGroup* fade, const std::vector<engine::Ref<UIAnimationBase>>& showAnimations) {
    node()->SetActive(true);
    if (fade && fade->alphaGroup) fade->alphaGroup->SetAlpha(1);
    if (OnShow) {
        auto callback = OnShow;
        callback();
    }
    Block(showBlockDuration);
    for (const auto& animation : showAnimations)
        if (animation) animation->PlayTween();
    if (OneShotUIAudioHandler* sounds = OneShotUIAudioHandler::instance.get())
        sounds->PlayPopupShow();
}

void BaseUIController::CloseAnimated(UIAnimationAlphaGroup* fade) {
    if (OnHide) {
        auto callback = OnHide;
        callback();
    }
    Block(hideBlockDuration);
    if (!fade || !fade->alphaGroup) {
        node()->SetActive(false);
        Unblock();
        return;
    }
    fade->alphaGroup->interactable = true;
    engine::Tween tween = fade->PlayTween();
    engine::Ref<BaseUIController> self(this);
    engine::Ref<engine::AlphaGroup> group(fade->alphaGroup.get());
    auto done = [self, group] {
        if (self) {
            self->node()->SetActive(false);
            self->Unblock();
        }
        if (group) group->interactable = true;
    };
    if (tween.IsActive())
        tween.OnComplete(done);
    else
        done();
}

void BaseUIController::DeclareRefs(engine::RefList& refs) {
    refs(blocker);
}

}  // namespace game
