#include "game/ui/UIAnimationImage.h"

#include "engine/ui/UiTweens.h"

namespace game {

engine::Tween UIAnimationImage::PlayTween() {
    StopTween();
    if (!image) return tween;
    image->color = startValue;
    return Adopt(engine::DOColor(image.get(), endValue, duration));
}

void UIAnimationImage::DeclareRefs(engine::RefList& refs) {
    refs(image);
}

}  // namespace game
