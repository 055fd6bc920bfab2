#include "vehicle/core/DriverInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "vehicle/core/DriveInput.h"

namespace vehicle {

namespace {

float Clamp(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

}  // namespace

DriveCommand DriverInput::Clamped(const DriveCommand& c) {
    return {Clamp(c.throttle, 0, 1), Clamp(c.brake, 0, 1), Clamp(c.steer, -1, 1),
            Clamp(c.handbrake, 0, 1)};
}

DriveCommand DriverInput::Strongest(const DriveCommand& a, const DriveCommand& b) {
    DriveCommand x = Clamped(a), y = Clamped(b);
    return {std::max(x.throttle, y.throttle), std::max(x.brake, y.brake),
            std::fabs(x.steer) >= std::fabs(y.steer) ? x.steer : y.steer,
            std::max(x.handbrake, y.handbrake)};
}

DriveCommand DriverInput::Read() {
    using engine::Input;
    using engine::KeyCode;
    DriveCommand keys;
    keys.throttle = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f;
    keys.brake = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f;
    float left = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f;
    float right = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f;
    keys.steer = right - left;
    keys.handbrake = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;

    DriveCommand result = keys;
    if (Input::gamepadConnected()) {
        DriveCommand pad;
        pad.throttle = Input::GetGamepadAxis(engine::GamepadAxis::RightTrigger);
        pad.brake = Input::GetGamepadAxis(engine::GamepadAxis::LeftTrigger);
        pad.steer = Input::GetGamepadAxis(engine::GamepadAxis::LeftX);
        pad.handbrake = Input::GetGamepadButton(engine::GamepadButton::South) ? 1.0f : 0.0f;
        result = Strongest(result, pad);
    }
    const DriveInput& touch = DriveInput::Instance();
    if (touch.active)
        result = Strongest(result, {touch.throttle, touch.brake, touch.steer, touch.handbrake});
    return Clamped(result);
}

}  // namespace vehicle
