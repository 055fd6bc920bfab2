#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

/// One barrel of a stack in the crash mode. The first time the player's car or another barrel
/// knocks it, it counts one bonus hit (GameManager::countBonus), switches the chase camera off
/// so the camera can pull back, and, when the barrel's parent or a node above it carries a
/// CarVolumeWin (a stack built under the finish volume), sets off that volume's explosion at
/// the hitter and pulls the main camera back. Barrels knocked by other barrels count too, each
/// once. Sits next to the barrel's RigidBody (added before it); the barrel's node is tagged
/// "Barrel". The barrel waits asleep from its Awake, so a stack costs nothing until knocked.
class BarrelController : public engine::Component, public engine::PhysicsListener {
public:
    /// Tag of the barrels; a barrel hit by another barrel counts as a bonus hit as well.
    static constexpr const char* kTag = "Barrel";

    /// Set on the first counting hit; the barrel never counts again.
    bool isHit = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
