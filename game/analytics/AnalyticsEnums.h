#pragma once

#include <string>

namespace game::Analytics {

/// The buttons reported by "click_button". The numbers are part of the event vocabulary: each
/// garage variant is its in-level one plus 3.
enum class BUTTON_NAME : int {
    NONE = 0,
    _next_level_click = 1,
    _reset_click = 2,
    _replay_click = 3,
    _retry_click = 4,
    _home_lose_click = 5,
    _home_win_click = 6,
    _unlock_car_cash_play = 7,
    _unlock_car_diamond_play = 8,
    _unlock_car_ads_play = 9,
    _unlock_car_cash_garage = 10,
    _unlock_car_diamond_garage = 11,
    _unlock_car_ads_garage = 12,
};

/// Parameterless first-day funnel events; the event name is the member name.
enum class ML_EVENT_TYPE : int {
    finish_level_d0_3,
    finish_level_d0_7,
    finish_level_d0_15,
    finish_level_d0_21,
    start_level_d0_6,
    start_level_d0_8,
    start_level_d0_15,
    start_level_d0_19,
    start_level_d0_25,
    watch_ads_force_ads_d0_1,
    watch_ads_force_ads_d0_2,
    watch_ads_force_ads_d0_4,
    watch_ads_force_ads_d0_5,
    watch_ads_force_ads_d0_10,
    watch_ads_force_ads_d0_17,
};

/// The user properties the game sets; the property name is the member name.
enum class USER_PROPERTIES_TYPE : int {
    unlock_level = 0,
};

/// Member names, as the events carry them; a value outside the enumeration gives its number.
std::string ToString(BUTTON_NAME value);
std::string ToString(ML_EVENT_TYPE value);
std::string ToString(USER_PROPERTIES_TYPE value);

}  // namespace game::Analytics
