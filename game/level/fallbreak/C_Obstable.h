#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

/// An obstacle of the crash course. When created with `isSleeping`, the first rigid body found
/// in its children (itself included) is put to sleep, so a heavy stack waits without cost until
/// struck. A collision with a "Player" collider marks it crashed and plays an impact sound.
class C_Obstable : public engine::Component, public engine::PhysicsListener {
public:
    std::string obstacleName = "Obstacle";
    /// Worth of the obstacle; kept for the level data.
    int points = 10;
    bool isCrashed = false;
    bool isSleeping = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
