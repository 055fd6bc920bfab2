#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

/// One key of an AnimationCurve. Tangents are slopes (value per unit of time) on each side of
/// the key; an infinite tangent holds the value flat up to the next key (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// A curve through keyframes with cubic Hermite segments between them, flat before the first
/// key and after the last. Also usable as a tween's easing, its keys then spanning the tween.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// From (t0, v0) to (t1, v1), leaving and arriving with zero slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    /// The value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    /// Adds a key, replacing one at the same time; returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
