#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/analytics/AnalyticsEnums.h"
#include "game/profile/GameMode.h"

namespace game {

/// One operation per game event, called by the gameplay, menu and ad code. Record events go
/// through Analytics::Tracker (dropped until analytics is ready); the operations marked "only
/// when ready" check readiness themselves; ML events are sent regardless. Main thread only.
class AppEventTracker {
public:
    /// An interstitial request's outcome: "ad_status" with action _force_ads, the placement,
    /// _succeed or _fail, and whether the network is reachable now.
    static void PushEvent_Force_Ads(std::optional<std::string> position, bool succeeded);
    /// An earned reward: "ad_status" with action _ads_reward; always _succeed.
    static void PushEvent_Rewarded_Ads(std::optional<std::string> position, bool succeeded);
    /// "level_status": a start (no result) or a finish with _win / _lose. `level` as the caller
    /// counts it (1-based); `duration` in seconds since the level was loaded.
    static void PushEvent_Level(GameMode gameMode, int level, float duration, bool start,
                                bool result);
    /// "click_button" with `level` as passed and the profile's selected mode.
    static void PushEvent_ClickButton(int level, Analytics::BUTTON_NAME buttonName);
    /// Only when ready: event `position` + "_click" with the profile's 0-based selected level
    /// (integer) and selected mode.
    static void PushEvent_EntryClick(const std::string& position);
    /// Only when ready: one of the six car-unlock events (currency 0 cash, 1 diamonds, any
    /// other ads; "_garage" in the garage, "_play" in a level) with the car id and the
    /// profile's 0-based selected level.
    static void PushEvent_UnlockCar(int currencyType, const std::string& carId);
    /// The user property "unlock_level" = `value` in decimal.
    static void PushEventProperty_Level(int value, const std::string& gameMode);
    /// Only when ready: parameterless "session<session>_fullads_<adsCount>".
    static void PushEvent_FullAds_Session(int session, int adsCount);
    /// Only when ready: parameterless "day<day>_fullads_<adsCount>".
    static void PushEvent_FullAds_DayActive(int day, int adsCount);
    /// Only when ready: parameterless "session<session>_rewardads_<adsCount>".
    static void PushEvent_RewardedAds_Session(int session, int adsCount);
    /// Only when ready: parameterless "day<day>_rewardads_<adsCount>".
    static void PushEvent_RewardedAds_DayActive(int day, int adsCount);
    static void LogEventML(Analytics::ML_EVENT_TYPE eventType);

    // The first-day funnels: nothing unless the profile's dayActive is 1; otherwise every step
    // of the ladder that is reached is sent again, in order.
    /// A level with 1-based number `levelNumber` was loaded: start_level_d0_6 (n >= 6), _8,
    /// _15, _19, _25.
    static void LogStartLevelFunnel(int levelNumber);
    /// A level with 1-based number `levelNumber` was won: finish_level_d0_3 (n >= 3), _7, _15,
    /// _21.
    static void LogFinishLevelFunnel(int levelNumber);
    /// The `impressions`-th interstitial closed: watch_ads_force_ads_d0_1 (n >= 1), _2, _4, _5,
    /// _10, _17.
    static void LogForceAdsFunnel(int impressions);

    /// Whether the player is in the garage of the home scene rather than in a level (the
    /// loading overlay's flag, bound by AnalyticsStartup). Unset reads as in a level.
    static inline std::function<bool()> isInGarageHome;

    /// The float's default text form used for durations: the shortest text that reads back
    /// to the same float ("0", "12.5", "3.3333333").
    static std::string FloatText(float value);
};

}  // namespace game
