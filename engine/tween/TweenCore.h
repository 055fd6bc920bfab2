#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine::detail {

/// The state of one tween or sequence, shared by its handles, the manager and the sequence it
/// is nested in. Handles stay safe after a kill: every operation checks `killed` first.
///
/// The timeline: `elapsed` counts seconds from the first update, the delay included. Past the
/// delay the tween plays `loops` passes of `duration` seconds each; a pass maps its normalised
/// time through the ease (backwards on the odd passes of a yoyo) and Render shows the result.
class TweenCore {
public:
    explicit TweenCore(double duration);
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // ---- settings ----
    double duration;   ///< seconds of one pass
    double delay = 0;  ///< seconds before the first pass only
    int loops = 1;     ///< passes; -1 plays forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    std::unique_ptr<AnimationCurve> curve;  ///< replaces `ease` when set
    bool realtime = false;                  ///< unscaled time: runs on while time is stopped
    /// The target's token: a dead one kills the tween before it touches anything.
    std::shared_ptr<LifeToken> targetToken;
    std::variant<std::monostate, int, std::string> id;
    TweenCallback onPlay, onUpdate, onComplete, onKill;
    std::uint64_t callbackEdits = 0;  ///< counts changes to the four callbacks above

    // ---- state ----
    double elapsed = 0;
    bool played = false;    ///< past the delay in this run (OnPlay has fired)
    bool captured = false;  ///< the start value has been read
    bool atEnd = false;     ///< sits at the end of its last pass
    bool paused = false;
    bool killed = false;
    TweenCore* owner = nullptr;  ///< the sequence this tween is nested in
    /// Bumped by a rewind or a kill, so an update that a callback interrupted with one
    /// stops instead of going on with stale positions.
    std::uint64_t generation = 0;

    bool TargetDead() const { return targetToken && !targetToken->alive; }
    bool Infinite() const { return loops < 0; }
    /// Seconds from the start to the end of the last pass, delay included; infinite when
    /// looping forever.
    double Span() const;
    /// Seconds played past the delay.
    double PlayedTime() const;

    /// Moves the timeline to `elapsed` seconds and shows it. `silent` suppresses every
    /// callback (rewinds and completion without callbacks).
    void Goto(double elapsed, bool silent);
    /// Back to the start value, silently; the delay applies again and OnPlay fires again.
    void Rewind();
    /// Jumps to the end of the last pass (of the current one when looping forever).
    void JumpToEnd(bool withCallbacks);
    /// Marks the tween dead. OnKill fires only with `withCallbacks` and a living target.
    void Kill(bool withCallbacks);
    /// Handle operations: a nested tween is driven by its sequence, so these refuse (and log)
    /// on one. Complete jumps to the end and kills; Restart rewinds and plays.
    void Complete(bool withCallbacks);
    void Restart();
    bool Retimable(const char* what) const;
    bool Controllable(const char* what) const;
    /// Drops the getters, setters and callbacks (and what they captured). Only called where
    /// none of them can be running.
    void Release();

    /// Calls `fn` on each tween nested in this one (not recursively).
    virtual void ForEachChild(const std::function<void(TweenCore&)>& fn) { (void)fn; }

protected:
    /// Reads the start value; called once, when the first pass begins.
    virtual void Capture() = 0;
    /// Shows pass `pass` at eased progress `eased` (double, so that a sequence's time stays
    /// exact under the default linear ease).
    virtual void Render(std::int64_t pass, double eased, bool silent) = 0;
    /// Shows the start value again, if one has been read.
    virtual void RewindContent() = 0;
    virtual void OnKilled() {}
    virtual void ReleaseContent() {}

    /// Runs a callback so that it may replace itself, kill or restart this tween, or destroy
    /// the target. False when the caller must stop: the tween died or jumped meanwhile.
    bool Fire(TweenCallback& slot, std::uint64_t generationBefore);
    double EaseAt(double normalised) const;

private:
    bool Begin(bool silent, std::uint64_t gen);
    void Show(std::int64_t pass, double normalised, bool done, bool silent, std::uint64_t gen);
    std::int64_t zeroPasses_ = 0;
};

}  // namespace engine::detail
