/*
 * The last component to wake becomes the shared instance; an older one's destruction leaves it
 * alone.
 */
#include "game/garage/GarageUIController.h"

#include "game/garage/CarUIFrame.h"

namespace game {

void GarageUIController::Awake() { instance = this; }

void GarageUIController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

}  // namespace game
