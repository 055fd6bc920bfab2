/*
 * Turns a position in seconds into a pass number and an eased progress, and hands both to the
 * derived class to render. Goto begins the run once the delay is over, works out the pass, and
 * Show renders it and fires the callbacks. A callback may kill or rewind the tween midway, so each
 * step compares the generation taken at the start with the current one and stops when they differ.
 * Kill only marks the tween; Release later drops what it holds.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {
// Sums of frame times land a hair short of round numbers: 60 frames of 1/60 s end a 1 s tween.
constexpr double kSlack = 1e-6;
}  // namespace

// Negative and NaN durations become 0, which Goto handles apart because it divides by the
// duration.
TweenCore::TweenCore(double d) : duration(d > 0 ? d : 0) {}
TweenCore::~TweenCore() = default;

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7 seconds.
double TweenCore::Span() const {
    if (Infinite()) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
}

double TweenCore::PlayedTime() const {
    double t = std::max(elapsed - delay, 0.0);
    return Infinite() ? t : std::min(t, duration * loops);
}

double TweenCore::EaseAt(double normalised) const {
    // The progress is stretched over the curve's own key range: with keys from 2 to 4, progress
    // 0.5 samples the curve at 3.
    if (curve && curve->length() > 0) {
        float first = curve->keys().front().time;
        float last = curve->keys().back().time;
        return curve->Evaluate(first + (last - first) * static_cast<float>(normalised));
    }
    // Returned without a cast to float, which would cost precision.
    if (ease == Ease::Linear) return std::clamp(normalised, 0.0, 1.0);
    return Evaluate(ease, static_cast<float>(normalised));
}

bool TweenCore::Fire(TweenCallback& slot, std::uint64_t gen) {
    if (slot) {
        if (TargetDead()) {
            Kill(false);
            return false;
        }
        // Swapped out while it runs: a callback that sets a new one must not destroy itself.
        TweenCallback fn;
        fn.swap(slot);
        // An empty slot after the call can mean untouched or deliberately cleared. The edit count
        // tells them apart, so a callback that was cleared is not put back.
        std::uint64_t edits = callbackEdits;
        fn();
        if (callbackEdits == edits && !slot) slot.swap(fn);
    }
    return !killed && gen == generation;
}

bool TweenCore::Begin(bool silent, std::uint64_t gen) {
    played = true;
    // Captured survives a rewind, so a restarted tween reuses the start value it read the first
    // time.
    if (!captured) {
        captured = true;
        Capture();
        if (killed || gen != generation) return false;
    }
    if (!silent) return Fire(onPlay, gen);
    return true;
}

void TweenCore::Goto(double e, bool silent) {
    if (killed) return;
    if (TargetDead()) {
        Kill(false);
        return;
    }
    const std::uint64_t gen = generation;
    elapsed = e;
    if (e + kSlack < delay) {
        // Only a sequence playing backwards brings a started tween back into its delay.
        if (played) Show(0, 0.0, false, silent, gen);
        return;
    }
    if (!played && !Begin(silent, gen)) return;

    double t = std::max(e - delay, 0.0);
    std::int64_t pass = 0;
    double normalised = 1;
    bool done = false;
    if (duration <= 0) {
        // With no duration, a finite tween lands on its last pass at once, while an endless one
        // shows the end of a further pass on each call.
        done = !Infinite();
        pass = done ? loops - 1 : zeroPasses_++;
    } else if (!Infinite() && t + kSlack >= duration * loops) {
        done = true;
        pass = loops - 1;
    } else {
        // For duration 2 and t 5 this is pass 2 at progress 0.5.
        pass = static_cast<std::int64_t>(std::floor(t / duration));
        normalised = std::clamp((t - static_cast<double>(pass) * duration) / duration, 0.0, 1.0);
    }
    Show(pass, normalised, done, silent, gen);
}

void TweenCore::Show(std::int64_t pass, double normalised, bool done, bool silent,
                     std::uint64_t gen) {
    // An odd yoyo pass runs mirrored, 0.25 becoming 0.75, so an even number of loops ends on the
    // start value.
    if (loopType == LoopType::Yoyo && (pass & 1)) normalised = 1 - normalised;
    Render(pass, EaseAt(normalised), silent);
    if (killed || gen != generation) return;
    if (!silent && !Fire(onUpdate, gen)) return;
    if (!done) {
        atEnd = false;
        return;
    }
    // Staying at the end over several calls fires onComplete once; moving back off it arms it
    // again.
    if (atEnd) return;
    atEnd = true;
    if (!silent) Fire(onComplete, gen);
}

void TweenCore::JumpToEnd(bool withCallbacks) {
    if (killed) return;
    if (TargetDead()) {
        Kill(false);
        return;
    }
    const bool silent = !withCallbacks;
    const std::uint64_t gen = generation;
    if (!played && !Begin(silent, gen)) return;
    if (!Infinite()) {
        Goto(Span(), silent);
        return;
    }
    // An endless tween ends its current pass: delay 1, duration 2 and 5 seconds played is pass 2,
    // so elapsed becomes 1 + 3 * 2 = 7.
    std::int64_t pass =
        duration > 0 ? static_cast<std::int64_t>(std::floor(PlayedTime() / duration)) : zeroPasses_;
    elapsed = delay + static_cast<double>(pass + 1) * duration;
    Show(pass, 1.0, true, silent, gen);
}

void TweenCore::Rewind() {
    if (killed) return;
    ++generation;
    elapsed = 0;
    played = false;
    atEnd = false;
    zeroPasses_ = 0;
    if (TargetDead()) {
        Kill(false);
        return;
    }
    RewindContent();
}

void TweenCore::Kill(bool withCallbacks) {
    if (killed) return;
    // Set before OnKilled and onKill run, so a nested Kill from either returns at once.
    killed = true;
    ++generation;
    OnKilled();
    if (withCallbacks && onKill && !TargetDead()) {
        TweenCallback fn;
        fn.swap(onKill);
        fn();
    }
}

bool TweenCore::Controllable(const char* what) const {
    if (killed) return false;
    if (owner) {
        Log::Warning("Tween.", what,
                     ": the tween is nested in a sequence, which drives it; ignored");
        return false;
    }
    return true;
}

bool TweenCore::Retimable(const char* what) const {
    if (killed) return false;
    if (owner) {
        Log::Warning("Tween.", what,
                     ": the tween is nested in a sequence, whose timing is laid out "
                     "already; ignored");
        return false;
    }
    return true;
}

void TweenCore::Complete(bool withCallbacks) {
    if (!Controllable("Complete")) return;
    JumpToEnd(withCallbacks);
    // An OnComplete that restarted the tween keeps it alive.
    if (atEnd) Kill(true);
}

void TweenCore::Restart() {
    if (!Controllable("Restart")) return;
    paused = false;
    Rewind();
}

void TweenCore::Release() {
    onPlay = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
    curve.reset();
    ReleaseContent();
}

}  // namespace engine::detail
