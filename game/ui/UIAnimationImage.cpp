/*
 * Sets the image to startValue and tweens its colour to endValue; without an image it returns an
 * empty tween.
 */
#include "game/ui/UIAnimationImage.h"

#include "engine/core/Prefab.h"
#include "engine/ui/UiTweens.h"

namespace game {

engine::Tween UIAnimationImage::PlayTween() {
    StopTween();
    if (!image) return tween;
    image->color = startValue;
    return Adopt(engine::DOColor(image.get(), endValue, duration));
}

void UIAnimationImage::RemapRefs(const engine::CloneMap& map) {
    map.Remap(image);
}

}  // namespace game
