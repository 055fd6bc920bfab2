#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/ads/AdTypes.h"

namespace services {

/// One ad the local network has filled a request with.
struct ServedAd {
    /// Unique within the network; 0 is no ad.
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    /// Index into AdCreative's catalogue.
    std::size_t creative = 0;
    /// US dollars one impression of it earns (drawn when it was served).
    double revenueUsd = 0;
    AdPrecision precision = AdPrecision::Estimated;
};

}  // namespace services
