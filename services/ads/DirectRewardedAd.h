#pragma once

#include "engine/core/Event.h"
#include "services/ads/AdTypes.h"
#include "services/ads/DirectFullScreenAd.h"

namespace services {

/// A direct-network rewarded ad: an interstitial that also says when the reward is earned.
class DirectRewardedAd : public DirectFullScreenAd {
public:
    engine::Event<AdReward> OnUserEarnedReward;
};

}  // namespace services
