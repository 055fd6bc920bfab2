#include "game/ads/HudAds.h"

#include "engine/core/Log.h"
#include "game/ads/AdManager.h"

namespace game {

void HudAds::Interstitial(std::function<void()> closed, std::function<void()> succeeded,
                          std::function<void()> failed) {
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowInterstitialAd(std::move(closed), std::move(succeeded), std::move(failed));
        return;
    }
    // No engine to make the ad manager in: the navigation must still happen.
    engine::Log::WarningOnce("hud-no-ads", "HUD: no ad manager; interstitials are skipped");
    if (closed) closed();
}

void HudAds::Rewarded(std::function<void()> succeeded, const std::string& placement) {
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowRewardedAd(std::move(succeeded), placement, nullptr);
        return;
    }
    engine::Log::WarningOnce("hud-no-rewarded", "HUD: no ad manager; no reward for ", placement);
}

}  // namespace game
