#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

/// The operations shared by Tween and Sequence handles. A handle is a cheap shared reference;
/// once its tween is killed or complete every operation is a no-op and the queries report an
/// inactive tween, so game code may keep handles around without checking them.
template <class Self>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    /// The default is OutQuad for tweens and Linear for sequences.
    Self& SetEase(Ease ease) {
        if (Live()) {
            core_->ease = ease;
            core_->curve.reset();
        }
        return self();
    }
    /// Eases by a curve whose keys span the tween: its first key at the start, its last at the
    /// end. A curve that comes back to 0 ends the tween at its start value.
    Self& SetEase(const AnimationCurve& curve) {
        if (Live()) core_->curve = std::make_unique<AnimationCurve>(curve);
        return self();
    }
    /// Seconds before the first loop (loops that follow start at once).
    Self& SetDelay(float seconds) {
        if (core_ && core_->Retimable("SetDelay")) core_->delay = std::max(seconds, 0.f);
        return self();
    }
    /// `count` passes in all; -1 (any negative count) loops until killed.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        if (core_ && core_->Retimable("SetLoops")) {
            core_->loops = count < 0 ? -1 : std::max(count, 1);
            core_->loopType = type;
        }
        return self();
    }
    /// True: runs on real (unscaled) time, so it plays on while the time scale is 0.
    Self& SetUpdate(bool realtime) {
        if (Live()) core_->realtime = realtime;
        return self();
    }
    /// Ties the tween to a Node or Component: when that object is destroyed the tween dies
    /// without calling its setter or callbacks again, and Tweens::Kill(target) finds it.
    Self& SetTarget(Object* target) {
        if (Live()) core_->targetToken = target ? target->lifeToken() : nullptr;
        return self();
    }
    Self& SetId(int id) {
        if (Live()) core_->id = id;
        return self();
    }
    Self& SetId(std::string id) {
        if (Live()) core_->id = std::move(id);
        return self();
    }

    /// When the first loop begins, after the delay (again after a Restart).
    Self& OnPlay(TweenCallback fn) { return SetCallback(core_ ? &core_->onPlay : nullptr, fn); }
    /// After every update that moved the tween.
    Self& OnUpdate(TweenCallback fn) { return SetCallback(core_ ? &core_->onUpdate : nullptr, fn); }
    /// The one completion action: setting another replaces it.
    Self& OnComplete(TweenCallback fn) {
        return SetCallback(core_ ? &core_->onComplete : nullptr, fn);
    }
    /// When the tween dies: killed, or done after completing. Not when its target was
    /// destroyed, nor when the engine shuts down.
    Self& OnKill(TweenCallback fn) { return SetCallback(core_ ? &core_->onKill : nullptr, fn); }

    Self& Pause() {
        if (core_ && core_->Controllable("Pause")) core_->paused = true;
        return self();
    }
    Self& Play() {
        if (core_ && core_->Controllable("Play")) core_->paused = false;
        return self();
    }
    /// Back to the start value, the delay included, and playing.
    void Restart() {
        if (core_) core_->Restart();
    }
    /// Jumps to the end (of the current loop when looping forever) and kills the tween.
    void Complete(bool withCallbacks = true) {
        if (core_) core_->Complete(withCallbacks);
    }
    /// Stops the tween where it is, or first jumps to its end when `complete`.
    void Kill(bool complete = false) {
        if (!Live()) return;
        if (complete && !core_->owner)
            core_->Complete(true);
        else
            core_->Kill(true);
    }

    /// Alive: neither killed nor complete.
    bool IsActive() const { return Live(); }
    /// Alive and not paused (also while waiting out its delay).
    bool IsPlaying() const { return Live() && !core_->paused; }
    /// Seconds played past the delay: all loops, or only the current one.
    float Elapsed(bool includeLoops = true) const {
        if (!core_) return 0;
        double t = core_->PlayedTime();
        if (!includeLoops && core_->duration > 0)
            t -= std::floor(t / core_->duration) * core_->duration;
        return static_cast<float>(t);
    }
    /// Seconds of all loops (infinite when looping forever), or of one.
    float Duration(bool includeLoops = true) const {
        if (!core_) return 0;
        if (!includeLoops) return static_cast<float>(core_->duration);
        if (core_->Infinite()) return std::numeric_limits<float>::infinity();
        return static_cast<float>(core_->duration * core_->loops);
    }
    float Delay() const { return core_ ? static_cast<float>(core_->delay) : 0.f; }

    /// The shared state, for the tween library itself.
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }
    bool operator==(const TweenHandle& other) const { return core_ == other.core_; }

protected:
    bool Live() const { return core_ && !core_->killed; }
    Self& self() { return static_cast<Self&>(*this); }
    Self& SetCallback(TweenCallback* slot, TweenCallback& fn) {
        if (slot && Live()) {
            *slot = std::move(fn);
            ++core_->callbackEdits;
        }
        return self();
    }

    std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace engine
