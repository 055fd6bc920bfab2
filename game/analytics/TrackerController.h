#pragma once

#include <deque>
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
///
/// Until the dependency check has answered, events and user properties are held in a small
/// queue, in order, and sent once analytics turns out to be available: a level started
/// straight from the command line reports its start although the check answers a few frames
/// later. When the check says unavailable they are dropped, and so is everything after.
class TrackerController : public engine::Component {
public:
    /// How many events and properties wait for the dependency check at most; later ones are
    /// dropped (a start-up sends a handful).
    static constexpr std::size_t kMaxPending = 64;

    /// The registered instance; null once it is destroyed.
    static inline engine::Ref<TrackerController> instance;
    /// The registered instance, else the first tracker in the loaded scenes; null when none.
    static TrackerController* Instance();

    /// Set once the dependency check answered Available; gates record events and properties.
    bool analyticsIsReady = false;
    /// Set once the dependency check answered something else: nothing is recorded any more.
    bool analyticsIsUnavailable = false;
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

    /// Sends `record` as an event (held until the dependency check answers; dropped when
    /// analytics is unavailable).
    void LogEvent(const EventRecord& record);
    /// An event built by hand, under the same readiness rule as record events.
    void LogEvent(std::string name, std::vector<services::Parameter> parameters);
    /// A parameterless event named `eventName`, sent whether or not analytics is ready.
    void LogEventML(const std::string& eventName);
    /// Sets the user property named by the record's second field to its third field's text
    /// (held and dropped like events).
    void SetUserProperties(const EventRecord& record);
    /// Events and properties waiting for the dependency check.
    std::size_t PendingCount() const { return pending_.size(); }

    /// The dependency check's answer, on the main thread.
    void OnDependencyStatus(services::DependencyStatus status);

private:
    /// An event, or a user property (`isProperty`: `name` = `value`).
    struct Pending {
        bool isProperty = false;
        std::string name;
        std::vector<services::Parameter> parameters;
        std::string value;
    };
    /// Sends now when ready, holds while the check has not answered, else drops.
    void Submit(Pending item);
    static void Send(Pending& item);

    bool registered_ = false;
    std::deque<Pending> pending_;
    bool overflowLogged_ = false;
};

}  // namespace game::Analytics
