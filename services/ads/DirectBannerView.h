#pragma once

#include "engine/core/Event.h"
#include "services/ads/AdTypes.h"
#include "services/ads/DirectAdTypes.h"

namespace services {

/// A direct-network banner: loads, then shows (it is visible once loaded) and hides.
class DirectBannerView {
public:
    engine::Event<> OnAdLoaded;
    engine::Event<AdError> OnAdFailedToLoad;
    /// The player pressed the banner and its page opened.
    engine::Event<> OnAdOpening;
    /// The player came back from that page.
    engine::Event<> OnAdClosed;
    engine::Event<AdValue> OnPaidEvent;

    virtual ~DirectBannerView() = default;

    virtual void LoadAd(const DirectAdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// No event is raised by it afterwards.
    virtual void Destroy() = 0;
};

}  // namespace services
