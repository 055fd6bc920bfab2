#include "vehicle/controls/HoldButton.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vehicle {

void HoldButton::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<engine::Graphic>();
}

void HoldButton::Add(int finger) {
    // One press can arrive as both enter and down, so an id is stored only once.
    if (std::find(fingers_.begin(), fingers_.end(), finger) == fingers_.end())
        fingers_.push_back(finger);
    Show();
}

void HoldButton::Remove(int finger) {
    std::erase(fingers_, finger);
    Show();
}

void HoldButton::Release() {
    fingers_.clear();
    Show();
}

void HoldButton::Refresh() {
    engine::EventSystem* events = engine::EventSystem::Instance();
    std::erase_if(fingers_, [events](int finger) {
        const engine::PointerEventData* p = events ? events->pointer(finger) : nullptr;
        return !p || !p->pressed;
    });
    Show();
}

void HoldButton::Show() {
    // A second finger changes nothing visible, so tint and scale are left alone.
    if (held() == shownHeld_) return;
    shownHeld_ = held();
    if (engine::Graphic* g = targetGraphic.get())
        g->SetTintColor(shownHeld_ ? pressedTint : glm::vec4(1));
    if (engine::RectTransform* v = visual.get())
        v->transform().SetLocalScale(glm::vec3(shownHeld_ ? pressedScale : 1.0f));
}

void HoldButton::OnPointerDown(engine::PointerEventData& event) {
    Add(event.fingerId);
}

void HoldButton::OnPointerUp(engine::PointerEventData& event) {
    Remove(event.fingerId);
}

void HoldButton::OnPointerEnter(engine::PointerEventData& event) {
    // A pointer that merely hovers does not start a hold.
    if (event.pressed) Add(event.fingerId);
}

void HoldButton::OnPointerExit(engine::PointerEventData& event) {
    // Sliding off and lifting both end the hold.
    Remove(event.fingerId);
}

void HoldButton::OnDisable() {
    Release();
}

void HoldButton::DeclareRefs(engine::RefList& refs) {
    refs(targetGraphic, visual);
}

}  // namespace vehicle
