#include "game/level/CarVolumeSlowdown.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace game {

void CarVolumeSlowdown::OnTriggerEnter(engine::Collider& other) {
    engine::Node* n = other.node();
    if (!n || !n->CompareTag("Vehicle")) return;
    if (engine::Node* target = go.get()) target->SetActive(true);
}

void CarVolumeSlowdown::DeclareRefs(engine::RefList& refs) {
    refs(go);
}

}  // namespace game
