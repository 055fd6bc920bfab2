/*
 * Builds and samples keyframe curves from a single vector of keys kept sorted by time. The
 * constructors sort it, AddKey inserts in place, and Evaluate relies on that order for its binary
 * search. Outside the key range the end values hold; between two keys their values and facing
 * tangents are blended.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // The sort is stable, so keys sharing a time keep their given order, and the last of them
    // begins the segment that follows.
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Written as a negation so that a NaN time also returns here and never reaches the search.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0, 0, 0}, ByTime);
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Hermite weights. Tangents are slopes per unit of time, so dt scales them to the segment.
    // EaseInOut(0, 0, 1, 10) at 0.25 has h01 = 0.15625 and gives 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
