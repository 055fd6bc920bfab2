#pragma once

#include "vehicle/core/DriveCommand.h"
#include "vehicle/core/SteerRamp.h"

namespace vehicle {

/// The player's driving controls: keyboard (W/Up throttle, S/Down brake, A/D or Left/Right
/// steer, Space handbrake), gamepad (right trigger, left trigger, left stick, south button)
/// and the on-screen controls (DriveInput::Instance()). The strongest request of each axis wins.
class DriverInput {
public:
    /// Every control as it is this frame, steering unramped.
    static DriveCommand Read();
    /// One fixed step of the player's request: the keys' and on-screen arrows' steering
    /// through the ramp, the stick's, wheel's and tilt's as they are; the strongest wins.
    DriveCommand Step(float dt, float speedKmh);
    /// -1, 0 or 1 from the steering keys and the on-screen arrows.
    static float DigitalSteer();
    /// The stick's (and on-screen wheel's, joystick's, tilt's) steering; 0 when none.
    static float AnalogSteer();
    void Reset() { ramp.Reset(); }
    SteerRamp ramp;

    /// Per axis the larger pedal, and the steer furthest from centre.
    static DriveCommand Strongest(const DriveCommand& a, const DriveCommand& b);
    /// Every axis clamped to its range; NaN reads as no request.
    static DriveCommand Clamped(const DriveCommand& c);
};

}  // namespace vehicle
