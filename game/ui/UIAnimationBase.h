#pragma once

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace game {

/// A one-shot tween of a UI element, played by the panels when they show or hide.
class UIAnimationBase : public engine::Component {
public:
    UIAnimationBase() = default;
    /// A copy starts without a tween: the original's tween is not the copy's to stop.
    UIAnimationBase(const UIAnimationBase& other);

    /// The easing, its keys spanning the tween.
    engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float duration = 1;  ///< seconds
    float delay = 0;     ///< seconds before the tween moves
    /// The tween started by the last PlayTween.
    engine::Tween tween;

    virtual void Initialize();
    /// Starts the animation, replacing a running one, and returns its tween.
    virtual engine::Tween PlayTween() = 0;
    /// Kills the tween if it still runs and forgets it.
    virtual void StopTween();

protected:
    /// Gives `started` the shared timing and easing and keeps it as `tween`.
    engine::Tween Adopt(engine::Tween started);
};

}  // namespace game
