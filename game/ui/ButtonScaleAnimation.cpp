/*
 * Scales the button to targetScale on press and back to normalScale on release, both through
 * ScaleTo, which kills the running tween first so that two never pull at once.
 */
#include "game/ui/ButtonScaleAnimation.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"

namespace game {
namespace {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace

ButtonScaleAnimation::ButtonScaleAnimation(const ButtonScaleAnimation& other)
    : engine::Component(other),
      scaleDuration(other.scaleDuration),
      targetScale(other.targetScale),
      normalScale(other.normalScale) {}

void ButtonScaleAnimation::OnPointerDown(engine::PointerEventData&) {
    ScaleTo(targetScale, normalScale);
}

void ButtonScaleAnimation::OnPointerUp(engine::PointerEventData&) {
    ScaleTo(normalScale, targetScale);
}

void ButtonScaleAnimation::ScaleTo(glm::vec2 scale, glm::vec2 from) {
    if (tween.IsActive()) tween.Kill();
    float current = transform().localScale().x;
    // Progress is measured on x alone. With 1 at rest, 0.9 held and 0.2 s, a release at 0.95 has
    // half the way left and takes 0.1 s.
    float seconds = scaleDuration * InverseLerp(scale.x, from.x, current);
    tween = engine::DOScale(node(), {scale.x, scale.y, 1}, seconds);
}

}  // namespace game
