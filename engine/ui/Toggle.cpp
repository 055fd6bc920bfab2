#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = registeredIn_.get();
    bool changed = on != isOn_;
    isOn_ = on;
    ShowGraphic();
    // isOn_ is already true here, so handlers run by the others turning off see this toggle as on.
    if (on && g) g->NotifyToggleOn(this);
    if (changed && notify) onValueChanged.Raise(on);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = registeredIn_.get()) old->Unregister(this);
    group = newGroup;
    registeredIn_ = nullptr;
    // An inactive toggle only records the group; OnEnable comes back here to join it.
    if (newGroup && isActiveAndEnabled()) {
        registeredIn_ = newGroup;
        newGroup->Register(this);
        if (isOn_) newGroup->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // In a group that must keep one on, clicking the one that is on leaves it on.
    ToggleGroup* g = registeredIn_.get();
    if (isOn_ && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetGroup(group.get());
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* old = registeredIn_.get()) old->Unregister(this);
    registeredIn_ = nullptr;
}

void Toggle::DeclareRefs(RefList& refs) {
    Selectable::DeclareRefs(refs);
    refs(graphic, group, registeredIn_);
}

void Toggle::OnCloned() {
    registeredIn_ = nullptr;
}

}  // namespace engine
