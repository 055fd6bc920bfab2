#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/analytics/Parameter.h"

namespace services {

/// What the dependency check found. Only Available lets the game use analytics.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

/// The member name ("Available", "UnavailableDisabled", ...).
const char* DependencyStatusName(DependencyStatus status);
/// The status named `name` (as DependencyStatusName spells it); nullopt for any other text.
std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name);

/// The analytics app: the dependency check that must answer Available before the game logs.
class AnalyticsApp {
public:
    /// Checks that the analytics service can run and hands the status to `onMainThread` on the
    /// engine's main thread at the start of a later frame (at once when no engine runs). The
    /// answer is Available unless the settings configured another one.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread);
    /// The status the check answers from now on (the "dependencyStatus" setting).
    static void SetDependencyStatus(DependencyStatus status);
    static DependencyStatus ConfiguredDependencyStatus();
};

/// One event as the local analytics service stored it.
struct RecordedEvent {
    std::int64_t id = 0;      ///< order of recording within the database
    std::string uid;          ///< unique id given when it was logged
    std::int64_t timeMs = 0;  ///< wall-clock time, milliseconds since 1970-01-01 UTC
    std::string session;      ///< the session (start of the game) it was logged in
    std::string userId;       ///< the user id set when it was logged; empty before any
    std::string name;
    std::vector<Parameter> parameters;  ///< in the order they were given
};

/// The analytics service: events with parameters, a user id and user properties, recorded in
/// the local services database (services/storage) in batches on a worker thread, so that a
/// call costs the caller microseconds. Every event carries its time, the session and the user
/// id. Any thread may call; events from one thread keep their order.
class AnalyticsService {
public:
    static void SetUserId(std::string userId);
    static void LogEvent(std::string name);
    static void LogEvent(std::string name, std::vector<Parameter> parameters);
    static void SetUserProperty(std::string name, std::string value);

    /// Starts the session of this run if none has started: gives it the next session number
    /// of the database and records the automatic "session_start" event (and "first_open" in
    /// the very first session). Any other call above starts the session too.
    static void StartSession();
    /// The session of this run ("1", "2", ...); starts it when needed.
    static std::string SessionId();
    /// The user id set last; empty before any.
    static std::string UserId();

    /// Blocks until everything logged so far is in the database (pause, quit, tools). False
    /// when the database could not take it (the events stay queued for a later try).
    static bool Flush();

    /// The recorded events, oldest first, only those named `name` when given. Flushes first.
    static std::vector<RecordedEvent> RecordedEvents(const std::optional<std::string>& name = {});
    /// The recorded user properties by name, with their last value. Flushes first.
    static std::vector<std::pair<std::string, std::string>> RecordedUserProperties();

    /// Forgets the session and the user id, as at process start (tests); the database stays.
    static void ResetForTests();
};

}  // namespace services
