#pragma once

#include <map>
#include <string>

namespace services {

// The small values the direct ad network's calls take.

/// A request for an ad; the game sends it empty (no targeting, no extras).
struct DirectAdRequest {
    std::map<std::string, std::string> extras;
};

/// Where a banner sits on the screen.
enum class DirectAdPosition { Bottom, Top };

/// A banner's size; full width with an adaptive height, as the game asks for it.
struct DirectAdSize {
    /// -1: the full width of the screen.
    int width = -1;
    /// 0: as tall as the network picks for that width.
    int height = 0;
    static constexpr int kFullWidth = -1;
    /// The anchored adaptive size for a portrait screen of `width`.
    static DirectAdSize PortraitAnchoredAdaptive(int width) { return {width, 0}; }
};

enum class DirectScreenOrientation { Portrait, Landscape };

/// The result of starting the SDK.
struct DirectInitializationStatus {
    bool ready = false;
};

}  // namespace services
