#include "game/analytics/Tracker.h"

#include "game/analytics/TrackerController.h"
#include "services/analytics/AnalyticsService.h"

namespace game::Analytics {

bool Tracker::IsReady() {
    TrackerController* tracker = TrackerController::Instance();
    return tracker && tracker->analyticsIsReady;
}

void Tracker::LogEvent(const EventRecord& record) {
    if (TrackerController* tracker = TrackerController::Instance()) tracker->LogEvent(record);
}

void Tracker::LogEvent(std::string name, std::vector<services::Parameter> parameters) {
    if (TrackerController* tracker = TrackerController::Instance())
        tracker->LogEvent(std::move(name), std::move(parameters));
}

void Tracker::SetUserProperties(const EventRecord& record) {
    if (TrackerController* tracker = TrackerController::Instance())
        tracker->SetUserProperties(record);
}

void Tracker::LogEventML(ML_EVENT_TYPE type) {
    // ML events carry no readiness check, so they need no tracker either.
    if (TrackerController* tracker = TrackerController::Instance())
        tracker->LogEventML(ToString(type));
    else
        services::AnalyticsService::LogEvent(ToString(type));
}

}  // namespace game::Analytics
