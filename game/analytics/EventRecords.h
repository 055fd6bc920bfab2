#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsEnums.h"

namespace game::Analytics {

/// One field of an event record: its name and its text, or nullopt when it holds nothing.
struct RecordField {
    std::string name;
    std::optional<std::string> text;
};

/// Base of the event records. A record's fields, in declaration order, are the event's wire
/// form: the first field's text names the event, the others become text parameters named
/// after their fields, in order. An enumerated field gives its member name; a NONE member, a
/// text "NONE" or an absent text leaves the parameter out.
class EventRecord {
public:
    virtual ~EventRecord() = default;
    virtual std::vector<RecordField> Fields() const = 0;
};

/// "ad_status": how an interstitial or rewarded ad request ended.
struct Feature_AD_STATUS final : EventRecord {
    enum class EVENT_NAME : int { ad_status = 0 };
    enum class ACTION_NAME : int { NONE = 0, _ads_reward = 1, _force_ads = 2 };
    enum class STATUS_RESULT : int { NONE = 0, _fail = 1, _succeed = 2 };
    enum class STATUS_INTERNET : int { NONE = 0, _yes = 1, _no = 2 };

    EVENT_NAME eventName = EVENT_NAME::ad_status;
    ACTION_NAME action_name = ACTION_NAME::NONE;
    /// The placement name; absent when the caller had none.
    std::optional<std::string> status_Ad_position;
    STATUS_RESULT status_result = STATUS_RESULT::NONE;
    STATUS_INTERNET status_internet = STATUS_INTERNET::NONE;

    std::vector<RecordField> Fields() const override;
};

/// "level_status": a level started or finished.
struct Feature_LEVEL_STATUS final : EventRecord {
    enum class EVENT_NAME : int { level_status = 0 };
    enum class ACTION_NAME : int { NONE = 0, _start = 1, _finish = 2 };
    enum class USE_HELP : int { NONE = 0, _yes = 1, _no = 2 };
    enum class RESULT : int { NONE = 0, _win = 1, _lose = 2 };

    EVENT_NAME eventName = EVENT_NAME::level_status;
    ACTION_NAME action_name = ACTION_NAME::NONE;
    /// Never set by the game, so never sent.
    USE_HELP use_help = USE_HELP::NONE;
    /// The GameMode member name, "Track" or "FallBreak".
    std::optional<std::string> game_mode;
    /// The level number as the caller passed it (1-based).
    std::optional<std::string> level;
    /// Seconds since the level was loaded, in the float's default text form.
    std::optional<std::string> duration;
    RESULT result = RESULT::NONE;

    std::vector<RecordField> Fields() const override;
};

/// "click_button": one of the buttons of BUTTON_NAME was pressed.
struct Feature_CLICK_BUTTON final : EventRecord {
    enum class EVENT_NAME : int { click_button = 0 };

    EVENT_NAME eventName = EVENT_NAME::click_button;
    BUTTON_NAME button_name = BUTTON_NAME::NONE;
    std::optional<std::string> level;
    std::optional<std::string> game_mode;

    std::vector<RecordField> Fields() const override;
};

/// A user property: the property named by `user_properties` takes `value`. `game_mode` is
/// carried along but not sent.
struct USER_PROPERTIES final : EventRecord {
    USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
    std::optional<std::string> value;
    std::optional<std::string> game_mode;

    std::vector<RecordField> Fields() const override;
};

}  // namespace game::Analytics
