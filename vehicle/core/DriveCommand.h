#pragma once

namespace vehicle {

/// What a driver asks of a car this step. Brake also selects reverse once the car stands.
struct DriveCommand {
    float throttle = 0;   ///< 0..1
    float brake = 0;      ///< 0..1
    float steer = 0;      ///< -1 (left) .. 1 (right)
    float handbrake = 0;  ///< 0..1
};

}  // namespace vehicle
