#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class Node;
class RigidBody;
}  // namespace engine

namespace game {

/// A falling rock. When its node first becomes active it is shot downwards (1000 m/s² for one
/// physics step, 20 m/s at the 0.02 s step); its first contact with anything, the ground
/// included, turns gravity back on for it and deactivates its node, with a dust burst and an
/// impact sound. A contact with a "Player" collider is logged as "Hit " and the collider's name.
/// Rocks wait with gravity off, usually under an inactive node that a MeteoriteTrigger wakes.
class MeteoriteController : public engine::Component, public engine::PhysicsListener {
public:
    /// Downward acceleration of the first physics step, metres per second squared.
    static constexpr float kLaunchAcceleration = 1000.0f;

    /// Its own rigid body, taken before its first frame.
    engine::Ref<engine::RigidBody> rb;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void DeclareRefs(engine::RefList& refs) override;
};

/// A trigger volume that sets meteorites falling: when a "Player" collider enters it, it
/// activates each node of `meteorites` (rocks with a MeteoriteController), once.
class MeteoriteTrigger : public engine::Component, public engine::PhysicsListener {
public:
    std::vector<engine::Ref<engine::Node>> meteorites;
    bool isTriggered = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
