#include "game/analytics/TrackerController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "game/analytics/RemoteConfigControl.h"

namespace game::Analytics {

TrackerController* TrackerController::Instance() {
    if (instance) return instance.get();
    return engine::FindFirstObjectOfType<TrackerController>();
}

void TrackerController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(node());
        return;
    }
    instance = this;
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
    if (analyticsIsReady || analyticsIsUnavailable) return;
    if (status == services::DependencyStatus::Available) {
        analyticsIsReady = true;
        std::deque<Pending> held = std::move(pending_);
        pending_.clear();
        for (Pending& item : held) Send(item);
        if (RemoteConfigControl* remote = RemoteConfigControl::Instance())
            remote->InitializeRemoteConfig();
        return;
    }
    analyticsIsUnavailable = true;
    pending_.clear();
    engine::Log::Error("Could not resolve all analytics dependencies: ",
                       services::DependencyStatusName(status));
    engine::Log::Info("remote config failed");
}

void TrackerController::Submit(Pending item) {
    if (analyticsIsReady) {
        Send(item);
        return;
    }
    if (analyticsIsUnavailable) return;
    if (pending_.size() >= kMaxPending) {
        if (!overflowLogged_)
            engine::Log::Warning("analytics: more than ", kMaxPending,
                                 " events before the service was ready; later ones dropped");
        overflowLogged_ = true;
        return;
    }
    pending_.push_back(std::move(item));
}

void TrackerController::Send(Pending& item) {
    if (item.isProperty)
        services::AnalyticsService::SetUserProperty(std::move(item.name), std::move(item.value));
    else
        services::AnalyticsService::LogEvent(std::move(item.name), std::move(item.parameters));
}

void TrackerController::OnDestroy() {
    if (instance == this) instance.reset();
}

void TrackerController::OnApplicationPause(bool paused) {
    // What was logged so far reaches the disk before the game may be killed in the background.
    if (paused && registered_) services::AnalyticsService::Flush();
}

void TrackerController::OnApplicationQuit() {
    if (registered_) services::AnalyticsService::Flush();
}

void TrackerController::LogEvent(const EventRecord& record) {
    if (analyticsIsUnavailable) return;
    parameterName.clear();
    parameterValue.clear();
    for (RecordField& field : record.Fields()) {
        if (!field.text || *field.text == _null) continue;
        parameterName.push_back(std::move(field.name));
        parameterValue.push_back(std::move(*field.text));
    }
    if (parameterValue.empty()) return;
    std::vector<services::Parameter> parameters;
    parameters.reserve(parameterValue.size() - 1);
    for (std::size_t j = 1; j < parameterValue.size(); ++j)
        parameters.emplace_back(parameterName[j], parameterValue[j]);
    LogEvent(parameterValue[0], std::move(parameters));
}

void TrackerController::LogEvent(std::string name, std::vector<services::Parameter> parameters) {
    Pending item;
    item.name = std::move(name);
    item.parameters = std::move(parameters);
    Submit(std::move(item));
}

void TrackerController::LogEventML(const std::string& eventName) {
    services::AnalyticsService::LogEvent(eventName);
}

void TrackerController::SetUserProperties(const EventRecord& record) {
    if (analyticsIsUnavailable) return;
    std::vector<RecordField> fields = record.Fields();
    if (fields.size() < 2 || !fields[0].text) return;
    Pending item;
    item.isProperty = true;
    item.name = *fields[0].text;
    item.value = fields[1].text.value_or("");
    Submit(std::move(item));
}

}  // namespace game::Analytics
