#pragma once

#include "engine/tween/Tween.h"

namespace engine::detail {
class SequenceCore;
}

namespace engine {

/// A handle to a timeline of tweens, intervals and callbacks, made by Tweens::Sequence().
/// Nested tweens belong to the sequence from then on: they no longer run on their own and
/// their own Pause/Restart/Complete are ignored (Kill still removes one). A sequence is laid
/// out before it plays: additions after its first update, or once it is nested in another,
/// are ignored. Callbacks fire once per pass when the playhead crosses their time, also when
/// one frame jumps over several; on completion every nested tween sits at its end, in order.
class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
    /// The same sequence seen as a plain tween, e.g. to keep it in a Tween field.
    operator Tween() const { return Tween(core_); }

    /// At the current end of the sequence.
    Sequence& Append(const Tween& tween);
    /// At the start of the tween or interval added last by Append, Insert or Prepend.
    Sequence& Join(const Tween& tween);
    /// At `atSeconds` from the start, overlapping whatever runs then.
    Sequence& Insert(float atSeconds, const Tween& tween);
    /// At the start, moving everything else later by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& InsertCallback(float atSeconds, TweenCallback fn);
    Sequence& PrependCallback(TweenCallback fn);

private:
    detail::SequenceCore* Editable(const char* what) const;
    Sequence& Place(const char* what, const Tween& tween, int where, float atSeconds);
};

}  // namespace engine
