#include "vehicle/core/DriverInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "vehicle/core/DriveInput.h"

namespace vehicle {

namespace {

float Clamp(float v, float lo, float hi) {
    // std::clamp would let NaN through; infinities also become 0 here, not the nearer limit.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

float KeySteer() {
    using engine::Input;
    using engine::KeyCode;
    float left = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f;
    float right = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f;
    return right - left;
}

/// Pedals and handbrake of every control, no steering.
DriveCommand Pedals() {
    using engine::Input;
    using engine::KeyCode;
    DriveCommand keys;
    keys.throttle = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f;
    keys.brake = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f;
    keys.handbrake = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;

    DriveCommand result = keys;
    if (Input::gamepadConnected()) {
        DriveCommand pad;
        pad.throttle = Input::GetGamepadAxis(engine::GamepadAxis::RightTrigger);
        pad.brake = Input::GetGamepadAxis(engine::GamepadAxis::LeftTrigger);
        pad.handbrake = Input::GetGamepadButton(engine::GamepadButton::South) ? 1.0f : 0.0f;
        result = DriverInput::Strongest(result, pad);
    }
    const DriveInput& touch = DriveInput::Instance();
    if (touch.active)
        result = DriverInput::Strongest(result, {touch.throttle, touch.brake, 0, touch.handbrake});
    return result;
}

float Stronger(float a, float b) {
    return std::fabs(a) >= std::fabs(b) ? a : b;
}

}  // namespace

DriveCommand DriverInput::Clamped(const DriveCommand& c) {
    return {Clamp(c.throttle, 0, 1), Clamp(c.brake, 0, 1), Clamp(c.steer, -1, 1),
            Clamp(c.handbrake, 0, 1)};
}

DriveCommand DriverInput::Strongest(const DriveCommand& a, const DriveCommand& b) {
    // Clamping first keeps an out-of-range or non-finite value from winning the comparison.
    DriveCommand x = Clamped(a), y = Clamped(b);
    // Steering is compared by size but keeps its sign: -0.8 against 0.5 gives -0.8. On a tie `a`
    // wins.
    return {std::max(x.throttle, y.throttle), std::max(x.brake, y.brake),
            std::fabs(x.steer) >= std::fabs(y.steer) ? x.steer : y.steer,
            std::max(x.handbrake, y.handbrake)};
}

float DriverInput::DigitalSteer() {
    float steer = KeySteer();
    const DriveInput& touch = DriveInput::Instance();
    if (touch.active && touch.digitalSteer) {
        float arrows = Clamp(touch.steer, -1, 1);
        arrows = arrows > 0.5f ? 1.0f : (arrows < -0.5f ? -1.0f : 0.0f);
        // Both ways at once (a key one way, an arrow the other) is no request.
        steer = std::clamp(steer + arrows, -1.0f, 1.0f);
    }
    return steer;
}

float DriverInput::AnalogSteer() {
    float steer = 0;
    if (engine::Input::gamepadConnected())
        steer = Clamp(engine::Input::GetGamepadAxis(engine::GamepadAxis::LeftX), -1, 1);
    const DriveInput& touch = DriveInput::Instance();
    if (touch.active && !touch.digitalSteer) steer = Stronger(steer, Clamp(touch.steer, -1, 1));
    return steer;
}

DriveCommand DriverInput::Read() {
    DriveCommand result = Pedals();
    result.steer = Stronger(DigitalSteer(), AnalogSteer());
    return Clamped(result);
}

DriveCommand DriverInput::Step(float dt, float speedKmh) {
    DriveCommand result = Pedals();
    result.steer = Stronger(ramp.Step(DigitalSteer(), dt, speedKmh), AnalogSteer());
    return Clamped(result);
}

}  // namespace vehicle
