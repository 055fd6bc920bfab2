#pragma once

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

/// A timeline of nested tweens and callbacks. Items are kept in order of start time (ties in
/// the order they were added); moving forwards shows them in that order, backwards in reverse,
/// so overlapping tweens of one value end with the one that comes last.
class SequenceCore final : public TweenCore {
public:
    SequenceCore();
    ~SequenceCore() override;

    struct Item {
        double start = 0;
        double span = 0;  ///< seconds, the nested tween's delay and loops included
        std::shared_ptr<TweenCore> tween;
        TweenCallback callback;
    };

    /// False (and logged) when the sequence can no longer change: it has begun to play or is
    /// nested itself.
    bool Editable(const char* what) const;
    /// False (and logged) when `t` cannot be nested here.
    bool CanNest(const TweenCore* t) const;
    /// Takes `t` over at `at` seconds; `t` must have passed CanNest.
    void AddTween(double at, std::shared_ptr<TweenCore> t);
    void AddCallback(double at, TweenCallback fn);
    /// Moves every item `seconds` later.
    void Shift(double seconds);

    double end = 0;        ///< seconds: the length of one pass
    double lastStart = 0;  ///< where Join places the next tween

    void ForEachChild(const std::function<void(TweenCore&)>& fn) override;

protected:
    void Capture() override {}
    void Render(std::int64_t pass, double eased, bool silent) override;
    void RewindContent() override;
    void OnKilled() override;
    void ReleaseContent() override;

private:
    void Insert(Item item);
    /// Moves the playhead to `to` within the current pass; false when a callback interrupted.
    bool MoveTo(double to, bool silent);
    void RewindChildren();
    bool Backwards(std::int64_t pass) const { return loopType == LoopType::Yoyo && (pass & 1); }

    std::vector<Item> items_;
    std::int64_t pass_ = 0;
    /// Seconds into the pass. A fresh pass starts just outside it (-1, or end + 1 for a
    /// backwards pass), so callbacks on its first instant are crossed too.
    double playhead_ = -1;
};

}  // namespace engine::detail
