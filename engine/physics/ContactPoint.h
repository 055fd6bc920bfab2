#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

/// One point of a contact, seen from the collider receiving the callback.
struct ContactPoint {
    glm::vec3 point{0};   ///< world space, metres
    glm::vec3 normal{0};  ///< unit, pointing from the other collider towards this one
    /// Distance between the shapes at the point (metres); negative while they overlap.
    float separation = 0;
    /// Impulse the solver applied at this point in the last step (newton seconds).
    float impulse = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
