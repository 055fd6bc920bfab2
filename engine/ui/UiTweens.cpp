/*
 * Builds tweens that drive one property of a UI component towards a given end value. Most
 * shortcuts pass a getter and a setter for the property to On, which refuses a missing or dead
 * component and otherwise creates the tween and makes the component its target. DOText uses
 * Tweens::Text instead and does the same two steps itself.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The lambdas hold the raw component: it is the tween's target, and a tween never calls its
// getter or setter once its target is dead.
template <class T, class C>
Tween On(C* target, const char* what, std::function<T()> get, std::function<void(T)> set, T end,
         float duration) {
    // Callers name T, as in On<float>, and C is deduced. T has to be named because a lambda cannot
    // serve to deduce the T inside a std::function.
    if (!target || !target->IsAlive()) {
        Log::Warning(what, ": no component; nothing is tweened");
        return {};
    }
    Tween t = Tweens::To<T>(std::move(get), std::move(set), end, duration);
    // Ties the tween to the component's life; without it the lambdas could be called with a
    // dangling pointer.
    t.SetTarget(target);
    return t;
}

}  // namespace

Tween DOAnchorPos(RectTransform* rect, glm::vec2 to, float duration) {
    return On<glm::vec2>(
        rect, "DOAnchorPos", [rect] { return rect->anchoredPosition(); },
        [rect](glm::vec2 p) { rect->SetAnchoredPosition(p); }, to, duration);
}

Tween DOAnchorPosX(RectTransform* rect, float x, float duration) {
    // Hands over x alone; a whole position built here would also carry a y that a DOAnchorPosY on
    // the same rect may be changing.
    return On<float>(
        rect, "DOAnchorPosX", [rect] { return rect->anchoredPosition().x; },
        [rect](float v) { rect->SetAnchoredPositionX(v); }, x, duration);
}

Tween DOAnchorPosY(RectTransform* rect, float y, float duration) {
    return On<float>(
        rect, "DOAnchorPosY", [rect] { return rect->anchoredPosition().y; },
        [rect](float v) { rect->SetAnchoredPositionY(v); }, y, duration);
}

Tween DOSizeDelta(RectTransform* rect, glm::vec2 to, float duration) {
    return On<glm::vec2>(
        rect, "DOSizeDelta", [rect] { return rect->sizeDelta(); },
        [rect](glm::vec2 s) { rect->SetSizeDelta(s); }, to, duration);
}

// Each step writes all four channels, so a DOFade running on the same graphic competes with it for
// alpha.
Tween DOColor(Graphic* graphic, glm::vec4 to, float duration) {
    return On<glm::vec4>(
        graphic, "DOColor", [graphic] { return graphic->color; },
        [graphic](glm::vec4 c) { graphic->color = c; }, to, duration);
}

// Writes only the alpha: a colour of (1, 0.5, 0, 1) faded to 0 ends at (1, 0.5, 0, 0).
Tween DOFade(Graphic* graphic, float alpha, float duration) {
    return On<float>(
        graphic, "DOFade", [graphic] { return graphic->color.a; },
        [graphic](float a) { graphic->color.a = a; }, alpha, duration);
}

// The pointer's static type picks between the two DOFade overloads, so a bare nullptr would be
// ambiguous.
Tween DOFade(AlphaGroup* group, float alpha, float duration) {
    return On<float>(
        group, "DOFade", [group] { return group->alpha; }, [group](float a) { group->alpha = a; },
        alpha, duration);
}

Tween DOFillAmount(Image* image, float amount, float duration) {
    return On<float>(
        image, "DOFillAmount", [image] { return image->fillAmount(); },
        [image](float v) { image->SetFillAmount(v); }, amount, duration);
}

Tween DOValue(Slider* slider, float value, float duration) {
    return On<float>(
        slider, "DOValue", [slider] { return slider->value(); },
        [slider](float v) { slider->SetValue(v); }, value, duration);
}

Tween DOText(Text* label, std::string text, float duration, bool richText, ScrambleMode scramble) {
    // The check and the SetTarget call repeat those in On, which has no place for the richText and
    // scramble arguments.
    if (!label || !label->IsAlive()) {
        Log::Warning("DOText: no component; nothing is tweened");
        return {};
    }
    // The getter returns a copy of the label's text; the setter owns its parameter and can move it
    // into the label.
    Tween t = Tweens::Text([label] { return label->text; },
                           [label](std::string s) { label->text = std::move(s); }, std::move(text),
                           duration, richText, scramble);
    t.SetTarget(label);
    return t;
}

Tween DOOutlineColor(Text* label, glm::vec4 to, float duration) {
    return On<glm::vec4>(
        label, "DOOutlineColor", [label] { return label->outlineColor; },
        [label](glm::vec4 c) { label->outlineColor = c; }, to, duration);
}

// Leaves the outline's red, green and blue alone, but shares alpha with DOOutlineColor, which
// writes the whole colour.
Tween DOOutlineFade(Text* label, float alpha, float duration) {
    return On<float>(
        label, "DOOutlineFade", [label] { return label->outlineColor.a; },
        [label](float a) { label->outlineColor.a = a; }, alpha, duration);
}

}  // namespace engine
