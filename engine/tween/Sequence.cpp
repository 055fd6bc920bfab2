/*
 * Lays out a sequence's timeline through its handle. Each call first asks Editable for the core
 * and does nothing if it is refused, still returning the handle so that chains go on. Tweens pass
 * through Place, which picks the start time and hands them to the core; intervals and callbacks go
 * to the core directly. The core's end and lastStart carry the layout from one call to the next.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/tween/SequenceCore.h"

namespace engine {
namespace {
enum Where { kAppend, kJoin, kInsert, kPrepend };
}

detail::SequenceCore* Sequence::Editable(const char* what) const {
    if (!Live()) return nullptr;
    // The cast is unchecked, so a Sequence handle must be built on a SequenceCore.
    auto* s = static_cast<detail::SequenceCore*>(core_.get());
    return s->Editable(what) ? s : nullptr;
}

// Appending A (2 s), then B (3 s), then joining C puts A at 0 and both B and C at 2.
Sequence& Sequence::Place(const char* what, const Tween& tween, int where, float atSeconds) {
    detail::SequenceCore* s = Editable(what);
    if (!s || !s->CanNest(tween.core().get())) return *this;
    std::shared_ptr<detail::TweenCore> t = tween.core();
    double at = 0;
    switch (where) {
        case kAppend:
            at = s->end;
            break;
        case kJoin:
            at = s->lastStart;
            break;
        case kInsert:
            at = std::max(atSeconds, 0.f);
            break;
        case kPrepend:
            // A forever-looping tween counts once, as AddTween will make it.
            s->Shift(t->Infinite() ? t->delay + t->duration : t->Span());
            at = 0;
            break;
    }
    // Join leaves the mark alone, so several joins in a row share one start.
    if (where != kJoin) s->lastStart = at;
    s->AddTween(at, std::move(t));
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    return Place("Append", tween, kAppend, 0);
}
Sequence& Sequence::Join(const Tween& tween) {
    return Place("Join", tween, kJoin, 0);
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    return Place("Insert", tween, kInsert, atSeconds);
}
Sequence& Sequence::Prepend(const Tween& tween) {
    return Place("Prepend", tween, kPrepend, 0);
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (detail::SequenceCore* s = Editable("AppendInterval")) {
        // Marked before the end moves, so a following Join starts together with the gap. The
        // duration must follow the end.
        s->lastStart = s->end;
        s->end += std::max(seconds, 0.f);
        s->duration = s->end;
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (detail::SequenceCore* s = Editable("PrependInterval")) s->Shift(std::max(seconds, 0.f));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    if (detail::SequenceCore* s = Editable("AppendCallback")) s->AddCallback(s->end, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback fn) {
    if (detail::SequenceCore* s = Editable("InsertCallback"))
        s->AddCallback(atSeconds, std::move(fn));
    return *this;
}

// Placed at 0 without shifting anything; it sorts after items already starting at 0.
Sequence& Sequence::PrependCallback(TweenCallback fn) {
    if (detail::SequenceCore* s = Editable("PrependCallback")) s->AddCallback(0, std::move(fn));
    return *this;
}

}  // namespace engine
