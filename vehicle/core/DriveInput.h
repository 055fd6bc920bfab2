#pragma once

namespace vehicle {

/// What the on-screen controls ask of the player car this frame. The controls write it every
/// frame while they are shown; the car reads it alongside the keyboard and the gamepad and takes
/// the stronger request of each axis.
struct DriveInput {
    float throttle = 0;   ///< 0..1
    float brake = 0;      ///< 0..1 (also reverse once the car stands)
    float steer = 0;      ///< -1 (left) .. 1 (right)
    float handbrake = 0;  ///< 0..1
    bool active = false;  ///< false when no on-screen control is shown or touched
    /// The steer comes from on/off arrows, so the car ramps it as it ramps the keys.
    bool digitalSteer = false;

    /// The one shared instance the on-screen controls fill in.
    static DriveInput& Instance();
};

}  // namespace vehicle
