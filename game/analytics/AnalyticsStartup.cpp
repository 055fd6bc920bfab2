#include "game/analytics/AnalyticsStartup.h"

#include "engine/core/Node.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/analytics/TrackerController.h"
#include "game/core/HandOff.h"

namespace game::Analytics {

void AnalyticsStartup::Awake() {
    if (!AppEventTracker::isInGarageHome)
        AppEventTracker::isInGarageHome = [] { return HandOff::isInGarageHome; };
    if (!cachedValuesLoaded) {
        RemoteConfigControl::LoadCachedData();
        cachedValuesLoaded = true;
    }
    RemoteConfigControl::Instance();
    if (!TrackerController::Instance())
        engine::Node::Create("AnalyticsTracker")->AddComponent<TrackerController>();
}

}  // namespace game::Analytics
