#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

/// An on/off switch: a click flips it, `graphic` (a tick, a highlight) is enabled while it
/// is on, and in a group turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// Enabled while on, disabled while off.
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    /// Raised with the new value whenever it changes through SetIsOn or a click.
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Puts the toggle in a group (or none), leaving the previous one.
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(PointerEventData& event) override;
    void OnEnable() override;
    void OnDisable() override;
    void DeclareRefs(RefList& refs) override;
    void OnCloned() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> registeredIn_;
};

}  // namespace engine
