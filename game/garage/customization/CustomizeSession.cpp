#include "game/garage/customization/CustomizeSession.h"

#include "game/garage/GarageController.h"

namespace game {

void CustomizeSession::OnDisable() {
    if (GarageController* garage = GarageController::Instance()) garage->OnCustomizeSessionLost();
}

}  // namespace game
