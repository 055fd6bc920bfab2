#include "game/analytics/AnalyticsStartup.h"

#include "engine/core/Node.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/analytics/TrackerController.h"
// The loading overlay keeps the flag of where the player is; builds without the level folder
// report every car unlock as one in a level.
#include "game/level/LoadingManager.h"

namespace game::Analytics {

void AnalyticsStartup::Awake() {
    if (!AppEventTracker::isInGarageHome)
        AppEventTracker::isInGarageHome = [] { return LoadingManager::isInGarageHome; };
    if (!cachedValuesLoaded) {
        RemoteConfigControl::LoadCachedData();
        cachedValuesLoaded = true;
    }
    RemoteConfigControl::Instance();
    if (!TrackerController::Instance())
        engine::Node::Create("AnalyticsTracker")->AddComponent<TrackerController>();
}

}  // namespace game::Analytics
