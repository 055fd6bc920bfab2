#include "game/ui/UIAnimationAlphaGroup.h"

#include "engine/ui/UiTweens.h"

namespace game {

engine::Tween UIAnimationAlphaGroup::PlayTween() {
    // Must be read before StopTween, which replaces the tween with an empty one.
    const bool owed = restorePending_ && tween.IsActive();
    StopTween();
    restorePending_ = false;
    if (!alphaGroup) return tween;
    alphaGroup->SetAlpha(startValue);
    Adopt(engine::DOFade(alphaGroup.get(), endValue, duration));
    if (disableTouch) {
        // A replay halfway through a fade finds interactable already false; remembering that would
        // leave the group unresponsive after completion.
        if (!owed) rememberedInteractable_ = alphaGroup->interactable;
        alphaGroup->interactable = false;
        restorePending_ = true;
        // The fade outlives this component when only the component is destroyed.
        engine::Ref<UIAnimationAlphaGroup> self(this);
        tween.OnComplete([self] {
            if (!self) return;
            self->restorePending_ = false;
            if (self->alphaGroup) self->alphaGroup->interactable = self->rememberedInteractable_;
        });
    }
    return tween;
}

void UIAnimationAlphaGroup::DeclareRefs(engine::RefList& refs) {
    refs(alphaGroup);
}

}  // namespace game
