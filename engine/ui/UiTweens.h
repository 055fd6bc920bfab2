#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"

namespace engine {

class AlphaGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;
class Text;

// Tweens of UI components. Each has its component as the target, so destroying it (or its
// node) kills the tween and Tweens::Kill(component) finds it. A null component gives an
// inactive tween. Durations are in seconds, positions in canvas units. Scale tweens are the
// node shortcuts (DOScale).

Tween DOAnchorPos(RectTransform* rect, glm::vec2 anchoredPosition, float duration);
Tween DOAnchorPosX(RectTransform* rect, float x, float duration);
Tween DOAnchorPosY(RectTransform* rect, float y, float duration);
Tween DOSizeDelta(RectTransform* rect, glm::vec2 sizeDelta, float duration);

/// The graphic's colour (RGBA).
Tween DOColor(Graphic* graphic, glm::vec4 color, float duration);
/// Only the alpha of the graphic's colour.
Tween DOFade(Graphic* graphic, float alpha, float duration);
Tween DOFade(AlphaGroup* group, float alpha, float duration);
Tween DOFillAmount(Image* image, float fillAmount, float duration);
/// Sets the value through the slider, so its listeners hear every step.
Tween DOValue(Slider* slider, float value, float duration);
/// Types `text` over the current one (see TypedText); with `richText`, tags take no time.
Tween DOText(Text* label, std::string text, float duration, bool richText = true,
             ScrambleMode scramble = ScrambleMode::None);
Tween DOOutlineColor(Text* label, glm::vec4 color, float duration);
Tween DOOutlineFade(Text* label, float alpha, float duration);

}  // namespace engine
