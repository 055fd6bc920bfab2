#include "vehicle/controls/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace vehicle {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

float SteeringWheelControl::steer() const {
    if (!(maxAngle > 0)) return 0;
    return std::clamp(angle_ / maxAngle, -1.0f, 1.0f);
}

bool SteeringWheelControl::FingerAngle(glm::vec2 point, float& radians) const {
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return false;
    engine::Rect r = rt->worldRect();
    glm::vec2 v = point - r.center();
    float radius = 0.5f * std::min(r.width(), r.height());
    if (glm::length(v) <= deadRadius * radius) return false;
    radians = std::atan2(v.y, v.x);
    return true;
}

void SteeringWheelControl::OnPointerDown(engine::PointerEventData& event) {
    if (finger_ >= 0) return;  // the wheel follows one finger; others are ignored
    finger_ = event.fingerId;
    // A press in the dead middle leaves no reference angle; the first drag outside it then sets
    // one without turning the wheel.
    haveLast_ = FingerAngle(event.position, lastFinger_);
}

void SteeringWheelControl::OnInitializePotentialDrag(engine::PointerEventData& event) {
    // The wheel turns from the first pixel, not after a drag threshold.
    event.useDragThreshold = false;
}

void SteeringWheelControl::OnDrag(engine::PointerEventData& event) {
    if (event.fingerId != finger_) return;
    float a = 0;
    if (!FingerAngle(event.position, a)) {
        // Forgetting the old angle keeps a finger that crosses the centre from swinging the wheel
        // by up to half a turn when it comes out.
        haveLast_ = false;
        return;
    }
    if (haveLast_) {
        // Screen angles grow anticlockwise; the wheel's angle grows clockwise.
        float delta = std::remainder(a - lastFinger_, 2.0f * kPi);
        // The remainder takes the short way over the seam at 180 degrees: from 170 to -170 the raw
        // difference is -340, which becomes 20, so the wheel turns 20 degrees left. Turning past
        // full lock is not stored, so reversing the finger takes effect at once.
        angle_ = std::clamp(angle_ - delta * 180.0f / kPi, -maxAngle, maxAngle);
        Show();
    }
    lastFinger_ = a;
    haveLast_ = true;
}

void SteeringWheelControl::OnPointerUp(engine::PointerEventData& event) {
    if (event.fingerId == finger_) finger_ = -1;
}

void SteeringWheelControl::Tick(float seconds) {
    if (finger_ >= 0) {
        engine::EventSystem* events = engine::EventSystem::Instance();
        const engine::PointerEventData* p = events ? events->pointer(finger_) : nullptr;
        if (!p || !p->pressed) finger_ = -1;
    }
    if (finger_ < 0 && angle_ != 0) {
        float step = std::max(returnSpeed, 0.0f) * std::max(seconds, 0.0f);
        angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
    }
    Show();
}

void SteeringWheelControl::Reset() {
    finger_ = -1;
    angle_ = 0;
    haveLast_ = false;
    Show();
}

void SteeringWheelControl::Show() {
    if (engine::RectTransform* w = wheel.get())
        w->transform().SetLocalRotation(engine::math::Euler(0, 0, -angle_));
}

void SteeringWheelControl::OnDisable() {
    Reset();
}

void SteeringWheelControl::DeclareRefs(engine::RefList& refs) {
    refs(wheel);
}

}  // namespace vehicle
