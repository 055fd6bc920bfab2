#pragma once

#include <vector>

#include "vehicle/core/CarSettings.h"

namespace vehicle {

/// The engine and its automatic gearbox: engine speed from the driven wheels, torque from the
/// curve, and when to change gear. Gear -1 is reverse, 1.. forward.
class Gearbox {
public:
    void Configure(const CarSettings& settings);

    /// One fixed step of `dt` seconds. `wheelSpin` is the mean spin of the driven wheels
    /// (rad/s, positive rolling forward) and sets the engine speed; `roadSpin` is the spin
    /// they would have rolling at the car's speed over the road, and picks the gear, so wheels
    /// spinning up on a launch do not shift the box up and, once it cuts the drive, back down.
    /// `throttle` 0..1; `reverse` selects reverse gear (the car decides when, at a
    /// standstill), otherwise a forward gear.
    void Update(float dt, float wheelSpin, float roadSpin, float throttle, bool reverse);
    /// As above with the wheels rolling at the road's speed.
    void Update(float dt, float wheelSpin, float throttle, bool reverse) {
        Update(dt, wheelSpin, wheelSpin, throttle, reverse);
    }
    /// Back to first gear at idle, no shift under way.
    void Reset();

    int gear() const { return gear_; }
    int forwardGears() const { return static_cast<int>(ratios_.size()); }
    /// Engine speed in rpm; idle or above while running.
    float rpm() const { return rpm_; }
    bool shifting() const { return shiftTimer_ > 0; }
    /// Wheel torque per unit of crank torque in the current gear, negative in reverse,
    /// with the final drive and the drivetrain's losses.
    float WheelTorqueFactor() const;
    /// Crank torque (N·m) at the current rpm for `throttle`; zero while shifting or at the
    /// limiter.
    float EngineTorque(float throttle) const;

    /// Full-throttle torque (N·m) of `curve` at `rpm`, linear between points, held flat past
    /// the ends.
    static float TorqueAt(const std::vector<TorquePoint>& curve, float rpm);

private:
    float RpmInGear(float wheelSpin, int gear) const;
    float Ratio(int gear) const;

    std::vector<TorquePoint> curve_;
    std::vector<float> ratios_{3.0f, 2.0f, 1.4f, 1.1f, 0.9f};
    float reverseRatio_ = 3.0f;
    float finalDrive_ = 3.6f;
    float efficiency_ = 0.85f;
    float idleRpm_ = 900;
    float maxRpm_ = 7000;
    float shiftUpRpm_ = 6200;
    float shiftDownRpm_ = 3000;
    float shiftTime_ = 0.12f;

    int gear_ = 1;
    float rpm_ = 900;
    float shiftTimer_ = 0;
    bool limiter_ = false;
};

}  // namespace vehicle
