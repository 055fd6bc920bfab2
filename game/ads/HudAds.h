#pragma once

#include <functional>
#include <string>

namespace game {

/// The screens' one way to the ad manager (the level's screens and the home screen), so they
/// read as the ad pattern does: an interstitial whose closed callback carries the navigation,
/// or a rewarded ad that grants only on payout. Without an ad manager the closed callback runs
/// at once and no reward pays.
class HudAds {
public:
    static void Interstitial(std::function<void()> closed, std::function<void()> succeeded,
                             std::function<void()> failed);
    static void Rewarded(std::function<void()> succeeded, const std::string& placement);
};

}  // namespace game
