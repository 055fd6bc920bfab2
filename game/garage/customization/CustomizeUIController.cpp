#include "game/garage/customization/CustomizeUIController.h"

namespace game {

void CustomizeUIController::Open(const std::function<void()>& show) {
    // Leaving for an editor is no close of the menu: its close handler does not run.
    OnHide = nullptr;
    Hide();
    if (show) {
        auto callback = show;
        callback();
    }
}

void CustomizeUIController::OpenCustomizeColor() {
    Open(OnCustomizeColorShow);
}

void CustomizeUIController::OpenCustomizeDecal() {
    Open(OnCustomizeDecalShow);
}

void CustomizeUIController::OpenCustomizeRim() {
    Open(OnCustomizeRimShow);
}

}  // namespace game
