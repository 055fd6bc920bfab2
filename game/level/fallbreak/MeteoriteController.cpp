#include "game/level/fallbreak/MeteoriteController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/level/fallbreak/fallbreak_Effects.h"

namespace game {

void MeteoriteController::Start() {
    rb = GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = rb.get())
        body->AddForce({0, -kLaunchAcceleration, 0}, engine::ForceMode::Acceleration);
}

void MeteoriteController::OnCollisionEnter(const engine::Collision& collision) {
    if (!node()->activeSelf()) return;  // a second contact of the same step
    if (fallbreak::HasTag(collision.collider, "Player"))
        engine::Log::Info("Hit ", collision.collider->name());
    if (engine::RigidBody* body = rb.get()) body->useGravity = true;
    glm::vec3 at = transform().position();
    node()->SetActive(false);
    fallbreak::PlayEffect(fallbreak::Effect::Dust, at, 2.0f);
    fallbreak::PlayEffect(fallbreak::Effect::Sparks, at, 1.5f);
    fallbreak::PlaySound(engine::SynthClip::ImpactHeavy, 1.0f);
}

void MeteoriteController::DeclareRefs(engine::RefList& refs) {
    refs(rb);
}

void MeteoriteTrigger::OnTriggerEnter(engine::Collider& other) {
    if (isTriggered || !fallbreak::HasTag(&other, "Player")) return;
    isTriggered = true;
    for (auto& rock : meteorites)
        if (engine::Node* n = rock.get()) n->SetActive(true);
}

void MeteoriteTrigger::DeclareRefs(engine::RefList& refs) {
    refs(meteorites);
}

}  // namespace game
