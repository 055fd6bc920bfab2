/*
 * Weighs down the player's car and changes its friction on entry, going from the collider to its
 * attached body and on to the mesh colliders below; a repeated entry sets the same values again.
 */
#include "game/level/CarVolumeFinishArea.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"

namespace game {

void CarVolumeFinishArea::OnTriggerEnter(engine::Collider& other) {
    engine::Node* n = other.node();
    if (!n || !n->CompareTag("Player")) return;
    engine::Log::Info("finish");
    engine::RigidBody* body = other.attachedRigidbody();
    if (!body) return;
    body->SetMass(kPinnedMass);
    for (auto* mc : body->node()->GetComponentsInChildren<engine::MeshCollider>(true))
        mc->material = matMaxFriction;
}

}  // namespace game
