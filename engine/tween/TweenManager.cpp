/*
 * Keeps the list of tweens, moves the top-level ones once per frame and answers kill, complete and
 * lookup requests by target or id. Killing only sets a flag, and entries leave the list at the end
 * of Update, so the index loops stay valid while callbacks add or kill tweens. Nested tweens are
 * skipped in each loop because their sequence drives them; Kill and IsTweening reach them through
 * ForEachChild instead.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Compares token identity, not content. Callers turn away a null target first, since a null token
// would match every tween that has no target.
bool HasTarget(const detail::TweenCore& t, const LifeToken* token) {
    return t.targetToken.get() == token;
}

// Nested tweens with the target stop; the rest of their sequence plays on.
void KillNested(detail::TweenCore& parent, const LifeToken* token, int& count) {
    parent.ForEachChild([&](detail::TweenCore& child) {
        if (child.killed) return;
        if (HasTarget(child, token)) {
            child.Kill(true);
            ++count;
        } else {
            // Only surviving children are searched further; a killed child's own children are not
            // visited or counted here.
            KillNested(child, token, count);
        }
    });
}

bool AnyNested(detail::TweenCore& parent, const LifeToken* token) {
    bool found = false;
    parent.ForEachChild([&](detail::TweenCore& child) {
        if (found || child.killed) return;
        found = HasTarget(child, token) || AnyNested(child, token);
    });
    return found;
}

}  // namespace

TweenManager::TweenManager() : engine_(Engine::Current()) {
    // Without a current engine no hook is added, and nothing calls Update.
    if (engine_) hook_ = engine_->AddHook(FramePhase::AfterUpdate, [this] { Update(); });
}

TweenManager::~TweenManager() {
    // The scenes are gone by now: no callbacks, only drop what the tweens captured.
    auto all = std::move(tweens_);
    tweens_.clear();
    // Every tween is marked dead before the first one is released, so destroying a captured object
    // cannot find a tween here still alive.
    for (auto& t : all) t->Kill(false);
    for (auto& t : all) t->Release();
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

void TweenManager::Update() {
    const TimeState& time = engine_->time();
    const double game = time.deltaTime;
    const double real = time.unscaledDeltaTime;
    // Tweens added by callbacks land past `n` and wait for the next update. Nothing is erased
    // until the loop is over, so `t` stays valid whatever the callbacks do.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::TweenCore* t = tweens_[i].get();
        if (t->killed || t->owner) continue;
        if (t->TargetDead()) {
            t->Kill(false);
            continue;
        }
        if (t->paused) continue;
        const double dt = t->realtime ? real : game;
        // A frame without time skips only tweens that have begun. A new one with no delay still
        // goes through, so it reads its start value and fires onPlay even while time is stopped.
        if (dt <= 0 && t->played) continue;
        t->Goto(t->elapsed + dt, false);
        // Tested again after Goto because its callbacks may have killed the tween, restarted it
        // (which clears atEnd) or nested it in a sequence.
        if (t->atEnd && !t->killed && !t->owner) t->Kill(true);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& t) {
        // No tween callback is running at this point, so destroying the stored functions is
        // allowed. A tween that gained an owner leaves the list without being released, as its
        // sequence still uses it.
        if (t->killed) t->Release();
        return t->killed || t->owner;
    });
}

template <class Match>
int TweenManager::KillWhere(const Match& match, bool complete) {
    int count = 0;
    // The count is fixed up front, so tweens added by the callbacks are left alone, even under
    // KillAll.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::TweenCore* t = tweens_[i].get();
        if (t->killed || t->owner || !match(*t)) continue;
        if (complete)
            t->Complete(true);
        else
            t->Kill(true);
        ++count;
    }
    return count;
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const LifeToken* token = target->lifeToken().get();
    int count =
        KillWhere([token](const detail::TweenCore& t) { return HasTarget(t, token); }, complete);
    // The second pass looks inside the sequences that survived the first. The size is read again
    // because callbacks may have added tweens. Nested matches are killed where they stand,
    // whatever `complete` says, and join the same count.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::TweenCore* t = tweens_[i].get();
        if (!t->killed && !t->owner) KillNested(*t, token, count);
    }
    return count;
}

int TweenManager::KillById(int id, bool complete) {
    return KillWhere(
        [id](const detail::TweenCore& t) {
            // Yields null when the id is unset or a string, so the number 7 does not match the
            // text "7".
            const int* own = std::get_if<int>(&t.id);
            return own && *own == id;
        },
        complete);
}

int TweenManager::KillById(std::string_view id, bool complete) {
    return KillWhere(
        [id](const detail::TweenCore& t) {
            const std::string* own = std::get_if<std::string>(&t.id);
            return own && *own == id;
        },
        complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

int TweenManager::Complete(const Object* target, bool withCallbacks) {
    if (!target) return 0;
    const LifeToken* token = target->lifeToken().get();
    int count = 0;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::TweenCore* t = tweens_[i].get();
        // Looks at top-level tweens only; unlike Kill, it does not search inside sequences.
        if (t->killed || t->owner || !HasTarget(*t, token)) continue;
        t->Complete(withCallbacks);
        ++count;
    }
    return count;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    const LifeToken* token = target->lifeToken().get();
    for (const auto& t : tweens_) {
        if (t->killed || t->owner) continue;
        if (HasTarget(*t, token) || AnyNested(*t, token)) return true;
    }
    return false;
}

std::size_t TweenManager::activeCount() const {
    // Killed and newly nested tweens can remain in the list until the next compaction, so its size
    // alone would count too many.
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [](const auto& t) { return !t->killed && !t->owner; });
}

}  // namespace engine
