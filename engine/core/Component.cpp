/*
 * Passes a component's enable switch and routine calls to the current engine, which holds the
 * callback lists and the routine table. With no current engine, SetEnabled still stores the flag,
 * starting a routine returns 0 and stopping one does nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

// The node, lifecycle flags and list slots keep their defaults, so a copy goes through its own
// Awake and Start.
Component::Component(const Component& other)
    : Object(other), clone_(other.clone_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return node_->transform();
}

const std::string& Component::name() const {
    static const std::string none;
    return node_ ? node_->name() : none;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (Engine* e = Engine::Current()) e->RefreshComponent(this);
}

// An override must not call this: Engine::Dispatch would then drop the component from the list.
void Component::FixedUpdate() {
    noFixedUpdate_ = true;
}
void Component::Update() {
    noUpdate_ = true;
}
void Component::LateUpdate() {
    noLateUpdate_ = true;
}

RoutineId Component::StartRoutine(Routine routine) {
    Engine* e = Engine::Current();
    return e ? e->StartRoutine(this, std::move(routine)) : 0;
}

void Component::StopRoutine(RoutineId id) {
    if (Engine* e = Engine::Current()) e->StopRoutine(this, id);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopAllRoutines(this);
}

namespace {
// Parameters are taken by value because they must live in the coroutine frame after Invoke has
// returned.
Routine DelayedCall(double seconds, std::function<void()> action, bool realtime) {
    if (realtime)
        co_await WaitRealtime(seconds);
    else
        co_await Wait(seconds);
    action();
}
}  // namespace

RoutineId Component::Invoke(double seconds, std::function<void()> action, bool realtime) {
    if (!action) return 0;
    return StartRoutine(DelayedCall(seconds, std::move(action), realtime));
}

}  // namespace engine
