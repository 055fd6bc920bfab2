#pragma once

#include <functional>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

template <class T>
T Interpolate(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
/// Rotations take the shorter way round; eases that overshoot extrapolate along the same arc.
inline glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, t);
}
inline double Interpolate(const double& a, const double& b, float t) {
    return a + (b - a) * static_cast<double>(t);
}

/// A tween of one value through a getter and a setter: the start is read from the getter when
/// the first pass begins, so a tween created early starts from what the value is by then.
template <class T>
class ValueTweenCore final : public TweenCore {
public:
    ValueTweenCore(std::function<T()> getter, std::function<void(T)> setter, T end, double duration)
        : TweenCore(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          start_(end),
          end_(end) {}

protected:
    void Capture() override {
        if (getter_) start_ = getter_();
    }
    void Render(std::int64_t /*pass*/, double eased, bool /*silent*/) override {
        if (setter_ && !TargetDead()) setter_(Interpolate(start_, end_, static_cast<float>(eased)));
    }
    void RewindContent() override {
        if (captured && setter_ && !TargetDead())
            setter_(Interpolate(start_, end_, static_cast<float>(EaseAt(0))));
    }
    void ReleaseContent() override {
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_;
    T end_;
};

}  // namespace engine::detail
