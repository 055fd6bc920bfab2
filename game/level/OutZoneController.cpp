/*
 * Turns a Player-tagged collider entering the volume into a lose popup; without a UIManager
 * instance nothing happens.
 */
#include "game/level/OutZoneController.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

#include "game/level/ui/UIManager.h"

namespace game {

void OutZoneController::OnTriggerEnter(engine::Collider& other) {
    engine::Node* n = other.node();
    if (!n || !n->CompareTag("Player")) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopupLose(kLoseTitle);
}

}  // namespace game
