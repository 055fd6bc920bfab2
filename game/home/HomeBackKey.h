#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace game {

class CarOfferPopup;
class DailyRewardPopup;
class MainMenuManager;
class RateGamePopup;
class ShopUIController;

/// The desktop's and the gamepad's way back on the home screen: Escape (or the gamepad's B)
/// closes the popup on top, else leaves the garage, else steps back out of the level lists,
/// as the screens' own close and back buttons do. Nothing while a transition blocks touches.
class HomeBackKey : public engine::Component {
public:
    engine::Ref<MainMenuManager> menu;
    engine::Ref<RateGamePopup> popupRate;
    engine::Ref<CarOfferPopup> popupCarOffer;
    /// The popups' shared touch blocker: while it is up a popup is still opening or closing.
    engine::Ref<engine::Node> blocker;

    /// What the key does; true when it did something.
    bool Back();

    void Update() override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
