/*
 * Converts event records into ordered lists of named texts, so that sending code can handle them
 * without knowing their types. Enumerated members are looked up in name tables, while optional
 * texts pass through unchanged and stay absent when unset. The order inside each Fields() is part
 * of the result, since the first entry names the event or property.
 */
#include "game/analytics/EventRecords.h"

namespace game::Analytics {
namespace {

template <std::size_t N, class E>
std::string Name(const char* const (&names)[N], E value) {
    // Works for any of the records' enumerations by going through int. A number beyond the table
    // becomes its decimal text: 3 as an ad action gives "3", which is not "NONE" and so is not
    // left out.
    auto i = static_cast<int>(value);
    if (i >= 0 && static_cast<std::size_t>(i) < N) return names[i];
    return std::to_string(i);
}

constexpr const char* kAdEvent[] = {"ad_status"};
constexpr const char* kLevelEvent[] = {"level_status"};
constexpr const char* kClickEvent[] = {"click_button"};
constexpr const char* kAdActions[] = {"NONE", "_ads_reward", "_force_ads"};
// Positions follow the enumerator numbers, and the tables differ: failure comes before success
// here, but the win comes before the loss in kLevelResults.
constexpr const char* kAdResults[] = {"NONE", "_fail", "_succeed"};
constexpr const char* kInternet[] = {"NONE", "_yes", "_no"};
constexpr const char* kLevelActions[] = {"NONE", "_start", "_finish"};
constexpr const char* kUseHelp[] = {"NONE", "_yes", "_no"};
constexpr const char* kLevelResults[] = {"NONE", "_win", "_lose"};

}  // namespace

std::vector<RecordField> Feature_AD_STATUS::Fields() const {
    return {
        {"eventName", Name(kAdEvent, eventName)},
        {"action_name", Name(kAdActions, action_name)},
        {"status_Ad_position", status_Ad_position},
        {"status_result", Name(kAdResults, status_result)},
        {"status_internet", Name(kInternet, status_internet)},
    };
}

std::vector<RecordField> Feature_LEVEL_STATUS::Fields() const {
    return {
        {"eventName", Name(kLevelEvent, eventName)},
        {"action_name", Name(kLevelActions, action_name)},
        {"use_help", Name(kUseHelp, use_help)},
        {"game_mode", game_mode},
        {"level", level},
        {"duration", duration},
        {"result", Name(kLevelResults, result)},
    };
}

std::vector<RecordField> Feature_CLICK_BUTTON::Fields() const {
    return {
        {"eventName", Name(kClickEvent, eventName)},
        {"button_name", ToString(button_name)},
        {"level", level},
        {"game_mode", game_mode},
    };
}

// The property name takes the first place that the event name holds in the other records.
std::vector<RecordField> USER_PROPERTIES::Fields() const {
    return {
        {"user_properties", ToString(user_properties)},
        {"value", value},
        {"game_mode", game_mode},
    };
}

}  // namespace game::Analytics
