#pragma once

namespace engine {
class Node;
}

namespace game {

class CarOfferPopup;
class DailyRewardPopup;
class RateGamePopup;
class ShopUIController;

// Builders of the popups of the home screen (the rating prompt serves the level screen too).
// Each makes its popup full-screen under `canvas` (a 1280x720 reference canvas), inactive,
// with every button wired. The panels share one touch blocker, "Blocker", found or made under
// the canvas and moved to its end, so build the popups after the canvas's other screens.
// The daily reward's home marker (dailyRewardButtonWarningObject) belongs to the home panel's
// button: the home builder sets it. Node paths from the canvas, for scripts:
//   PopupDailyReward/Panel/{Days/Day1..Day7, ButtonClaim, ButtonX2, ButtonClose}
//   PopupShop/Panel/{Tabs/{TabReward, TabCash, TabDiamond}, ButtonClose,
//     View/Content/{CardFreeReward/ButtonGet, CardCash1..3/ButtonBuy,
//     CardDiamond1..3/ButtonBuy}}
//   PopupOfferCash/Dialog/{ButtonGetCash, ButtonClose}
//   PopupCarOffer/Dialog/{ButtonWatch, ButtonClose}
//   PopupRate/Dialog/{Stars/Star1..Star5, ButtonSubmit, ButtonClose}

DailyRewardPopup* BuildDailyRewardPopup(engine::Node* canvas);
ShopUIController* BuildShop(engine::Node* canvas);
/// The popup node; it carries the PopupOfferCash.
engine::Node* BuildOfferCash(engine::Node* canvas);
CarOfferPopup* BuildCarOffer(engine::Node* canvas);
RateGamePopup* BuildRateGamePopup(engine::Node* canvas);

}  // namespace game
