#pragma once

#include "engine/core/Component.h"

namespace game {

/// The cash offer the garage opens when the player lacks cash for a car: a rewarded ad pays
/// cash and closes the popup; without a payout it stays open until its close button.
class PopupOfferCash : public engine::Component {
public:
    static constexpr int kOfferCash = 2000;
    static constexpr const char* kPlacement = "get_cash_offer";

    void OnClickGetCash();
};

}  // namespace game
