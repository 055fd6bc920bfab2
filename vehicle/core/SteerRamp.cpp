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
    held_ = 0;
    direction_ = 0;
}

float SteerRamp::Step(float request, float dt, float speedKmh) {
    if (!std::isfinite(dt) || dt <= 0) return value_;
    int want = !std::isfinite(request) || request == 0 ? 0 : (request > 0 ? 1 : -1);
    if (want != direction_) {
        direction_ = want;
        held_ = 0;
    }
    const float limit = Limit(speedKmh);
    const float back = std::max(0.0f, tuning.returnRate) * dt;
    if (want == 0) {
        value_ -= std::copysign(std::min(back, std::fabs(value_)), value_);
        return value_;
    }
    // Still on the other side: come back to centre at the return rate first.
    if (value_ * static_cast<float>(want) < 0) {
        value_ -= std::copysign(std::min(back, std::fabs(value_)), value_);
        return value_;
    }
    held_ += dt;
    float s = SpeedShare(tuning, speedKmh);
    float full = std::max(0.0f, tuning.rate) * (1.0f + (tuning.highRate - 1.0f) * s);
    float build = tuning.riseSeconds > 0 ? std::min(1.0f, held_ / tuning.riseSeconds) : 1.0f;
    float magnitude = std::fabs(value_);
    if (magnitude > limit) {
        // Faster than the keys may steer at this speed: ease back to the limit.
        magnitude = std::max(limit, magnitude - back);
    } else {
        magnitude = std::min(limit, magnitude + full * build * dt);
    }
    value_ = magnitude * static_cast<float>(want);
    return value_;
}

}  // namespace vehicle
