/*
 * Turns analytics enumerators into the texts that events carry, using the enumerator's number as
 * an index into a name table, so each table must keep the order of its enumeration in the header.
 */
#include "game/analytics/AnalyticsEnums.h"

#include <iterator>

namespace game::Analytics {
namespace {

template <std::size_t N>
std::string Name(const char* const (&names)[N], int value) {
    // The range check comes before the index, so a number outside the enumeration, such as -1 or
    // 13 for a button, comes back as its decimal text.
    if (value >= 0 && static_cast<std::size_t>(value) < N) return names[value];
    return std::to_string(value);
}

constexpr const char* kButtonNames[] = {
    "NONE",
    "_next_level_click",
    "_reset_click",
    "_replay_click",
    "_retry_click",
    "_home_lose_click",
    "_home_win_click",
    "_unlock_car_cash_play",
    "_unlock_car_diamond_play",
    "_unlock_car_ads_play",
    "_unlock_car_cash_garage",
    "_unlock_car_diamond_garage",
    "_unlock_car_ads_garage",
};

// ML_EVENT_TYPE gives no explicit numbers, so a name inserted here without the same insertion
// there shifts the later event names.
constexpr const char* kMlEventNames[] = {
    "finish_level_d0_3",        "finish_level_d0_7",         "finish_level_d0_15",
    "finish_level_d0_21",       "start_level_d0_6",          "start_level_d0_8",
    "start_level_d0_15",        "start_level_d0_19",         "start_level_d0_25",
    "watch_ads_force_ads_d0_1", "watch_ads_force_ads_d0_2",  "watch_ads_force_ads_d0_4",
    "watch_ads_force_ads_d0_5", "watch_ads_force_ads_d0_10", "watch_ads_force_ads_d0_17",
};

constexpr const char* kUserPropertyNames[] = {"unlock_level"};

}  // namespace

std::string ToString(BUTTON_NAME value) {
    return Name(kButtonNames, static_cast<int>(value));
}

std::string ToString(ML_EVENT_TYPE value) {
    return Name(kMlEventNames, static_cast<int>(value));
}

std::string ToString(USER_PROPERTIES_TYPE value) {
    return Name(kUserPropertyNames, static_cast<int>(value));
}

}  // namespace game::Analytics
