#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/tween/Sequence.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTweenCore.h"

namespace engine {

class Object;

/// Making and stopping tweens of the current engine.
///
/// Timing: a tween first moves in the first tween update that begins after it was made (the
/// AfterUpdate phase of the frame), by that frame's whole delta time. So a tween made in
/// Update, in a routine or between frames moves in the same frame's AfterUpdate; one made in
/// a tween callback, LateUpdate or a Render hook moves from the next frame. A tween of d
/// seconds made between frames is complete after frames summing to d seconds.
///
/// Values: float, double, glm::vec2/vec3/vec4 (colours are RGBA vec4) interpolate linearly
/// after the ease; glm::quat interpolates by slerp along the shorter arc.
class Tweens {
public:
    /// Tweens what `getter` reads towards `endValue` over `durationSeconds`, writing through
    /// `setter`. The start is read when the first loop begins, after the delay. When the
    /// getter or setter reaches into a Node or Component, SetTarget it: a tween outlives
    /// nothing it has a target for.
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue,
                    float durationSeconds) {
        return Tween(Adopt(std::make_shared<detail::ValueTweenCore<T>>(
            std::move(getter), std::move(setter), endValue, durationSeconds)));
    }
    /// A value of its own from `from` to `to`, handed to `onValue` on every update.
    static Tween Value(float from, float to, float durationSeconds,
                       std::function<void(float)> onValue);
    /// Types `endText` over what `getter` reads (see TypedText), writing through `setter` on
    /// every update. The old text is read when typing begins.
    static Tween Text(std::function<std::string()> getter, std::function<void(std::string)> setter,
                      std::string endText, float durationSeconds, bool richText = true,
                      ScrambleMode scramble = ScrambleMode::None);
    static engine::Sequence Sequence();
    /// Calls `fn` once after `seconds` of game time (or of real time). Its OnComplete is free
    /// for the caller; killing it cancels the call.
    static Tween DelayedCall(float seconds, TweenCallback fn, bool realtime = false);

    /// Kills the tweens whose target is `target`, also those nested in sequences (the rest of
    /// such a sequence plays on); with `complete` the top-level ones first jump to their end.
    /// Returns how many were affected.
    static int Kill(Object* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    /// Jumps the top-level tweens of `target` to their end and kills them.
    static int Complete(Object* target, bool withCallbacks = true);
    static bool IsTweening(Object* target);
    /// Top-level tweens alive in the current engine, paused ones included.
    static int ActiveCount();

    /// Hands a new tween to the current engine's manager; without an engine it is dead at once.
    static std::shared_ptr<detail::TweenCore> Adopt(std::shared_ptr<detail::TweenCore> core);
};

}  // namespace engine
