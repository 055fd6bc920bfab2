/*
 * Holds weakly checked references to the toggles that have joined, and when one reports that it is
 * on, turns the others off through SetIsOn, so their events are raised.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle* toggle) {
    for (auto& t : toggles_)
        if (t == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Turning a toggle off runs its handlers, which may enable or disable toggles and so change
    // toggles_; the loop walks a copy.
    auto copy = toggles_;
    for (auto& ref : copy)
        if (Toggle* t = ref.get(); t && t != toggle && t->isOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    auto copy = toggles_;
    for (auto& ref : copy)
        if (Toggle* t = ref.get()) t->SetIsOn(false);
}

}  // namespace engine
