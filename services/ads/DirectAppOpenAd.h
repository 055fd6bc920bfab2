#pragma once

#include "engine/core/Event.h"
#include "services/ads/AdTypes.h"

namespace services {

/// A loaded direct-network app-open ad (DirectAdsSdk::LoadAppOpenAd hands it over): shown
/// once, then destroyed.
class DirectAppOpenAd {
public:
    engine::Event<> OnAdDidDismissFullScreenContent;
    engine::Event<AdError> OnAdFailedToPresentFullScreenContent;
    engine::Event<> OnAdDidPresentFullScreenContent;
    engine::Event<> OnAdDidRecordImpression;
    engine::Event<AdValue> OnPaidEvent;

    virtual ~DirectAppOpenAd() = default;

    virtual void Show() = 0;
    /// No event is raised by it afterwards.
    virtual void Destroy() = 0;
};

}  // namespace services
