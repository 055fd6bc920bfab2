/*
 * Holds the tween handling the UI animations share: a play calls StopTween, starts its own tween
 * and hands it to Adopt for curve and delay.
 */
#include "game/ui/UIAnimationBase.h"

namespace game {

UIAnimationBase::UIAnimationBase(const UIAnimationBase& other)
    : engine::Component(other), curve(other.curve), duration(other.duration), delay(other.delay) {}

void UIAnimationBase::Initialize() {}

void UIAnimationBase::StopTween() {
    if (tween.IsActive()) tween.Kill();
    tween = engine::Tween();
}

engine::Tween UIAnimationBase::Adopt(engine::Tween started) {
    started.SetEase(curve).SetDelay(delay);
    tween = started;
    return tween;
}

}  // namespace game
