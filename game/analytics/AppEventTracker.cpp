#include "game/analytics/AppEventTracker.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/analytics/EventRecords.h"
#include "game/analytics/Tracker.h"
#include "game/profile/UserData.h"
#include "services/analytics/AnalyticsService.h"

namespace game {
namespace {

using namespace Analytics;

Feature_AD_STATUS::STATUS_INTERNET Internet() {
    return engine::Platform::IsNetworkReachable() ? Feature_AD_STATUS::STATUS_INTERNET::_yes
                                                  : Feature_AD_STATUS::STATUS_INTERNET::_no;
}

// Gives no text without a profile, so the event goes out without a mode instead of naming one the
// player did not choose.
std::optional<std::string> SelectedModeName() {
    if (const UserData* profile = UserData::Current())
        return GameModeName(profile->currentModeSelected);
    return std::nullopt;
}

// Without a profile this gives 0, the same number as the first level, because the level parameter
// is sent either way.
std::int64_t SelectedTrack() {
    const UserData* profile = UserData::Current();
    return profile ? profile->currentTrackSelected : 0;
}

// A missing profile counts as not the first day, which keeps the funnels silent until one is
// loaded.
bool FirstActiveDay() {
    const UserData* profile = UserData::Current();
    return profile && profile->dayActive == 1;
}

struct FunnelStep {
    int minLevel;
    ML_EVENT_TYPE event;
};

// Tests the steps independently and keeps no record of what was sent. With the start ladder, level
// 15 sends the steps for 6, 8 and 15, and level 16 sends the same three again. The order of the
// ladder decides only the order of sending.
void LogSteps(std::initializer_list<FunnelStep> ladder, int reached) {
    if (!FirstActiveDay()) return;
    for (const FunnelStep& step : ladder)
        if (reached >= step.minLevel) Tracker::LogEventML(step.event);
}

void CountEvent(const char* prefix, int number, const char* kind, int adsCount) {
    Tracker::LogEvent(
        std::string(prefix) + std::to_string(number) + kind + std::to_string(adsCount), {});
}

}  // namespace

std::string AppEventTracker::FloatText(float value) {
    // NaN and the infinities are handled first because std::to_chars would spell them "nan" and
    // "inf", not in the form used here.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Without a format or precision argument std::to_chars writes the shortest text that
    // round-trips, independent of the locale. It adds no terminating zero, so the string is built
    // from the returned end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void AppEventTracker::PushEvent_Force_Ads(std::optional<std::string> position, bool succeeded) {
    Feature_AD_STATUS record;
    record.action_name = Feature_AD_STATUS::ACTION_NAME::_force_ads;
    record.status_Ad_position = std::move(position);
    record.status_result = succeeded ? Feature_AD_STATUS::STATUS_RESULT::_succeed
                                     : Feature_AD_STATUS::STATUS_RESULT::_fail;
    record.status_internet = Internet();
    Tracker::LogEvent(record);
}

void AppEventTracker::PushEvent_Rewarded_Ads(std::optional<std::string> position, bool) {
    Feature_AD_STATUS record;
    record.action_name = Feature_AD_STATUS::ACTION_NAME::_ads_reward;
    record.status_Ad_position = std::move(position);
    record.status_result = Feature_AD_STATUS::STATUS_RESULT::_succeed;
    record.status_internet = Internet();
    Tracker::LogEvent(record);
}

void AppEventTracker::PushEvent_Level(GameMode gameMode, int level, float duration, bool start,
                                      bool result) {
    Feature_LEVEL_STATUS record;
    record.action_name = start ? Feature_LEVEL_STATUS::ACTION_NAME::_start
                               : Feature_LEVEL_STATUS::ACTION_NAME::_finish;
    record.game_mode = GameModeName(gameMode);
    record.level = std::to_string(level);
    record.duration = FloatText(duration);
    // A start takes precedence over the result flag: whatever the caller passes as result, the
    // field stays NONE and is left out of the event.
    record.result = start    ? Feature_LEVEL_STATUS::RESULT::NONE
                    : result ? Feature_LEVEL_STATUS::RESULT::_win
                             : Feature_LEVEL_STATUS::RESULT::_lose;
    // The dereference relies on duration having been filled above; keep this line after that
    // assignment.
    engine::Log::Info("_PushEvent_Level ", level, " ", start ? "True" : "False", " ",
                      *record.duration);
    Tracker::LogEvent(record);
}

void AppEventTracker::PushEvent_ClickButton(int level, BUTTON_NAME buttonName) {
    Feature_CLICK_BUTTON record;
    record.button_name = buttonName;
    // The level comes from the caller but the mode comes from the profile, so the two describe the
    // same level only if the caller passes one of the selected mode.
    record.level = std::to_string(level);
    record.game_mode = SelectedModeName();
    Tracker::LogEvent(record);
}

void AppEventTracker::PushEvent_EntryClick(const std::string& position) {
    std::vector<services::Parameter> parameters;
    parameters.emplace_back("level", SelectedTrack());
    if (auto mode = SelectedModeName()) parameters.emplace_back("game_mode", *mode);
    Tracker::LogEvent(position + "_click", std::move(parameters));
}

void AppEventTracker::PushEvent_UnlockCar(int currencyType, const std::string& carId) {
    bool garage = isInGarageHome && isInGarageHome();
    const char* currency = currencyType == 0 ? "cash" : currencyType == 1 ? "diamond" : "ads";
    std::string name = std::string("unlock_car_") + currency + (garage ? "_garage" : "_play");
    Tracker::LogEvent(std::move(name), {services::Parameter("car_id", carId),
                                        services::Parameter("level", SelectedTrack())});
}

void AppEventTracker::PushEventProperty_Level(int value, const std::string& gameMode) {
    USER_PROPERTIES record;
    record.user_properties = USER_PROPERTIES_TYPE::unlock_level;
    record.value = std::to_string(value);
    record.game_mode = gameMode;
    Tracker::SetUserProperties(record);
}

void AppEventTracker::PushEvent_FullAds_Session(int session, int adsCount) {
    CountEvent("session", session, "_fullads_", adsCount);
}

void AppEventTracker::PushEvent_FullAds_DayActive(int day, int adsCount) {
    CountEvent("day", day, "_fullads_", adsCount);
}

void AppEventTracker::PushEvent_RewardedAds_Session(int session, int adsCount) {
    CountEvent("session", session, "_rewardads_", adsCount);
}

void AppEventTracker::PushEvent_RewardedAds_DayActive(int day, int adsCount) {
    CountEvent("day", day, "_rewardads_", adsCount);
}

void AppEventTracker::LogEventML(ML_EVENT_TYPE eventType) {
    Tracker::LogEventML(eventType);
}

// The thresholds are inclusive: level 5 sends nothing, level 6 sends the first step and level 25
// or higher sends all five.
void AppEventTracker::LogStartLevelFunnel(int levelNumber) {
    LogSteps({{6, ML_EVENT_TYPE::start_level_d0_6},
              {8, ML_EVENT_TYPE::start_level_d0_8},
              {15, ML_EVENT_TYPE::start_level_d0_15},
              {19, ML_EVENT_TYPE::start_level_d0_19},
              {25, ML_EVENT_TYPE::start_level_d0_25}},
             levelNumber);
}

void AppEventTracker::LogFinishLevelFunnel(int levelNumber) {
    LogSteps({{3, ML_EVENT_TYPE::finish_level_d0_3},
              {7, ML_EVENT_TYPE::finish_level_d0_7},
              {15, ML_EVENT_TYPE::finish_level_d0_15},
              {21, ML_EVENT_TYPE::finish_level_d0_21}},
             levelNumber);
}

// Expects a running count of interstitials, not an increment: a count of 4 sends the steps for 1,
// 2 and 4.
void AppEventTracker::LogForceAdsFunnel(int impressions) {
    LogSteps({{1, ML_EVENT_TYPE::watch_ads_force_ads_d0_1},
              {2, ML_EVENT_TYPE::watch_ads_force_ads_d0_2},
              {4, ML_EVENT_TYPE::watch_ads_force_ads_d0_4},
              {5, ML_EVENT_TYPE::watch_ads_force_ads_d0_5},
              {10, ML_EVENT_TYPE::watch_ads_force_ads_d0_10},
              {17, ML_EVENT_TYPE::watch_ads_force_ads_d0_17}},
             impressions);
}

}  // namespace game
