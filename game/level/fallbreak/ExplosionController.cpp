#include "game/level/fallbreak/ExplosionController.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/level/fallbreak/fallbreak_Effects.h"

namespace game {

void ExplosionController::OnCollisionEnter(const engine::Collision& /*collision*/) {
    Explode();
}

void ExplosionController::Explode() {
    const glm::vec3 centre = transform().position();
    std::vector<engine::Collider*> inRange = engine::Physics::OverlapSphere(centre, radius);
    for (engine::Collider* c : inRange) {
        if (engine::RigidBody* body = c->attachedRigidbody())
            body->AddExplosionForce(power, centre, radius, kUpwardsModifier);
    }
    ++blasts_;
    double now = engine::Time::time();
    if (now - lastEffectTime_ >= effectCooldown) {
        lastEffectTime_ = now;
        fallbreak::PlayEffect(fallbreak::Effect::Explosion, centre, std::max(radius / 5.0f, 0.5f));
        fallbreak::PlaySound(engine::SynthClip::Explosion, 1.0f);
    }
}

}  // namespace game
