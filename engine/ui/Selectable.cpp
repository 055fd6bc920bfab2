#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && AlphaGroup::IsInteractable(node());
}

Selectable::State Selectable::currentState() const {
    // Disabled wins over the pointer flags. A press dragged off the control shows as Normal, and
    // as Pressed again if the pointer returns while still down.
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

glm::vec4 Selectable::StateColor(State state) const {
    glm::vec4 c = colors.normalColor;
    switch (state) {
        case State::Normal:
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    return c * colors.colorMultiplier;
}

void Selectable::StartTint(bool instant) {
    shownState_ = currentState();
    Graphic* g = targetGraphic.get();
    tintTo_ = StateColor(shownState_);
    // Starting from the tint now on screen lets a state change in mid-fade continue without a
    // jump.
    tintFrom_ = g ? g->tintColor() : tintTo_;
    tintElapsed_ = 0;
    if (g && (instant || !(colors.fadeDuration > 0))) {
        g->SetTintColor(tintTo_);
        // Equal ends mark the fade as finished, which Update uses to return early.
        tintFrom_ = tintTo_;
    }
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    StartTint(true);
}

void Selectable::OnDisable() {
    // Forgets the pointer, so that enabling again does not bring back an old press or highlight.
    pointerInside_ = pointerDown_ = false;
    if (Graphic* g = targetGraphic.get()) g->SetTintColor(glm::vec4(1));
}

void Selectable::Update() {
    if (currentState() != shownState_) StartTint(false);
    Graphic* g = targetGraphic.get();
    if (!g || tintFrom_ == tintTo_) return;
    tintElapsed_ += static_cast<float>(Time::unscaledDeltaTime());
    // With a fadeDuration of 0.1, t is 0.25 after 0.025 s. The cap at 1 keeps a long frame from
    // going past the target tint.
    float t = colors.fadeDuration > 0 ? std::min(tintElapsed_ / colors.fadeDuration, 1.f) : 1.f;
    g->SetTintColor(tintFrom_ + (tintTo_ - tintFrom_) * t);
    if (t >= 1) tintFrom_ = tintTo_;
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

void Selectable::DeclareRefs(RefList& refs) {
    refs(targetGraphic);
}

}  // namespace engine
