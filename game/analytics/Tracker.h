#pragma once

#include <string>
#include <vector>

#include "game/analytics/AnalyticsEnums.h"
#include "game/analytics/EventRecords.h"
#include "services/analytics/Parameter.h"

namespace game::Analytics {

/// Static access to the analytics tracker. With no tracker in the scenes, record events and
/// user properties are dropped and IsReady is false; ML events still reach the service.
class Tracker {
public:
    /// Whether the dependency check has answered Available.
    static bool IsReady();
    static void LogEvent(const EventRecord& record);
    /// An event built by hand, held and dropped by the same rule as record events.
    static void LogEvent(std::string name, std::vector<services::Parameter> parameters);
    static void SetUserProperties(const EventRecord& record);
    static void LogEventML(ML_EVENT_TYPE type);
};

}  // namespace game::Analytics
