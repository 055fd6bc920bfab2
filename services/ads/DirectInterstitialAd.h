#pragma once

#include "services/ads/DirectFullScreenAd.h"

namespace services {

/// A direct-network interstitial (see DirectFullScreenAd).
class DirectInterstitialAd : public DirectFullScreenAd {};

}  // namespace services
