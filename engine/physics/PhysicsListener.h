#pragma once

#include "engine/physics/Collision.h"

namespace engine {

class Collider;

/// Physics callbacks, mixed into a Component next to its base class. They are delivered after
/// each physics step to enabled listener components on the collider's node and on the node of
/// its attached body. Destroying nodes or components from inside a callback is safe.
class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;
    /// Once when a pair of colliders starts touching.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// Every step the pair keeps touching, unless both sides sleep.
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    /// Once when the pair stops touching, or one side is disabled or destroyed.
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    /// Once per entry of `other` into a trigger (on either side of the pair).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// Once when `other` leaves, or when either side is disabled or destroyed.
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// A joint on this node broke; `breakForce` is its limit (newtons). The joint component is
    /// destroyed right after.
    virtual void OnJointBreak(float /*breakForce*/) {}
};

}  // namespace engine
