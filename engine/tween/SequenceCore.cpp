/*
 * Stores a sequence's tweens and callbacks in one list sorted by start time and plays them by
 * moving a playhead over it. Render turns a pass number and progress into playhead moves,
 * finishing passes that were jumped over, and MoveTo shows the tweens and fires the callbacks each
 * move touches. Callbacks may kill or restart the sequence, so both compare the killed flag and
 * the generation and stop when either has changed. Children hold a bare owner pointer, which is
 * cleared before the sequence goes away.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {
// A frame that jumps over more passes of a short looping sequence than this skips the
// callbacks of the oldest ones; the values still end where they should.
constexpr std::int64_t kMaxPassesPerStep = 100;
}  // namespace

SequenceCore::SequenceCore() : TweenCore(0) {
    // The nested tweens carry their own eases; the sequence's own time runs straight.
    ease = Ease::Linear;
}

// Handles elsewhere may keep a child alive longer than the sequence, so its owner pointer must not
// be left dangling.
SequenceCore::~SequenceCore() {
    for (auto& item : items_)
        if (item.tween) item.tween->owner = nullptr;
}

bool SequenceCore::Editable(const char* what) const {
    if (killed) return false;
    if (played || elapsed > 0 || owner) {
        Log::Warning("Sequence.", what, ": the sequence has begun to play or is nested; ignored");
        return false;
    }
    return true;
}

bool SequenceCore::CanNest(const TweenCore* t) const {
    const char* why = nullptr;
    if (!t || t->killed)
        why = "the tween is not active";
    else if (t->owner)
        why = "the tween is nested already";
    else if (t->played || t->elapsed > 0)
        why = "the tween has begun to play";
    // Walks up from this sequence through its owners, since nesting any of them here would close a
    // loop.
    for (const TweenCore* s = this; s && !why; s = s->owner)
        if (s == t) why = "a sequence cannot contain itself";
    if (why) Log::Warning("Sequence: ", why, "; not added");
    return !why;
}

void SequenceCore::Insert(Item item) {
    // The upper bound puts a new item after those with the same start, so ties play in the order
    // they were added.
    auto it = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](double at, const Item& i) { return at < i.start; });
    items_.insert(it, std::move(item));
}

void SequenceCore::AddTween(double at, std::shared_ptr<TweenCore> t) {
    if (t->Infinite()) {
        Log::Warning("Sequence: a tween that loops forever plays once inside a sequence");
        // Set before Span is read below, because an endless tween has no finite length to lay out.
        t->loops = 1;
    }
    t->owner = this;
    t->paused = false;
    Item item;
    item.start = std::max(at, 0.0);
    item.span = t->Span();
    item.tween = std::move(t);
    end = std::max(end, item.start + item.span);
    duration = end;
    Insert(std::move(item));
}

void SequenceCore::AddCallback(double at, TweenCallback fn) {
    Item item;
    item.start = std::max(at, 0.0);
    item.callback = std::move(fn);
    // A callback past the end lengthens the sequence so that the playhead can reach it: with end
    // 2, one at 5 makes the duration 5.
    end = std::max(end, item.start);
    duration = end;
    Insert(std::move(item));
}

void SequenceCore::Shift(double seconds) {
    if (seconds <= 0) return;
    // Moving every item equally keeps the list sorted; lastStart moves too, so a later Join still
    // meets its tween.
    for (auto& item : items_) item.start += seconds;
    end += seconds;
    lastStart += seconds;
    duration = end;
}

void SequenceCore::ForEachChild(const std::function<void(TweenCore&)>& fn) {
    // By index and by copy: `fn` may run game code that edits this sequence.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (std::shared_ptr<TweenCore> t = items_[i].tween) fn(*t);
}

void SequenceCore::Render(std::int64_t pass, double eased, bool silent) {
    const std::uint64_t gen = generation;
    // Clamped, so progress outside 0..1 cannot carry the playhead beyond the timeline.
    const double target = std::clamp(eased * end, 0.0, end);
    if (pass < pass_) {
        // Only a parent playing backwards gets here; begin the pass afresh.
        RewindChildren();
        pass_ = pass;
        playhead_ = Backwards(pass) ? end + 1 : -1;
    }
    // First finishes the pass in progress, then plays the passes between, and leaves the new one
    // at its beginning for the final move. Going from pass 0 to 250 completes pass 0, skips 1 to
    // 149 and runs 150 to 249 in full.
    if (pass > pass_) {
        if (!MoveTo(Backwards(pass_) ? 0 : end, silent)) return;
        for (std::int64_t p = std::max(pass_ + 1, pass - kMaxPassesPerStep); p <= pass; ++p) {
            pass_ = p;
            if (loopType == LoopType::Restart) RewindChildren();
            if (killed || gen != generation) return;
            // Starting just outside the timeline lets callbacks exactly at 0, or at the end when
            // running backwards, count as crossed.
            playhead_ = Backwards(p) ? end + 1 : -1;
            if (p < pass && !MoveTo(Backwards(p) ? 0 : end, silent)) return;
        }
    }
    MoveTo(target, silent);
}

// Returns false when the walk was cut short and the caller must stop too. Callbacks fire on the
// half-open stretch that leaves out the old position: one at 2 fires on the move from 1 to 2 but
// not again from 2 to 3.
bool SequenceCore::MoveTo(double to, bool silent) {
    const std::uint64_t gen = generation;
    const double from = playhead_;
    playhead_ = to;
    auto show = [&](const Item& item) {
        TweenCore* t = item.tween.get();
        // Time is clamped to the child's own span, so a tween that was jumped over lands on its
        // end: start 2, span 3 and a move to 6 give 3.
        if (!t->killed) t->Goto(std::clamp(to - item.start, 0.0, item.span), silent);
        return !killed && gen == generation;
    };
    auto call = [&](Item& item) {
        if (silent || !item.callback) return true;
        if (TargetDead()) {
            Kill(false);
            return false;
        }
        item.callback();
        return !killed && gen == generation;
    };
    if (to >= from) {
        for (std::size_t i = 0; i < items_.size() && items_[i].start <= to; ++i) {
            Item& item = items_[i];
            if (item.tween) {
                // Tweens that ended before the old position are already at their end and are left
                // alone.
                if (item.start + item.span >= from && !show(item)) return false;
            } else if (item.start > from && !call(item)) {
                return false;
            }
        }
    } else {
        // Backwards the list is walked from the last item, so where tweens drive the same value
        // the earlier one writes last.
        for (std::size_t i = items_.size(); i-- > 0;) {
            Item& item = items_[i];
            if (item.start > from) continue;
            if (item.tween) {
                if (item.start + item.span >= to && !show(item)) return false;
            } else if (item.start >= to && item.start < from && !call(item)) {
                return false;
            }
        }
    }
    return true;
}

void SequenceCore::RewindChildren() {
    // Reverse order again: with two tweens on one value, the earlier is rewound last and its
    // starting value stands.
    for (std::size_t i = items_.size(); i-- > 0;) {
        TweenCore* t = items_[i].tween.get();
        if (t && !t->killed && (t->played || t->captured)) t->Rewind();
    }
}

void SequenceCore::RewindContent() {
    RewindChildren();
    pass_ = 0;
    // Back before 0, so a callback at 0 fires again on the next play.
    playhead_ = -1;
}

void SequenceCore::OnKilled() {
    for (auto& item : items_)
        if (item.tween) item.tween->Kill(false);
}

void SequenceCore::ReleaseContent() {
    // The list is emptied before any child is released, so code reached from Release finds no
    // items here.
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items)
        if (item.tween) {
            item.tween->owner = nullptr;
            item.tween->Release();
        }
}

}  // namespace engine::detail
