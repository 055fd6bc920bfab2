#include "vehicle/core/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

constexpr float kRadPerSecToRpm = 60.0f / 6.2831853f;

}  // namespace

void Gearbox::Configure(const CarSettings& s) {
    curve_ = s.torqueCurve;
    if (!s.gearRatios.empty()) ratios_ = s.gearRatios;
    reverseRatio_ = s.reverseRatio;
    finalDrive_ = s.finalDrive;
    efficiency_ = s.drivetrainEfficiency;
    idleRpm_ = s.idleRpm;
    maxRpm_ = s.maxRpm;
    shiftUpRpm_ = s.shiftUpRpm;
    shiftDownRpm_ = s.shiftDownRpm;
    shiftTime_ = s.shiftTime;
    Reset();
}

void Gearbox::Reset() {
    gear_ = 1;
    rpm_ = idleRpm_;
    shiftTimer_ = 0;
    limiter_ = false;
}

float Gearbox::Ratio(int gear) const {
    if (gear < 0) return reverseRatio_;
    if (gear == 0) return 0;
    return ratios_[std::min<std::size_t>(gear - 1, ratios_.size() - 1)];
}

float Gearbox::RpmInGear(float wheelSpin, int gear) const {
    return std::fabs(wheelSpin) * Ratio(gear) * finalDrive_ * kRadPerSecToRpm;
}

void Gearbox::Update(float dt, float wheelSpin, float roadSpin, float throttle, bool reverse) {
    if (shiftTimer_ > 0) shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    if (reverse != (gear_ < 0)) {
        gear_ = reverse ? -1 : 1;
        shiftTimer_ = shiftTime_;
    } else if (gear_ > 0 && shiftTimer_ <= 0) {
        float now = RpmInGear(roadSpin, gear_);
        // Spinning wheels that hold the engine on the limiter shift up early, but only when
        // the next gear would not be low enough to shift straight back down.
        bool limited = RpmInGear(wheelSpin, gear_) >= maxRpm_ && gear_ < forwardGears() &&
                       RpmInGear(roadSpin, gear_ + 1) > shiftDownRpm_;
        if ((now > shiftUpRpm_ || limited) && gear_ < forwardGears()) {
            ++gear_;
            shiftTimer_ = shiftTime_;
        } else if (gear_ > 1 && now < shiftDownRpm_) {
            // Only drop a gear when the engine would not land above the up-shift point, so the
            // box never hunts between two gears.
            float lower = RpmInGear(roadSpin, gear_ - 1);
            if (lower < shiftUpRpm_ - 200) {
                --gear_;
                shiftTimer_ = shiftTime_;
            }
        }
    }
    float fromWheels = RpmInGear(wheelSpin, gear_);
    // Below the clutch's bite the engine runs free of the wheels and revs with the pedal, so a
    // standing start pulls from the middle of the curve.
    float launch = idleRpm_ + (std::min(shiftDownRpm_, maxRpm_ * 0.5f) - idleRpm_) * throttle;
    float target = std::max(fromWheels, launch);
    limiter_ = fromWheels >= maxRpm_;
    rpm_ = std::clamp(target, idleRpm_, maxRpm_);
}

float Gearbox::WheelTorqueFactor() const {
    float r = Ratio(gear_) * finalDrive_ * efficiency_;
    return gear_ < 0 ? -r : r;
}

float Gearbox::EngineTorque(float throttle) const {
    if (shiftTimer_ > 0 || limiter_) return 0;
    return TorqueAt(curve_, rpm_) * std::clamp(throttle, 0.0f, 1.0f);
}

float Gearbox::TorqueAt(const std::vector<TorquePoint>& curve, float rpm) {
    if (curve.empty()) return 0;
    if (rpm <= curve.front().rpm) return curve.front().torque;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (rpm <= curve[i].rpm) {
            const TorquePoint& a = curve[i - 1];
            const TorquePoint& b = curve[i];
            float t = (rpm - a.rpm) / (b.rpm - a.rpm);
            return a.torque + (b.torque - a.torque) * t;
        }
    }
    return curve.back().torque;
}

}  // namespace vehicle
