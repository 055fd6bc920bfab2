#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// Named easing curves: each maps normalised time 0..1 to progress, 0 at 0 and 1 at 1.
/// Back overshoots by 1.70158; Elastic and Back leave 0..1 on the way.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Progress of `ease` at normalised time `t`; `t` is clamped to 0..1, so the ends are exact.
float Evaluate(Ease ease, float t);

/// The ease named `name`: "OutQuad", "easeOutQuad", "ease-out quad" and "Ease Out Quad" all
/// name the same one (case, spaces, dashes and underscores do not matter; "ease" in front is
/// optional). Empty for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

/// The canonical name, e.g. "InOutCubic".
std::string_view EaseName(Ease ease);

}  // namespace engine
