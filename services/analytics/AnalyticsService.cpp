/*
 * Records analytics events and user properties by building rows and queueing them in
 * ServiceDatabase, which stores them. Each row is stamped with the run's session and the user id,
 * both held in one mutex-guarded state. The session starts lazily: the first call that needs it
 * takes a number from the database and queues the automatic events ahead of the caller's own row.
 * The dependency status is a separate atomic that does not gate logging here; the caller has to
 * ask for it first.
 */
#include "services/analytics/AnalyticsService.h"

#include <atomic>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/storage/ServiceDatabase.h"

namespace services {
namespace {

// The mutex covers both strings, so a row gets a session and a user id that belong together. It is
// held across database calls and is not recursive, so nothing called under it may come back into
// AnalyticsService.
struct SessionState {
    std::mutex mutex;
    std::string session;  // empty until the session starts
    std::string userId;
};

// Built on the first call, which the language makes thread-safe, so a call made during static
// initialization works too.
SessionState& State() {
    static SessionState state;
    return state;
}

// Atomic because it is read and set without the session mutex.
std::atomic<DependencyStatus> g_dependencyStatus{DependencyStatus::Available};

// Indexed by the enum's value, so the order must match DependencyStatus: index 4 is
// UnavailablePermission.
constexpr const char* kStatusNames[] = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther",
};

/// The session of this run, started on first need; the caller holds the state's mutex.
const std::string& SessionLocked(SessionState& state) {
    // An empty text means not started, so the number is taken and the automatic events are queued
    // only once per run.
    if (!state.session.empty()) return state.session;
    ServiceDatabase& db = ServiceDatabase::Current();
    std::int64_t number = db.NextSessionNumber();
    state.session = std::to_string(number);
    // What every analytics service records on its own: where each run begins, and the first.
    std::int64_t now = WallClockMs();
    // Session number 1 marks a new database. Then "first_open" goes in before "session_start", and
    // both carry the same time.
    if (number == 1)
        db.Enqueue(ServiceDatabase::EventRow{
            NewUniqueId(), now, state.session, state.userId, "first_open", {}});
    db.Enqueue(ServiceDatabase::EventRow{
        NewUniqueId(), now, state.session, state.userId, "session_start", {}});
    return state.session;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    auto i = static_cast<std::size_t>(status);
    // A value outside the enum, even a negative one (huge once cast), reads as UnavailableOther
    // instead of running past the table.
    return i < std::size(kStatusNames) ? kStatusNames[i] : "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name) {
    // The match is exact and case-sensitive: "UnavailableInvalid" gives index 2, while "available"
    // gives nullopt.
    for (std::size_t i = 0; i < std::size(kStatusNames); ++i)
        if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

void AnalyticsApp::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> onMainThread) {
    if (!onMainThread) return;
    // The status is read now, not when the callback runs, so a later SetDependencyStatus does not
    // change an answer already posted.
    DependencyStatus status = g_dependencyStatus.load();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        onMainThread(status);
        return;
    }
    engine->mainThread()->Post([fn = std::move(onMainThread), status] { fn(status); });
}

void AnalyticsApp::SetDependencyStatus(DependencyStatus status) {
    g_dependencyStatus = status;
}

DependencyStatus AnalyticsApp::ConfiguredDependencyStatus() {
    return g_dependencyStatus.load();
}

void AnalyticsService::SetUserId(std::string userId) {
    SessionState& state = State();
    std::lock_guard lock(state.mutex);
    // Starting the session before the id changes makes "session_start" carry the id from before
    // this call, which is empty in a new run.
    SessionLocked(state);
    state.userId = std::move(userId);
}

void AnalyticsService::LogEvent(std::string name) {
    LogEvent(std::move(name), {});
}

void AnalyticsService::LogEvent(std::string name, std::vector<Parameter> parameters) {
    if (name.empty()) {
        engine::Log::WarningOnce("analytics-empty-name",
                                 "analytics: an event without a name was dropped");
        return;
    }
    ServiceDatabase::EventRow row;
    // The id and time are taken before the lock, so rows from two threads may be queued in another
    // order than their times.
    row.uid = NewUniqueId();
    row.timeMs = WallClockMs();
    row.name = std::move(name);
    row.parameters = std::move(parameters);
    {
        SessionState& state = State();
        std::lock_guard lock(state.mutex);
        row.session = SessionLocked(state);
        row.userId = state.userId;
        // Queued under the same lock, so events keep the order of their calls.
        ServiceDatabase::Current().Enqueue(std::move(row));
    }
}

void AnalyticsService::SetUserProperty(std::string name, std::string value) {
    // Unlike an event without a name, a nameless property is dropped without a warning.
    if (name.empty()) return;
    ServiceDatabase::PropertyRow row;
    row.name = std::move(name);
    row.value = std::move(value);
    row.timeMs = WallClockMs();
    SessionState& state = State();
    std::lock_guard lock(state.mutex);
    // SessionLocked must run before this row is queued, so that the automatic events come first.
    row.session = SessionLocked(state);
    row.userId = state.userId;
    ServiceDatabase::Current().Enqueue(std::move(row));
}

void AnalyticsService::StartSession() {
    SessionState& state = State();
    std::lock_guard lock(state.mutex);
    SessionLocked(state);
}

std::string AnalyticsService::SessionId() {
    SessionState& state = State();
    std::lock_guard lock(state.mutex);
    return SessionLocked(state);
}

std::string AnalyticsService::UserId() {
    SessionState& state = State();
    std::lock_guard lock(state.mutex);
    // Reading the user id does not start a session, unlike SessionId.
    return state.userId;
}

bool AnalyticsService::Flush() {
    return ServiceDatabase::Current().Flush();
}

std::vector<RecordedEvent> AnalyticsService::RecordedEvents(
    const std::optional<std::string>& name) {
    return ServiceDatabase::Current().ReadEvents(name);
}

std::vector<std::pair<std::string, std::string>> AnalyticsService::RecordedUserProperties() {
    return ServiceDatabase::Current().ReadUserProperties();
}

void AnalyticsService::ResetForTests() {
    SessionState& state = State();
    std::lock_guard lock(state.mutex);
    // With the session empty, the next call that needs one takes a fresh number from the database.
    state.session.clear();
    state.userId.clear();
    g_dependencyStatus = DependencyStatus::Available;
}

}  // namespace services
