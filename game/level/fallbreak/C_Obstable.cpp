#include "game/level/fallbreak/C_Obstable.h"

#include "engine/core/Node.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/level/fallbreak/fallbreak_Effects.h"

namespace game {

void C_Obstable::Awake() {
    if (!isSleeping) return;
    if (auto* body = node()->GetComponentInChildren<engine::RigidBody>()) body->Sleep();
}

void C_Obstable::OnCollisionEnter(const engine::Collision& collision) {
    if (isCrashed || !fallbreak::HasTag(collision.collider, "Player")) return;
    isCrashed = true;
    fallbreak::PlaySound(engine::SynthClip::ImpactHeavy, 0.9f);
    if (!collision.contacts.empty())
        fallbreak::PlayEffect(fallbreak::Effect::Sparks, collision.contacts.front().point);
}

}  // namespace game
