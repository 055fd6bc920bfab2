#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Toggle;

/// Keeps at most one of its toggles on (tabs, a choice of one).
class ToggleGroup : public Component {
public:
    /// Whether clicking the toggle that is on turns it off, leaving none on. Code may always
    /// turn toggles off.
    bool allowSwitchOff = false;

    /// Called by toggles as they enable, disable and turn on.
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle);

    bool AnyTogglesOn() const;
    /// The toggles of the group that are on (one at most, unless set up otherwise).
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
