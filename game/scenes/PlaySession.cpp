#include "game/scenes/PlaySession.h"

#include "game/ads/AdManager.h"
#include "game/ads/AdsManagerDirect.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/audio/AudioMaster.h"
#include "game/home/MainMenuManager.h"
#include "game/level/LoadingManager.h"
#include "game/profile/UserData.h"
#include "services/analytics/AnalyticsService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "vehicle/core/Dashboard.h"
#include "vehicle/core/DriveInput.h"
#include "vehicle/core/VehicleSettings.h"

namespace game {

void ResetPlaySession() {
    services::AnalyticsService::ResetForTests();
    services::RemoteConfigService::Instance().ResetForTests();
    services::RemoteConfigService::Instance().Configure({});
    RemoteConfigControl::ResetForTests();
    Analytics::AnalyticsStartup::cachedValuesLoaded = false;
    AppEventTracker::isInGarageHome = nullptr;
    LoadingManager::ResetHandOff();
    MainMenuManager::ResetForTests();
    AdManager::ResetForTests();
    AdsManagerDirect::forceAdsPosition.clear();
    AdsManagerDirect::rewardAdsPosition.clear();
    AdsManagerDirect::openAdPosition.clear();
    AudioMaster::ResetForTests();
    UserData::ResetForTests();
    vehicle::VehicleSettings::Instance() = vehicle::VehicleSettings{};
    vehicle::Dashboard::Instance() = vehicle::Dashboard{};
    vehicle::DriveInput::Instance() = vehicle::DriveInput{};
}

}  // namespace game
