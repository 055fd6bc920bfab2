#pragma once

#include "services/ads/AdTypes.h"

namespace services {

/// A way for developers to look at the placeholder adverts without the game's ad managers:
/// straight from the local network, with no load, pacing or reporting.
class AdPreview {
public:
    /// Puts a test advert of `format` on the screen now (next frame); Banner shows or hides
    /// the test banner. False without an engine, or while a full-screen advert is already up.
    static bool Show(AdFormat format);
};

}  // namespace services
