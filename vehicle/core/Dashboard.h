#pragma once

namespace vehicle {

/// What the gauges show: the player car writes it every frame, the on-screen gauges read it.
struct Dashboard {
    float speedKmh = 0;
    float rpm = 0;
    float maxRpm = 7000;
    int gear = 1;  ///< -1 reverse, 0 neutral, 1.. forward
    bool engineRunning = false;

    /// The one shared instance.
    static Dashboard& Instance();
};

}  // namespace vehicle
