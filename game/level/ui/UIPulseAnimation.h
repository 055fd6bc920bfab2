#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace game {

/// A looping scale pulse that draws the eye to a button (the repair button when the car is
/// badly damaged). Play starts it, Stop ends it and puts the scale back to 1.
class UIPulseAnimation : public engine::Component {
public:
    UIPulseAnimation() = default;
    /// A copy starts without a tween: the original's tween is not the copy's to stop.
    UIPulseAnimation(const UIPulseAnimation& other);

    float scale = 1.15f;    ///< peak scale
    float duration = 0.4f;  ///< seconds per half pulse

    void Play();
    void Stop();
    bool playing() const { return tween_.IsActive(); }

    void OnDisable() override;

private:
    engine::Tween tween_;
    bool wanted_ = false;
    void OnEnable() override;
};

}  // namespace game
