#pragma once

#include <string>

#include "engine/core/Event.h"
#include "services/ads/AdTypes.h"
#include "services/ads/DirectAdTypes.h"

namespace services {

/// What the direct network's interstitial and rewarded ad objects share: one object per
/// load, which loads, shows once and is destroyed. A phone SDK may raise the events on its
/// own thread; a handler that touches the game re-posts its work with
/// DirectAdsSdk::ExecuteInUpdate.
class DirectFullScreenAd {
public:
    engine::Event<> OnAdLoaded;
    engine::Event<AdError> OnAdFailedToLoad;
    engine::Event<> OnAdOpening;
    engine::Event<> OnAdClosed;
    engine::Event<AdError> OnAdFailedToShow;
    engine::Event<AdValue> OnPaidEvent;

    virtual ~DirectFullScreenAd() = default;

    virtual const std::string& adUnitId() const = 0;
    virtual void LoadAd(const DirectAdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded ad; without one, OnAdFailedToShow follows.
    virtual void Show() = 0;
    /// Drops the ad: no event is raised by it afterwards.
    virtual void Destroy() = 0;
};

}  // namespace services
