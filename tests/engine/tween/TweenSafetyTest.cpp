/*
 * Tests what happens to tweens when the things around them go away: their target, their sequence,
 * themselves from inside a callback, or the whole engine. Most tests start some tweens, step a
 * frame, take something away and step on, then check that nothing moved or called back afterwards.
 * Counters and plain floats make a late setter or callback visible. Handles outlive their tweens
 * here, so using a dead one must do nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::Node;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;

namespace {

class TweenSafetyTest : public test::TweenTest {
protected:
    /// A tween targeting `target` that counts its setter and callback calls.
    Tween Counted(engine::Object* target) {
        // Lasts 10 s, far longer than the test steps, so no completion comes from time running
        // out. All three callbacks share one counter because none of them may run after the
        // target's death.
        return Tweens::To<float>([] { return 0.f; }, [this](float) { ++sets; }, 1.f, 10)
            .SetTarget(target)
            .OnUpdate([this] { ++callbacks; })
            .OnComplete([this] { ++callbacks; })
            .OnKill([this] { ++callbacks; });
    }
    int sets = 0;
    int callbacks = 0;
};

class Dummy : public engine::Component {};

TEST_F(TweenSafetyTest, ATweenOfADestroyedTargetDiesSilently) {
    enum How { kDestroyNode, kDestroyImmediateNode, kDestroyComponent, kDestroyParent };
    for (How how : {kDestroyNode, kDestroyImmediateNode, kDestroyComponent, kDestroyParent}) {
        SCOPED_TRACE(how);
        // The lambdas count into the fixture's members, which live through all four rounds.
        sets = callbacks = 0;
        Node* parent = Node::Create("parent");
        Node* n = Node::Create("n", parent);
        auto* c = n->AddComponent<Dummy>();
        // The cast gives both branches a common type, since Dummy* and Node* do not convert to
        // each other. In the component round the tween's target is the component, not its node.
        Tween t = Counted(how == kDestroyComponent ? static_cast<engine::Object*>(c) : n);
        Frames(1);
        ASSERT_EQ(sets, 1);
        switch (how) {
            case kDestroyNode:
                engine::Destroy(n);
                break;
            case kDestroyImmediateNode:
                engine::DestroyImmediate(n);
                break;
            case kDestroyComponent:
                engine::Destroy(c);
                break;
            case kDestroyParent:
                engine::Destroy(parent);
                break;
        }
        // A deferred destroy lands at the end of this frame; the tween may still move in it.
        Frames(1);
        const int setsAtDeath = sets;
        // An immediate destroy leaves just the first frame's write; a deferred one allows one more
        // in the frame it lands in.
        EXPECT_LE(setsAtDeath, how == kDestroyImmediateNode ? 1 : 2);
        // OnUpdate has counted while the target lived, so counting starts over from its death.
        callbacks = 0;
        Frames(3);
        EXPECT_EQ(sets, setsAtDeath) << "no setter after the target died";
        EXPECT_EQ(callbacks, 0) << "no update, completion or kill callback either";
        EXPECT_FALSE(t.IsActive());
        t.Complete();  // a dead handle: nothing happens
        EXPECT_EQ(sets, setsAtDeath);
    }
}

TEST_F(TweenSafetyTest, NodeShortcutsNeverTouchAFreedNode) {
    // Under ASan a setter that ran after the node was freed (the frame after its
    // destruction) would be reported here.
    Node* n = Node::Create("n");
    Tween move = engine::DOMove(n, {1, 2, 3}, 1);
    Sequence s = Tweens::Sequence();
    // Nested tweens go through the sequence rather than being updated by themselves, so they are
    // tested along with the plain one.
    s.Append(engine::DOScale(n, 2, 1)).Append(engine::DOLocalMoveX(n, 5, 1));
    Frames(1);
    engine::DestroyImmediate(n);
    Frames(3);
    EXPECT_FALSE(move.IsActive());
    Node* m = Node::Create("m");
    engine::DORotate(m, glm::vec3(0, 90, 0), 1);
    // The node goes before its rotation has had a single frame.
    engine::Destroy(m);
    Frames(3);
    // The sequence is 2 s long and seven frames make 1.75 s, so it is still running although both
    // its tweens have lost their node.
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "only the sequence, whose target is not the node";
}

TEST_F(TweenSafetyTest, ACallbackThatDestroysItsTargetEndsTheTween) {
    Node* n = Node::Create("n");
    float x = 0;
    int completes = 0;
    // One frame long, so the update that destroys the target and the completion would fall in the
    // same frame.
    Tween t = LinearTo(x, 1, 0.25f).SetTarget(n);
    t.OnUpdate([n] { engine::DestroyImmediate(n); }).OnComplete([&] { ++completes; });
    Frames(2);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenSafetyTest, NestedTweenOfADestroyedTargetIsSkipped) {
    Node* n = Node::Create("n");
    float a = 0, b = 0;
    Sequence s = Tweens::Sequence();
    s.Append(LinearTo(a, 1, 1).SetTarget(n)).Join(LinearTo(b, 1, 1));
    Frames(1);
    engine::DestroyImmediate(n);
    Frames(3);
    // `a` keeps the value of its last frame: a dead target neither finishes the tween nor rewinds
    // it.
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FALSE(s.IsActive()) << "the sequence ran on to its end";
}

TEST_F(TweenSafetyTest, KillAndCompleteByTarget) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    float x = 0, y = 0, z = 0, w = 0, v = 0;
    int completes = 0;
    LinearTo(x, 1, 1).SetTarget(a);
    LinearTo(y, 1, 1).SetTarget(a).OnComplete([&] { ++completes; });
    LinearTo(z, 1, 1).SetTarget(b);
    Sequence s = Tweens::Sequence();
    s.Append(LinearTo(w, 1, 1).SetTarget(a)).Join(LinearTo(v, 1, 2));
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(a));

    // Completing jumps to the end value at once, without a frame.
    EXPECT_EQ(Tweens::Complete(b), 1);
    EXPECT_EQ(z, 1);
    EXPECT_EQ(Tweens::Kill(a), 3) << "two of its own and one nested";
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(s.IsActive()) << "the rest of the sequence plays on";
    Frames(1);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(w, 0.25f);
    EXPECT_EQ(completes, 0);
    // Two frames are 0.5 s of v's 2 s; it kept its pace while the tween beside it was killed.
    EXPECT_FLOAT_EQ(v, 0.25f);

    LinearTo(x, 2, 1).SetTarget(a).OnComplete([&] { ++completes; });
    // With true, the tween is completed before it goes, so x lands on 2 and OnComplete runs.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(completes, 1);
    // The sequence is still active and was given no target, yet a null target does not match it.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenSafetyTest, KillById) {
    float x = 0, y = 0, z = 0;
    LinearTo(x, 1, 1).SetId(7);
    LinearTo(y, 1, 1).SetId("intro");
    LinearTo(z, 1, 1).SetId(8);
    EXPECT_EQ(Tweens::KillById(7), 1);
    // Again true completes first, which is why y is 1, while x, killed plainly before any frame,
    // stays 0.
    EXPECT_EQ(Tweens::KillById("intro", true), 1);
    EXPECT_EQ(y, 1);
    Frames(1);
    EXPECT_EQ(x, 0);
    EXPECT_FLOAT_EQ(z, 0.25f);
}

TEST_F(TweenSafetyTest, CallbacksMayKillAndCreateTweensDuringTheUpdate) {
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    // Declared before the callback that captures them by reference, since td is filled in only
    // when it runs.
    Tween tb, td;
    Tween ta = LinearTo(a, 1, 1);
    tb = LinearTo(b, 1, 1);
    LinearTo(c, 1, 1);
    // Runs once only, because it kills its own tween; otherwise each frame would start another
    // tween of d.
    ta.OnUpdate([&] {
        tb.Kill();
        ta.Kill();  // itself, while its own callback runs
        td = LinearTo(d, 1, 1);
    });
    // A completion that starts its own successor, and a kill of everything from a callback.
    LinearTo(e, 1, 0.25f).OnComplete([&] {
        // The successor takes one frame to bring e back to 0, so KillAll comes in the second
        // frame, after c and d have moved.
        LinearTo(e, 0, 0.25f).OnComplete([&] { Tweens::KillAll(); });
    });
    Frames(1);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0) << "killed before its turn in the same update";
    EXPECT_FLOAT_EQ(c, 0.25f) << "the tweens after the killer still move";
    EXPECT_EQ(d, 0) << "made during the update: moves from the next one";
    EXPECT_TRUE(td.IsActive());
    EXPECT_EQ(e, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(d, 0.25f);
    EXPECT_EQ(e, 0);
    EXPECT_FALSE(td.IsActive()) << "KillAll from the successor's completion";
    EXPECT_FLOAT_EQ(c, 0.5f) << "c was updated before the KillAll came";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenSafetyTest, ASequenceCallbackMayKillOrRestartItsSequence) {
    float x = 0;
    int after = 0;
    Sequence s = Tweens::Sequence();
    // The first callback sits at time 0, so the kill comes before the tween and the last callback
    // have had their turn.
    s.AppendCallback([&] { s.Kill(); }).Append(LinearTo(x, 1, 1)).AppendCallback([&] { ++after; });
    Frames(4);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(after, 0);

    int restarts = 0;
    Sequence r = Tweens::Sequence();
    r.Append(LinearTo(x, 1, 0.5f)).AppendCallback([&] {
        // The third pass does not restart, which lets the sequence end. Each pass lasts 0.5 s, so
        // twelve frames are more than enough for three.
        if (++restarts < 3) r.Restart();
    });
    Frames(12);
    EXPECT_EQ(restarts, 3);
    EXPECT_FALSE(r.IsActive());
}

TEST(TweenTeardownTest, TheEngineGoesWithoutCallingGameCodeAndHandlesStaySafe) {
    int callbacks = 0;
    // The handles live outside the block so that they can be used after the engine is gone.
    Tween t;
    Sequence s;
    {
        engine::Engine engine;
        // Declared after the engine and so destroyed before it: a setter called during the
        // engine's teardown would write to a dead variable.
        float x = 0;
        Node* n = Node::Create("n");
        t = engine::DOMove(n, {1, 1, 1}, 5).OnKill([&] { ++callbacks; }).OnComplete([&] {
            ++callbacks;
        });
        s = Tweens::Sequence();
        s.Append(Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.f, 1))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(-1);
        // Short enough that both are still running: the move takes 5 s, and the sequence loops
        // without end with its callback not due before 1 s.
        engine.Step(0.1);
    }
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    // Completing through a dead handle must not bring the callbacks back either.
    t.Kill(true);
    s.Complete();
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(Tweens::To<float>([] { return 0.f; }, [](float) {}, 1.f, 1).IsActive())
        << "no engine: the tween is dropped";
}

TEST(TweenTeardownTest, TheManagerIsAServiceOfTheEngine) {
    engine::Engine first;
    auto& m1 = first.Service<engine::TweenManager>();
    float x = 0;
    Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.f, 1).SetEase(Ease::Linear);
    // The tween was made through the static Tweens functions, yet it is counted by this engine's
    // manager.
    EXPECT_EQ(m1.activeCount(), 1u);
    first.Step(0.25);
    EXPECT_FLOAT_EQ(x, 0.25f);
}

}  // namespace
