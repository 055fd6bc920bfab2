#pragma once

namespace vehicle {

/// Driving-behaviour presets, from most realistic to most forgiving.
enum class BehaviorPreset { Simulator = 0, Racing = 1, SemiArcade = 2, Drift = 3, Fun = 4 };

/// On-screen controller types; on the desktop the keyboard and a gamepad always drive as well.
enum class ControllerType { TouchButtons = 0, SteeringWheel = 1, Joystick = 2, Tilt = 3 };

/// Package-wide settings the game changes at run time (a behaviour preset, the on-screen
/// controller, the automatic upside-down reset). Cars read them every step, so a change applies
/// at once.
struct VehicleSettings {
    BehaviorPreset behavior = BehaviorPreset::SemiArcade;
    ControllerType controller = ControllerType::TouchButtons;
    /// The car rights itself after lying on its roof for a while.
    bool autoReset = true;

    static VehicleSettings& Instance();
};

}  // namespace vehicle
