#pragma once

#include "engine/core/Component.h"

namespace game {

/// On the customize panel: when the panel goes away by any road (its back button, or the
/// garage closing under it), the garage ends the session and puts the car's colour back.
class CustomizeSession : public engine::Component {
public:
    void OnDisable() override;
};

}  // namespace game
