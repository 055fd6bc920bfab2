#include "game/cameras/TouchUtility.h"

#include "engine/ui/EventSystem.h"

namespace game {

int TouchUtility::TouchCount() {
    return engine::Input::touchCount();
}

engine::Touch TouchUtility::GetTouch(int index) {
    return engine::Input::GetTouch(index);
}

bool TouchUtility::TouchedUI(int fingerId) {
    engine::EventSystem* events = engine::EventSystem::Instance();
    return events && events->IsPointerOverUi(fingerId);
}

}  // namespace game
