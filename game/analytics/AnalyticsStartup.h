#pragma once

#include "engine/core/Component.h"

namespace game::Analytics {

/// Put in the first scene: makes the analytics tracker and the remote-configuration
/// component when there are none yet, and loads the cached remote values once per run, before
/// the tracker can ask for a fetch (it stands in for the home screen's call until that screen
/// makes it itself).
class AnalyticsStartup : public engine::Component {
public:
    void Awake() override;

    /// Set once the cached remote values were loaded in this run (tests reset it).
    static inline bool cachedValuesLoaded = false;
};

}  // namespace game::Analytics
