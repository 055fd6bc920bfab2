/*
 * Makes and stops tweens through the manager of whichever engine is current at the time of the
 * call. The factories build a core and end in Adopt, which adds it to that manager, or kills it
 * when no engine is running. The stopping and counting calls look the manager up the same way and
 * answer zero or false without one.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
// Looked up on each call instead of being kept, so a change of current engine takes effect at
// once. Null without an engine, which callers must check.
TweenManager* Manager() {
    Engine* e = Engine::Current();
    return e ? &e->Service<TweenManager>() : nullptr;
}
}  // namespace

std::shared_ptr<detail::TweenCore> Tweens::Adopt(std::shared_ptr<detail::TweenCore> core) {
    if (TweenManager* m = Manager()) {
        m->Add(core);
    } else {
        Log::WarningOnce("tween-no-engine", "Tweens: no engine is running; the tween is dropped");
        // The killed core is still returned, so the caller holds a dead tween and not a null one.
        core->Kill(false);
    }
    return core;
}

Tween Tweens::Value(float from, float to, float durationSeconds,
                    std::function<void(float)> onValue) {
    return To<float>([from] { return from; }, std::move(onValue), to, durationSeconds);
}

Tween Tweens::Text(std::function<std::string()> getter, std::function<void(std::string)> setter,
                   std::string endText, float durationSeconds, bool richText,
                   ScrambleMode scramble) {
    struct Typing {
        std::string from;
        std::string to;
        Random random;
    };
    // Seeded by the text, so a replay scrambles the same way without drawing on the game's
    // own random numbers.
    std::uint32_t seed = 2166136261u;
    // The hash wraps as unsigned arithmetic does. Reading bytes as unsigned char keeps those above
    // 127 from being sign-extended. It must run before endText is moved from below.
    for (unsigned char c : endText) seed = (seed ^ c) * 16777619u;
    // Shared by both lambdas: the getter writes the old text that the setter reads later.
    auto typing = std::make_shared<Typing>(Typing{{}, std::move(endText), Random(seed)});
    // A progress tween: its getter runs when typing begins, which is when the old text counts.
    return To<float>(
        [typing, getter = std::move(getter)] {
            typing->from = getter ? getter() : std::string();
            // Going from 0 to 1 makes the eased value the share typed: halfway through a linear
            // tween p is 0.5.
            return 0.f;
        },
        [typing, setter = std::move(setter), richText, scramble](float p) {
            if (setter)
                setter(TypedText(typing->from, typing->to, p, richText, scramble, typing->random));
        },
        1.f, durationSeconds);
}

Sequence Tweens::Sequence() {
    return engine::Sequence(Adopt(std::make_shared<detail::SequenceCore>()));
}

Tween Tweens::DelayedCall(float seconds, TweenCallback fn, bool realtime) {
    // Qualified because inside this class the plain name Sequence means the static method.
    engine::Sequence s = Sequence();
    s.AppendInterval(seconds).AppendCallback(std::move(fn)).SetUpdate(realtime);
    return s;
}

int Tweens::Kill(Object* target, bool complete) {
    TweenManager* m = Manager();
    return m ? m->Kill(target, complete) : 0;
}

int Tweens::KillById(int id, bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillById(id, complete) : 0;
}

int Tweens::KillById(std::string_view id, bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillById(id, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillAll(complete) : 0;
}

int Tweens::Complete(Object* target, bool withCallbacks) {
    TweenManager* m = Manager();
    return m ? m->Complete(target, withCallbacks) : 0;
}

bool Tweens::IsTweening(Object* target) {
    TweenManager* m = Manager();
    return m && m->IsTweening(target);
}

int Tweens::ActiveCount() {
    TweenManager* m = Manager();
    return m ? static_cast<int>(m->activeCount()) : 0;
}

}  // namespace engine
