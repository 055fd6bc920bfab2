#include "game/garage/GarageUIController.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garage/CarUIFrame.h"

namespace game {

void GarageUIController::Awake() {
    instance = this;
}

void GarageUIController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void GarageUIController::DeclareRefs(engine::RefList& refs) {
    refs(textCarName, textSpeed, textPower, textBrake, textDrift, fillSpeed, fillPower, fillBrake,
         fillDrift, currentCarSelected, listCarUIFrames);
}

}  // namespace game
