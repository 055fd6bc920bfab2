#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/analytics/EventRecords.h"
#include "services/analytics/AnalyticsService.h"

namespace game::Analytics {

/// The analytics tracker: lives for the whole run (the first one made registers itself and
/// keeps its node across scene loads; a later copy removes itself). It sets the user id to
/// the device id, waits for the analytics service's dependency check, then marks analytics
/// ready and starts the remote configuration. It turns event records into analytics events.
class TrackerController : public engine::Component {
public:
    /// The registered instance; null once it is destroyed.
    static inline engine::Ref<TrackerController> _instance;
    /// The registered instance, else the first tracker in the loaded scenes; null when none.
    static TrackerController* Instance();

    /// Set once the dependency check answered Available; gates record events and properties.
    bool analyticsIsReady = false;
    /// The text that marks a record field as absent.
    std::string _null = "NONE";
    /// Scratch lists of the record being sent: the kept fields' names and texts.
    std::vector<std::string> parameterName;
    std::vector<std::string> parameterValue;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// Sends `record` as an event (dropped while not ready).
    void LogEvent(const EventRecord& record);
    /// A parameterless event named `eventName`, sent whether or not analytics is ready.
    void LogEventML(const std::string& eventName);
    /// Sets the user property named by the record's second field to its third field's text
    /// (dropped while not ready).
    void SetUserProperties(const EventRecord& record);

    /// The dependency check's answer, on the main thread.
    void OnDependencyStatus(services::DependencyStatus status);

private:
    bool registered_ = false;
};

}  // namespace game::Analytics
