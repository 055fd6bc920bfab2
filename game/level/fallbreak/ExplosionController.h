#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

/// An explosive object: any collision with it blasts every rigid body with a collider within
/// `radius` of it away (an explosion force of `power` newtons over one physics step, falling
/// off to zero at `radius`, lifted by an upward modifier of 3 m). A body with several colliders
/// in range is pushed once per collider. Shows a fireball and plays the explosion sound from a
/// shared pool. Best on a static collider or a sleeping body, so resting on the ground does not
/// set it off.
class ExplosionController : public engine::Component, public engine::PhysicsListener {
public:
    static constexpr float kUpwardsModifier = 3.0f;

    float radius = 5;  ///< metres
    float power = 10;  ///< newtons, applied over one physics step
    /// Seconds after a blast before its effect may show again here (the blast itself always
    /// happens); keeps a car grinding on the explosive from stacking fireballs.
    float effectCooldown = 0.5f;

    /// How many blasts this object has set off.
    int blastCount() const { return blasts_; }

    /// The blast of one collision; public for scripted blasts.
    void Explode();

    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    int blasts_ = 0;
    double lastEffectTime_ = -1e9;
};

}  // namespace game
