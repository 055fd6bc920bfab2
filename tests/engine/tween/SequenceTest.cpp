/*
 * Tests how a sequence lays out and plays its tweens, intervals and callbacks. Each test builds a
 * timeline, steps the engine by a number of frames, mostly 0.25 s long, and compares the tweened
 * floats and the shared log with what the timeline says for that moment. Frame counts add up
 * within a test, so a check depends on all the steps before it. Loops, nesting, big steps and
 * refused changes are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;

namespace {

class TweenSequenceTest : public test::TweenTest {
protected:
    /// A callback that logs `name` with the sequence time it ran at.
    engine::TweenCallback Mark(std::string name) {
        // The name is captured by value because the callback runs long after Mark returns. Only
        // the name is logged; when it ran shows from the frame after which it appears.
        return [this, name] { log.push_back(name); };
    }
};

TEST_F(TweenSequenceTest, AppendJoinInsertIntervalAndCallbackTimes) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = Tweens::Sequence();
    s.Append(LinearTo(a, 1, 1))               // 0 .. 1
        .Append(LinearTo(b, 1, 1))            // 1 .. 2
        .Join(LinearTo(c, 1, 0.5f))           // 1 .. 1.5, with b
        .AppendInterval(0.5f)                 // 2 .. 2.5
        .AppendCallback(Mark("end"))          // 2.5
        .Insert(0.25f, LinearTo(d, 1, 0.5f))  // 0.25 .. 0.75
        .InsertCallback(1.25f, Mark("mid"));
    // Join and Insert add nothing to the length here, since both end before the appended parts do:
    // 1 + 1 + 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    struct Step {
        // Frames since the previous step, so the five checks fall at 0.25, 0.5, 1.25, 2 and 2.5 s.
        int frames;
        float a, b, c, d;
        std::vector<std::string> log;
    };
    // At 1.25 s, b is a quarter through its second, c is half through its 0.5 s, and "mid" has
    // just been reached and counts as fired.
    const Step steps[] = {
        {1, 0.25f, 0, 0, 0, {}},  {1, 0.5f, 0, 0, 0.5f, {}},       {3, 1, 0.25f, 0.5f, 1, {"mid"}},
        {3, 1, 1, 1, 1, {"mid"}}, {2, 1, 1, 1, 1, {"mid", "end"}},
    };
    for (const auto& st : steps) {
        Frames(st.frames);
        EXPECT_FLOAT_EQ(a, st.a);
        EXPECT_FLOAT_EQ(b, st.b);
        EXPECT_FLOAT_EQ(c, st.c);
        EXPECT_FLOAT_EQ(d, st.d);
        EXPECT_EQ(log, st.log);
    }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, NestedTweensNoLongerRunOnTheirOwn) {
    float x = 0;
    Tween inner = LinearTo(x, 1, 1);
    Sequence s = Tweens::Sequence().AppendInterval(1).Append(inner);
    Frames(2);
    EXPECT_EQ(x, 0) << "it waits for its place in the sequence";
    inner.Pause();  // ignored: the sequence drives it
    inner.Complete();
    EXPECT_EQ(x, 0);
    // Six frames in all make 1.5 s: the interval takes the first second, and the inner tween is
    // halfway.
    Frames(4);
    EXPECT_FLOAT_EQ(x, 0.5f);
    s.Pause();
    Frames(4);
    EXPECT_FLOAT_EQ(x, 0.5f);
    s.Kill();
    EXPECT_FALSE(inner.IsActive()) << "killing a sequence kills what it holds";
}

TEST_F(TweenSequenceTest, ABigStepFiresEveryCallbackOnceAndEndsEveryTweenInOrder) {
    // Raises the cap on a frame's time so that the 10 s step below arrives whole.
    engine.time().maximumDeltaTime = 100;
    std::vector<float> writes;
    float x = 0;
    // Records every write, so that the test sees intermediate values as well as the last one.
    auto to = [&](float end, float duration) {
        return Tweens::To<float>([&] { return x; },
                                 [&](float v) {
                                     x = v;
                                     writes.push_back(v);
                                 },
                                 end, duration);
    };
    int done = 0;
    // Both inserted callbacks sit at 0.5 s although "b" is added after the second tween; at equal
    // times they run in the order they were added.
    Tweens::Sequence()
        .Append(to(1, 1))
        .InsertCallback(0.5f, Mark("a"))
        .Append(to(5, 1))
        .InsertCallback(0.5f, Mark("b"))
        .AppendCallback(Mark("c"))
        .OnComplete([&] { ++done; });
    Frames(1, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(writes, (std::vector<float>{1, 5})) << "each tween shown once, at its end";
    EXPECT_EQ(x, 5);
    EXPECT_EQ(done, 1);
    Frames(3, 10);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenSequenceTest, CallbacksFireOncePerLoop) {
    engine.time().maximumDeltaTime = 100;
    // The same three loops are played once in small frames and once in a single step that has to
    // run through all of them.
    for (double frame : {0.25, 10.0}) {
        log.clear();
        int done = 0;
        Tweens::Sequence()
            .AppendCallback(Mark("start"))
            .AppendInterval(1)
            .InsertCallback(0.5f, Mark("half"))
            .SetLoops(3)
            .OnComplete([&] { ++done; });
        // Twelve frames of 0.25 s are exactly the three loops of one second each.
        Frames(frame < 1 ? 12 : 1, frame);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"start", "half", "start", "half", "start", "half"}))
            << "frames of " << frame << " s";
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenSequenceTest, RestartLoopsRewindInReverseSoEachLoopStartsOver) {
    float x = 0;
    Tweens::Sequence()
        .AppendInterval(0.5f)
        .Append(LinearTo(x, 1, 1))  // 0.5 .. 1.5
        .Append(LinearTo(x, 2, 1))  // 1.5 .. 2.5, from 1, where the first one ended
        .SetLoops(2);
    // 2 s is half a second into the second tween, which goes from 1 to 2.
    Frames(8);
    EXPECT_FLOAT_EQ(x, 1.5f);
    Frames(3);  // 2.75 s: in the interval of the second loop, before either tween
    // Both tweens write x. Rewinding the second puts back its start, 1, and rewinding the first
    // after it puts back 0; the other order would leave 1.
    EXPECT_EQ(x, 0) << "rewound last to first, so the first tween's start wins";
    // 3.25 s is 0.75 s into the second loop, a quarter past the interval.
    Frames(2);
    EXPECT_FLOAT_EQ(x, 0.25f);
    Frames(7);
    EXPECT_FLOAT_EQ(x, 2);
}

TEST_F(TweenSequenceTest, YoyoPlaysTheTimelineBackwards) {
    float x = 0, y = 0;
    Tweens::Sequence()
        .Append(LinearTo(x, 1, 1))
        .Append(LinearTo(y, 1, 1))
        .InsertCallback(1.5f, Mark("cb"))
        .SetLoops(2, LoopType::Yoyo);
    // One pass takes 2 s, so 2.25 s stands at 1.75 s on the timeline. The callback at 1.5 s has
    // been crossed once, on the way out.
    Frames(9);  // 2.25 s: back a quarter into the second tween
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0.75f);
    EXPECT_EQ(log, (std::vector<std::string>{"cb"}));
    // 2.75 s stands at 1.25 s on the timeline, which is behind the callback again.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"cb", "cb"})) << "crossed again on the way back";
    Frames(5);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(TweenSequenceTest, PrependAndPrependIntervalMoveEverythingLater) {
    float a = 0, b = 0;
    Sequence s = Tweens::Sequence();
    // The last prepend comes first: b runs from 0 to 1, the interval to 1.5, and a from 1.5 to
    // 2.5.
    s.Append(LinearTo(a, 1, 1)).PrependInterval(0.5f).Prepend(LinearTo(b, 1, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(a, 0);
    Frames(4);  // 1.5 s
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenSequenceTest, JoinFollowsTheLastInsert) {
    float a = 0, b = 0;
    // Join takes the start of the inserted tween, 0.5 s, and not that of the interval or the end
    // of the sequence. After 1 s both tweens are therefore halfway.
    Tweens::Sequence().AppendInterval(2).Insert(0.5f, LinearTo(a, 1, 1)).Join(LinearTo(b, 1, 1));
    Frames(4);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenSequenceTest, NestedDelaysLoopsAndSequences) {
    float x = 0, y = 0;
    Sequence inner = Tweens::Sequence();
    inner.Append(LinearTo(y, 1, 1)).AppendCallback(Mark("inner"));
    // The delay counts once and not per loop: 0.5 + 2 * 0.5 = 1.5 s. With the inner sequence one
    // outer loop lasts 2.5 s.
    Tweens::Sequence()
        .Append(LinearTo(x, 1, 0.5f).SetDelay(0.5f).SetLoops(2))  // 0 .. 1.5
        .Append(inner)                                            // 1.5 .. 2.5
        .SetLoops(2);
    Frames(3);  // 0.75 s: a quarter past the delay
    EXPECT_FLOAT_EQ(x, 0.5f);
    Frames(3);  // 1.5 s
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(y, 0.5f);
    // 3 + 3 + 2 + 12 frames make 5 s, the two outer loops, so the inner callback has run once in
    // each.
    Frames(12);  // both loops of the outer sequence
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner"}));
    EXPECT_EQ(y, 1);
}

TEST_F(TweenSequenceTest, NestedTweenCallbacksFirePerPass) {
    float x = 0;
    int plays = 0, completes = 0;
    Tweens::Sequence()
        .Append(LinearTo(x, 1, 0.5f).OnPlay([&] { ++plays; }).OnComplete([&] { ++completes; }))
        .AppendInterval(0.5f)
        .SetLoops(3);
    // Each loop takes 1 s, and every pass counts as a new play and a new completion of the nested
    // tween.
    Frames(12);
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(completes, 3);
}

TEST_F(TweenSequenceTest, ALaidOutSequenceRefusesChanges) {
    float a = 0, b = 0;
    Sequence s = Tweens::Sequence().Append(LinearTo(a, 1, 1));
    // The first frame lays the sequence out; from then on its contents are fixed.
    Frames(1);
    Tween late = LinearTo(b, 1, 1);
    s.Append(late);
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    Frames(1);
    EXPECT_FLOAT_EQ(b, 0.25f) << "the refused tween plays on its own";

    // Cycles are refused; a sequence holding itself would recurse without end.
    Sequence self = Tweens::Sequence();
    self.Append(self);
    // The owner is the sequence that holds a tween, so an empty one shows that the append was
    // refused.
    EXPECT_FALSE(self.core()->owner);
    Sequence outer = Tweens::Sequence();
    outer.Append(self);
    // `outer` already holds `self`, so this append would close a circle of two.
    self.Append(outer);
    EXPECT_FALSE(outer.core()->owner);
    Frames(1);
    EXPECT_FALSE(outer.IsActive()) << "an empty sequence ends in its first frame";
}

TEST_F(TweenSequenceTest, SequenceEaseWarpsItsTime) {
    float x = 0;
    Tweens::Sequence().Append(LinearTo(x, 1, 1)).SetEase(Ease::InQuad);
    // Halfway through, InQuad turns 0.5 into 0.25, and the linear tween inside shows that warped
    // time.
    Frames(2);
    EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST_F(TweenSequenceTest, DelayedCallRunsOnceAndDiesWithAKill) {
    int calls = 0, completes = 0;
    Tween t = Tweens::DelayedCall(0.5f, [&] { ++calls; }).OnComplete([&] { ++completes; });
    // Adding 100 makes a call that still ran after the kill stand out from the single call
    // expected.
    Tween cancelled = Tweens::DelayedCall(0.5f, [&] { calls += 100; });
    Frames(1);
    cancelled.Kill();
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completes, 1) << "its own OnComplete is free for the caller";
    Frames(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.IsActive());

    Tweens::DelayedCall(0, [&] { calls += 10; });
    // Even without a delay the call is counted only after a frame: 1 + 10.
    Frames(1);
    EXPECT_EQ(calls, 11);
}

}  // namespace
