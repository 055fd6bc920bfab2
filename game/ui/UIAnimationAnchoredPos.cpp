#include "game/ui/UIAnimationAnchoredPos.h"

#include "engine/ui/UiTweens.h"

namespace game {

void UIAnimationAnchoredPos::Initialize() {
    if (!uiRect) return;
    startPosition = uiRect->anchoredPosition();
    endPosition = startPosition + offset;
}

engine::Tween UIAnimationAnchoredPos::PlayTween() {
    StopTween();
    if (!uiRect) return tween;
    // With start (0, 0), offset (0, 50) and inverse set, this jumps to (0, 50) and the tween
    // returns to (0, 0).
    if (resetOnStart) uiRect->SetAnchoredPosition(inverse ? endPosition : startPosition);
    return Adopt(
        engine::DOAnchorPos(uiRect.get(), inverse ? startPosition : endPosition, duration));
}

void UIAnimationAnchoredPos::DeclareRefs(engine::RefList& refs) {
    refs(uiRect);
}

}  // namespace game
