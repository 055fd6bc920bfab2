#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class RigidBody;
class Node;

/// The result of a ray or sweep query.
struct RaycastHit {
    glm::vec3 point{0};   ///< world space, metres
    glm::vec3 normal{0};  ///< unit surface normal facing the query
    float distance = 0;   ///< from the query's origin along its direction, metres
    Collider* collider = nullptr;
    /// Index of the triangle hit on a triangle-mesh collider, else -1.
    int triangleIndex = -1;

    /// The hit collider's attached body; null for static colliders.
    RigidBody* rigidBody() const;
    /// The hit collider's node; null without a hit.
    Node* node() const;
};

}  // namespace engine
