#pragma once

#include "engine/core/Component.h"

namespace game {

/// Hides its node as soon as it is created: for objects laid out in a scene that start hidden.
class DeactivateOnAwake : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
