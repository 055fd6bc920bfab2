/*
 * Finds a hit's body and node through its collider, giving null without one.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace engine {

RigidBody* RaycastHit::rigidBody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Node* RaycastHit::node() const {
    return collider ? collider->node() : nullptr;
}

}  // namespace engine
