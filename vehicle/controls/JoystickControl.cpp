#include "vehicle/controls/JoystickControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace vehicle {

glm::vec2 JoystickControl::value() const {
    float length = glm::length(offset_);
    float dead = std::clamp(deadZone, 0.0f, 0.95f);
    if (length <= dead) return glm::vec2(0);
    // Stretches the range past the dead zone to start at zero, so the reading does not jump at its
    // edge: with 0.12, a length of 0.56 gives 0.44 / 0.88 = 0.5.
    float scaled = std::min((length - dead) / (1.0f - dead), 1.0f);
    return offset_ / length * scaled;
}

void JoystickControl::Follow(glm::vec2 point) {
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    engine::Rect r = rt->worldRect();
    float radius = 0.5f * std::min(r.width(), r.height());
    if (!(radius > 0)) return;
    glm::vec2 v = (point - r.center()) / radius;
    float length = glm::length(v);
    // Past the rim only the direction counts, so the offset never grows longer than 1.
    offset_ = length > 1.0f ? v / length : v;
    Show();
}

void JoystickControl::OnPointerDown(engine::PointerEventData& event) {
    if (finger_ >= 0) return;
    finger_ = event.fingerId;
    Follow(event.position);
}

void JoystickControl::OnInitializePotentialDrag(engine::PointerEventData& event) {
    event.useDragThreshold = false;
}

void JoystickControl::OnDrag(engine::PointerEventData& event) {
    if (event.fingerId == finger_) Follow(event.position);
}

void JoystickControl::OnPointerUp(engine::PointerEventData& event) {
    if (event.fingerId == finger_) Reset();
}

void JoystickControl::Tick() {
    if (finger_ < 0) return;
    engine::EventSystem* events = engine::EventSystem::Instance();
    const engine::PointerEventData* p = events ? events->pointer(finger_) : nullptr;
    if (!p || !p->pressed) Reset();
}

void JoystickControl::Reset() {
    finger_ = -1;
    offset_ = glm::vec2(0);
    Show();
}

void JoystickControl::Show() {
    engine::RectTransform* k = knob.get();
    auto* rt = GetComponent<engine::RectTransform>();
    if (!k || !rt) return;
    // The knob travels in local units: half the base's size is the rim.
    engine::Rect local = rt->rect();
    k->SetAnchoredPosition(offset_ * 0.5f * std::min(local.width(), local.height()));
}

void JoystickControl::OnDisable() {
    Reset();
}

void JoystickControl::DeclareRefs(engine::RefList& refs) {
    refs(knob);
}

}  // namespace vehicle
