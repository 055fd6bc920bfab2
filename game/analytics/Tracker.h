#pragma once

#include "game/analytics/AnalyticsEnums.h"
#include "game/analytics/EventRecords.h"

namespace game::Analytics {

/// Static access to the analytics tracker. With no tracker in the scenes, record events and
/// user properties are dropped and IsReady is false; ML events still reach the service.
class Tracker {
public:
    static bool IsReady();
    static void LogEvent(const EventRecord& record);
    static void SetUserProperties(const EventRecord& record);
    static void LogEventML(ML_EVENT_TYPE type);
};

}  // namespace game::Analytics
