#include "vehicle/core/SteerRamp.h"

#include <algorithm>
#include <cmath>

namespace vehicle {
namespace {

float SpeedShare(const SteerRamp::Tuning& t, float kmh) {
    if (!std::isfinite(kmh)) return 0;
    float span = std::max(1.0f, t.highKmh - t.lowKmh);
    return std::clamp((std::fabs(kmh) - t.lowKmh) / span, 0.0f, 1.0f);
}

}  // namespace

float SteerRamp::Limit(float speedKmh) const {
    float s = SpeedShare(tuning, speedKmh);
    return std::clamp(1.0f + (tuning.highLimit - 1.0f) * s, 0.0f, 1.0f);
}

void SteerRamp::Reset() {
    value_ = 0;
    build_ = 0;
    direction_ = 0;
    lastDirection_ = 0;
}

float SteerRamp::Step(float request, float dt, float speedKmh) {
    if (!std::isfinite(dt) || dt <= 0) return value_;
    int want = !std::isfinite(request) || request == 0 ? 0 : (request > 0 ? 1 : -1);
    const float buildStep = tuning.riseSeconds > 0 ? dt / tuning.riseSeconds : 1.0f;
    if (want != 0 && want != direction_) {
        // A press the other way starts its rate from nothing; the same way again soon after a
        // release keeps what the hand had built, so quick taps add up.
        if (direction_ != 0 || lastDirection_ != want) build_ = 0;
        lastDirection_ = want;
    }
    direction_ = want;
    const float limit = Limit(speedKmh);
    const float back = std::max(0.0f, tuning.returnRate) * dt;
    if (want == 0) {
        build_ = std::max(0.0f, build_ - buildStep);
        value_ -= std::copysign(std::min(back, std::fabs(value_)), value_);
        return value_;
    }
    // Still on the other side: come back to centre at the return rate first.
    if (value_ * static_cast<float>(want) < 0) {
        value_ -= std::copysign(std::min(back, std::fabs(value_)), value_);
        return value_;
    }
    build_ = std::min(1.0f, build_ + buildStep);
    float s = SpeedShare(tuning, speedKmh);
    float full = std::max(0.0f, tuning.rate) * (1.0f + (tuning.highRate - 1.0f) * s);
    float magnitude = std::fabs(value_);
    if (magnitude > limit) {
        // Faster than the keys may steer at this speed: ease back to the limit.
        magnitude = std::max(limit, magnitude - back);
    } else {
        magnitude = std::min(limit, magnitude + full * build_ * dt);
    }
    value_ = magnitude * static_cast<float>(want);
    return value_;
}

}  // namespace vehicle
