/*
 * Runs a looping tween from 0 to 1 while enabled and turns its progress into shader values. The
 * tween's setter only stores t_; its update callback calls Apply, which reads t_ and writes the
 * material. OnEnable kills a leftover tween first, so a single sweep drives this component.
 */
#include "game/ui/ButtonLightingEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace game {

// The fields are listed by hand, so a new setting must be added here too. The material is a shared
// pointer, so the copy writes to the same one.
ButtonLightingEffect::ButtonLightingEffect(const ButtonLightingEffect& other)
    : engine::Component(other),
      material(other.material),
      angle(other.angle),
      brightness(other.brightness),
      scaleX(other.scaleX),
      scaleY(other.scaleY),
      startOffset(other.startOffset),
      endOffset(other.endOffset),
      duration(other.duration),
      delay(other.delay),
      offsetCurve(other.offsetCurve),
      brightCurve(other.brightCurve) {}

void ButtonLightingEffect::OnEnable() {
    if (tween.IsActive()) tween.Kill();
    t_ = 0;
    engine::Ref<ButtonLightingEffect> self(this);
    // The curves shape the sweep, so the pass itself runs at an even pace.
    tween = engine::Tweens::Value(0, 1, duration,
                                  [self](float t) {
                                      if (self) self->t_ = t;
                                  })
                .SetEase(engine::Ease::Linear)
                .SetDelay(delay)
                .SetLoops(-1)
                .SetTarget(this)
                .OnUpdate([self] {
                    if (self) self->Apply();
                });
}

void ButtonLightingEffect::OnDisable() {
    if (tween.IsActive()) tween.Kill();
}

void ButtonLightingEffect::Apply() {
    if (!material) return;
    const float radians = static_cast<float>(angle) * glm::pi<float>() / 180.0f;
    // Clamped to keep the band between the two offsets: with x going from -1 to 1, a curve value
    // of 0.25 puts it at -0.5, and 1.2 counts as 1. The brightness curve is not clamped.
    const float along = std::clamp(offsetCurve.Evaluate(t_), 0.0f, 1.0f);
    const glm::vec2 at = startOffset + (endOffset - startOffset) * along;
    material->SetFloat("_Brightness", brightness * brightCurve.Evaluate(t_));
    material->SetFloat("_CosAngle", std::cos(radians));
    material->SetFloat("_SinAngle", std::sin(radians));
    material->SetVector("_LightTilingOffset", {scaleX, scaleY, at.x, at.y});
}

}  // namespace game
