#include "game/home/HomeBackKey.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "game/garage/GarageController.h"
#include "game/home/CarOfferPopup.h"
#include "game/home/DailyRewardPopup.h"
#include "game/home/MainMenuManager.h"
#include "game/home/RateGamePopup.h"
#include "game/home/ShopUIController.h"

namespace game {
namespace {

// Null counts as not showing, which lets Back use a popup right after this test.
bool Showing(const engine::Component* c) {
    return c && c->node()->activeSelf();
}

bool Showing(const engine::Ref<engine::Node>& n) {
    return n && n->activeSelf();
}

}  // namespace

bool HomeBackKey::Back() {
    MainMenuManager* m = menu.get();
    if (!m || Showing(blocker)) return false;
    // The popups first, the last drawn (the topmost) first.
    if (Showing(popupCarOffer.get())) {
        popupCarOffer->Close();
        return true;
    }
    if (Showing(popupRate.get())) {
        popupRate->Close();
        return true;
    }
    if (Showing(m->popupDailyReward.get())) {
        m->popupDailyReward->Hide();
        return true;
    }
    if (Showing(m->popupShop.get())) {
        m->popupShop->Hide();
        return true;
    }
    if (Showing(m->popupOfferCash)) {
        m->popupOfferCash->SetActive(false);
        return true;
    }
    if (Showing(m->popupGarage)) {
        // In the garage's customization shop the key steps back through the shop first.
        if (GarageController* garage = GarageController::Instance();
            garage && garage->BackFromCustomize())
            return true;
        m->OnClickShowHome();
        return true;
    }
    if (Showing(m->popupListLevel) && Showing(m->goTrack)) {
        m->OnClickBack();
        return true;
    }
    return false;
}

void HomeBackKey::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
        engine::Input::GetGamepadButtonDown(engine::GamepadButton::East))
        Back();
}

void HomeBackKey::DeclareRefs(engine::RefList& refs) {
    refs(menu, popupRate, popupCarOffer, blocker);
}

}  // namespace game
