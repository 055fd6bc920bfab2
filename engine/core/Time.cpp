/*
 * Serves the current engine's clocks to game code, looking the engine up on each call and
 * switching deltaTime and time to their fixed-step values while inFixedStep is set.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
const TimeState& State() {
    static const TimeState none;
    Engine* e = Engine::Current();
    // Without an engine, readers get the defaults, such as timeScale 1, and the setters do
    // nothing.
    return e ? e->time() : none;
}
}  // namespace

double Time::deltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
double Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::time() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() {
    return State().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return State().unscaledTime;
}
double Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(double seconds) {
    // Zero and negative steps become 0.0001 s.
    if (Engine* e = Engine::Current()) e->time().fixedDeltaTime = std::max(seconds, 0.0001);
}
double Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(double scale) {
    if (Engine* e = Engine::Current()) e->time().timeScale = std::max(scale, 0.0);
}
std::int64_t Time::frameCount() {
    return State().frameCount;
}

}  // namespace engine
