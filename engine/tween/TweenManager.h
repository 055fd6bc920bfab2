#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenCore.h"

namespace engine {

/// Runs the tweens of one engine: `Engine::Current()->Service<TweenManager>()`, made on first
/// use (by the engine that is current then), hooked into the frame's AfterUpdate phase (after
/// Update and the due routines), and destroyed with the engine after its scenes, without calling
/// any game code.
///
/// Each update advances every playing top-level tween by the frame's game time, or its real
/// time for tweens set to real time. Tweens made during an update (in a tween callback) wait
/// for the next one. Kills only mark a tween; the list is compacted after the update, so a
/// callback may kill or create any tween, itself included.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Takes a new tween in; it first moves in the next update.
    void Add(std::shared_ptr<detail::TweenCore> tween);

    /// Each returns how many top-level tweens it affected.
    int Kill(const Object* target, bool complete);
    int KillById(int id, bool complete);
    int KillById(std::string_view id, bool complete);
    int KillAll(bool complete);
    int Complete(const Object* target, bool withCallbacks);
    /// True while any tween (nested ones included) with this target is alive.
    bool IsTweening(const Object* target) const;
    /// Top-level tweens alive, paused ones included.
    std::size_t activeCount() const;

private:
    void Update();
    template <class Match>
    int KillWhere(const Match& match, bool complete);

    Engine* engine_;
    Engine::HookId hook_ = 0;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
