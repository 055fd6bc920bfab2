#include "game/level/OutZoneController.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

#include "game/level/LevelScreen.h"

namespace game {

void OutZoneController::OnTriggerEnter(engine::Collider& other) {
    engine::Node* n = other.node();
    if (!n || !n->CompareTag("Player")) return;
    if (LevelScreen* ui = LevelScreen::Current()) ui->ShowPopupLose(kLoseTitle);
}

}  // namespace game
