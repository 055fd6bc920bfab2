#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class RigidBody;
class Node;

/// A contact between two colliders, as handed to OnCollisionEnter/Stay/Exit of one side. The
/// pointers are valid for the duration of the callback only.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    RigidBody* rigidBody = nullptr;    ///< the other collider's body; null for static ones
    Collider* thisCollider = nullptr;  ///< this side's collider
    /// Velocity of this side minus the other's at the contact, before the step resolved it
    /// (metres per second).
    glm::vec3 relativeVelocity{0};
    /// Total impulse the step applied to this side to resolve the contact (newton seconds).
    glm::vec3 impulse{0};
    /// Empty in OnCollisionExit.
    std::vector<ContactPoint> contacts;

    /// The other collider's node; null when it is gone.
    Node* node() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
