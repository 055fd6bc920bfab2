#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsManagerDirect.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/audio/AudioMaster.h"
#include "game/home/MainMenuManager.h"
#include "game/level/LoadingManager.h"
#include "game/profile/UserData.h"
#include "game/scenes/PlaySession.h"
#include "services/analytics/AnalyticsService.h"
#include "vehicle/core/Dashboard.h"
#include "vehicle/core/DriveInput.h"
#include "vehicle/core/VehicleSettings.h"

namespace {

using namespace game;

// A session that went through a level, the home screen and the ads leaves every static
// changed; one reset gives the next session what a new process has.
TEST(PlaySessionTest, OneResetReturnsEveryPlaySessionStatic) {
    engine::Prefs::Install(nullptr);
    UserData::Load(false);
    ASSERT_TRUE(UserData::IsLoaded());
    AudioMaster::Instance();
    LoadingManager::isIngame = true;
    LoadingManager::checkpointIndex = 3;
    LoadingManager::isUseNextCheckpoint = true;
    LoadingManager::isInGarageHome = true;
    LoadingManager::isPlayOver = true;
    MainMenuManager::loadRemoteConfigCachedData = true;
    MainMenuManager::playSceneLoaded = true;
    RemoteConfigControl::interstitialAds_Interval = 2;
    RemoteConfigControl::rateLevels = {4};
    Analytics::AnalyticsStartup::cachedValuesLoaded = true;
    AppEventTracker::isInGarageHome = [] { return true; };
    AdManager::interstitialAdClosedEvent = [] {};
    AdManager::rewardAdsPosition = "win_x2";
    AdsManagerDirect::forceAdsPosition = "win_next_level_direct";
    AdsManagerDirect::rewardAdsPosition = "win_x2_direct";
    AdsManagerDirect::openAdPosition = "open_direct";
    services::AnalyticsService::SetUserId("player");
    vehicle::VehicleSettings::Instance().behavior = vehicle::BehaviorPreset::Drift;
    vehicle::Dashboard::Instance().gear = 4;
    vehicle::DriveInput::Instance().active = true;

    ResetPlaySession();

    EXPECT_FALSE(UserData::IsLoaded());
    EXPECT_EQ(UserData::Current(), nullptr);
    EXPECT_EQ(AudioMaster::instance, nullptr);
    EXPECT_FALSE(LoadingManager::isIngame);
    EXPECT_EQ(LoadingManager::checkpointIndex, -1);
    EXPECT_FALSE(LoadingManager::isUseNextCheckpoint);
    EXPECT_FALSE(LoadingManager::isInGarageHome);
    EXPECT_FALSE(LoadingManager::isPlayOver);
    EXPECT_FALSE(MainMenuManager::loadRemoteConfigCachedData);
    EXPECT_FALSE(MainMenuManager::playSceneLoaded);
    EXPECT_EQ(RemoteConfigControl::interstitialAds_Interval, 30);
    EXPECT_TRUE(RemoteConfigControl::rateLevels.empty());
    EXPECT_FALSE(Analytics::AnalyticsStartup::cachedValuesLoaded);
    EXPECT_FALSE(AppEventTracker::isInGarageHome);
    EXPECT_FALSE(AdManager::interstitialAdClosedEvent);
    EXPECT_TRUE(AdManager::rewardAdsPosition.empty());
    EXPECT_TRUE(AdsManagerDirect::forceAdsPosition.empty());
    EXPECT_TRUE(AdsManagerDirect::rewardAdsPosition.empty());
    EXPECT_TRUE(AdsManagerDirect::openAdPosition.empty());
    EXPECT_TRUE(services::AnalyticsService::UserId().empty());
    EXPECT_EQ(vehicle::VehicleSettings::Instance().behavior, vehicle::BehaviorPreset::SemiArcade);
    EXPECT_EQ(vehicle::Dashboard::Instance().gear, 1);
    EXPECT_FALSE(vehicle::DriveInput::Instance().active);
    engine::Prefs::Install(nullptr);
}

}  // namespace
