#pragma once

#include <glm/glm.hpp>

namespace engine {
class Collider;
}

namespace vehicle {

/// A collision strong enough to dent the car, as passed to CarDamage::onDamagingHit.
struct DamageHit {
    glm::vec3 point{0};             ///< world space, metres (mean of the contact points)
    glm::vec3 normal{0};            ///< unit, pointing into the car
    glm::vec3 impulse{0};           ///< newton seconds the step applied to the car
    glm::vec3 relativeVelocity{0};  ///< the car's velocity minus the other's, metres per second
    float strength = 0;             ///< impact speed, metres per second
    /// The collider hit; valid during the callback only, null for hits made by code.
    engine::Collider* other = nullptr;
};

}  // namespace vehicle
