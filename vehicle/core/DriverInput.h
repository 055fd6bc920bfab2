#pragma once

#include "vehicle/core/DriveCommand.h"

namespace vehicle {

/// The player's driving controls: keyboard (W/Up throttle, S/Down brake, A/D or Left/Right
/// steer, Space handbrake), gamepad (right trigger, left trigger, left stick, south button)
/// and the on-screen controls (DriveInput::Instance()). The strongest request of each axis wins.
class DriverInput {
public:
    static DriveCommand Read();
    /// Per axis the larger pedal, and the steer furthest from centre.
    static DriveCommand Strongest(const DriveCommand& a, const DriveCommand& b);
    /// Every axis clamped to its range; NaN reads as no request.
    static DriveCommand Clamped(const DriveCommand& c);
};

}  // namespace vehicle
