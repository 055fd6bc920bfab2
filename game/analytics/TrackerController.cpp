/*
 * Registers one tracker for the run and turns event records into analytics events. Awake decides
 * which copy registers, Start then asks for the dependency check, and its answer opens the
 * readiness gate before remote configuration begins. From then on LogEvent filters a record's
 * fields into two parallel scratch lists and sends them. Leaving the foreground or quitting
 * flushes what was logged.
 */
#include "game/analytics/TrackerController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "game/analytics/RemoteConfigControl.h"

namespace game::Analytics {

TrackerController* TrackerController::Instance() {
    if (_instance) return _instance.get();
    return engine::FindFirstObjectOfType<TrackerController>();
}

void TrackerController::Awake() {
    // A later copy leaves with registered_ still false, so its Start, pause and quit handlers do
    // nothing even if they run before its node is gone.
    if (_instance && _instance.get() != this) {
        engine::Destroy(node());
        return;
    }
    _instance = this;
    registered_ = true;
    parameterName.clear();
    parameterValue.clear();
    services::AnalyticsService::SetUserId(engine::Platform::DeviceId());
    engine::DontDestroyOnLoad(node());
}

void TrackerController::Start() {
    if (!registered_) return;
    // The check may answer after this tracker is destroyed; the Ref then tests false and the
    // answer is dropped, where a captured raw pointer would dangle.
    engine::Ref<TrackerController> self(this);
    services::AnalyticsApp::CheckAndFixDependenciesAsync([self](services::DependencyStatus status) {
        if (self) self->OnDependencyStatus(status);
    });
}

void TrackerController::OnDependencyStatus(services::DependencyStatus status) {
    if (status == services::DependencyStatus::Available) {
        analyticsIsReady = true;
        if (RemoteConfigControl* remote = RemoteConfigControl::Instance())
            remote->InitializeRemoteConfig();
        return;
    }
    engine::Log::Error("Could not resolve all analytics dependencies: ",
                       services::DependencyStatusName(status));
    engine::Log::Info("remote config failed");
}

void TrackerController::OnDestroy() {
    // A rejected copy is destroyed too, and must not clear the registration of the tracker that
    // stays.
    if (_instance == this) _instance.reset();
}

void TrackerController::OnApplicationPause(bool paused) {
    // What was logged so far reaches the disk before the game may be killed in the background.
    if (paused && registered_) services::AnalyticsService::Flush();
}

void TrackerController::OnApplicationQuit() {
    if (registered_) services::AnalyticsService::Flush();
}

void TrackerController::LogEvent(const EventRecord& record) {
    if (!analyticsIsReady) return;
    parameterName.clear();
    parameterValue.clear();
    for (RecordField& field : record.Fields()) {
        // Skipping name and text together keeps the two lists aligned by index.
        if (!field.text || *field.text == _null) continue;
        parameterName.push_back(std::move(field.name));
        parameterValue.push_back(std::move(*field.text));
    }
    // Besides having no event name to send, an empty list would make size() - 1 below wrap around
    // to a huge reserve.
    if (parameterValue.empty()) return;
    std::vector<services::Parameter> parameters;
    parameters.reserve(parameterValue.size() - 1);
    for (std::size_t j = 1; j < parameterValue.size(); ++j)
        parameters.emplace_back(parameterName[j], parameterValue[j]);
    // The first kept text is the event name and the rest become parameters: kept texts "a", "b",
    // "c" send event "a" with two parameters.
    services::AnalyticsService::LogEvent(parameterValue[0], std::move(parameters));
}

void TrackerController::LogEventML(const std::string& eventName) {
    services::AnalyticsService::LogEvent(eventName);
}

void TrackerController::SetUserProperties(const EventRecord& record) {
    if (!analyticsIsReady) return;
    std::vector<RecordField> fields = record.Fields();
    if (fields.size() < 2 || !fields[0].text) return;
    // An absent value is sent as an empty string, while an absent property name drops the call
    // above.
    services::AnalyticsService::SetUserProperty(*fields[0].text, fields[1].text.value_or(""));
}

}  // namespace game::Analytics
