/*
 * Runs tweens on plain variables, a component's field and scene nodes, steps frames by hand and
 * compares what was written with values worked out on paper. Frames(n) advances n steps of 0.25 s
 * unless another step is passed; quarters add up exactly in binary, so several checks can ask for
 * exact equality. Many tweens write through references to test locals, so they must not be stepped
 * after those variables are gone. The first group covers timing, loops, callbacks and handles, the
 * second the shortcuts that act on a Node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/NodeTweens.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::Tween;
using engine::Tweens;
using test::kDt;

namespace {

class FloatTweenTest : public test::TweenTest {};

TEST_F(FloatTweenTest, ValueFollowsTheEaseOverTime) {
    struct Case {
        Ease ease;
        int frames;  // of 0.25 s
        float expected;
    };
    // InOutCubic shows how the rows are derived: at a quarter of the way 4 * 0.25^3 = 0.0625 gives
    // 0.625 of 10, and by symmetry three quarters gives 9.375. The rows at 4 frames check that the
    // tween lands on its target, even with OutBack, which overshoots on its way.
    const Case cases[] = {
        {Ease::Linear, 1, 2.5f},  {Ease::Linear, 2, 5.f},   {Ease::Linear, 3, 7.5f},
        {Ease::OutQuad, 2, 7.5f}, {Ease::InQuad, 2, 2.5f},  {Ease::InOutCubic, 1, 0.625f},
        {Ease::OutQuad, 4, 10.f}, {Ease::OutBack, 4, 10.f}, {Ease::InOutCubic, 3, 9.375f},
    };
    for (const auto& c : cases) {
        float x = 0;
        LinearTo(x, 10, 1).SetEase(c.ease);
        Frames(c.frames);
        EXPECT_NEAR(x, c.expected, 1e-4f) << engine::EaseName(c.ease) << " after " << c.frames;
        // Rows that stop early leave a live tween that still refers to this iteration's x, so it
        // has to go before x does.
        Tweens::KillAll();
    }
}

TEST_F(FloatTweenTest, DefaultEaseIsOutQuad) {
    float x = 0;
    Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.f, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST_F(FloatTweenTest, FirstMoveIsInTheNextFrameByItsWholeTime) {
    float x = 0;
    Tween t = LinearTo(x, 1, 1);
    EXPECT_EQ(x, 0) << "nothing moves before a frame";
    EXPECT_EQ(t.Elapsed(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    // 1/60 s frames sum a hair short of 1 s; the tween must still end on the 60th.
    float y = 0;
    bool done = false;
    LinearTo(y, 1, 1).OnComplete([&] { done = true; });
    // 59 / 60 is 0.983 s, so completion here would be early. The next frame must close the
    // rounding gap and write exactly 1, not a value just below it.
    Frames(59, 1.0 / 60);
    EXPECT_FALSE(done);
    Frames(1, 1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_EQ(y, 1);
}

// Starts its tween from inside Update, once, so a test can see whether the same frame already
// steps it. The getter and setter hold `this`, so the component must outlive the tween.
class Spawner : public engine::Component {
public:
    void Update() override {
        if (spawn) {
            spawn = false;
            made = Tweens::To<float>([this] { return x; }, [this](float v) { x = v; }, 1.f, 1)
                       .SetEase(Ease::Linear);
        }
    }
    bool spawn = true;
    float x = 0;
    Tween made;
};

TEST_F(FloatTweenTest, ATweenMadeInUpdateMovesInTheSameFrame) {
    auto* s = Node::Create("spawner")->AddComponent<Spawner>();
    Frames(1);
    // 0.25 after a single frame means tweens are stepped after component Updates. Stepped before
    // them, x would still be 0.
    EXPECT_FLOAT_EQ(s->x, 0.25f);
}

TEST_F(FloatTweenTest, StartValueIsReadWhenTheDelayEnds) {
    float x = 0;
    int plays = 0;
    Tween t = LinearTo(x, 10, 1).SetDelay(0.5f).OnPlay([&] { ++plays; });
    Frames(1);
    EXPECT_EQ(x, 0) << "still waiting";
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(t.Elapsed(), 0) << "the delay is not played time";
    x = 2;  // someone else moves the value during the delay
    // The delay of 0.5 s ends exactly with this second frame, leaving no time to play. The start
    // is captured now, as 2, so half-way is 2 + 8 * 0.5 = 6; a start read at creation would give
    // 5.
    Frames(1);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(x, 2) << "the first pass has just begun";
    Frames(2);
    EXPECT_FLOAT_EQ(x, 6) << "from 2 to 10, half-way";
    Frames(2);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(plays, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(FloatTweenTest, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        Ease ease;
        float atQuarterPastOne;  // value 1.25 s in
        float atEnd;             // value after two loops
    };
    // In the last row, 1.25 s is a quarter of the way back, so the ease is taken at 0.75: 1 -
    // 0.25^2 = 0.9375. Easing the return as a fresh pass would give 10 - 4.375 = 5.625 instead.
    const Case cases[] = {
        {LoopType::Restart, Ease::Linear, 2.5f, 10},
        {LoopType::Yoyo, Ease::Linear, 7.5f, 0},
        // Backwards the ease runs in reverse: OutQuad at 0.75 of the way.
        {LoopType::Yoyo, Ease::OutQuad, 9.375f, 0},
    };
    for (const auto& c : cases) {
        float x = 0;
        int completions = 0;
        Tween t = LinearTo(x, 10, 1).SetEase(c.ease).SetLoops(2, c.type).OnComplete(
            [&] { ++completions; });
        EXPECT_FLOAT_EQ(t.Duration(), 2);
        EXPECT_FLOAT_EQ(t.Duration(false), 1);
        Frames(5);
        EXPECT_NEAR(x, c.atQuarterPastOne, 1e-4f);
        EXPECT_FLOAT_EQ(t.Elapsed(false), 0.25f);
        Frames(2);
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(x, c.atEnd, 1e-5f);
        EXPECT_FALSE(t.IsActive());
        Frames(4);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(FloatTweenTest, InfiniteLoopsNeverComplete) {
    float x = 0;
    bool done = false;
    Tween t = LinearTo(x, 10, 1).SetLoops(-1).OnComplete([&] { done = true; });
    EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
    Frames(402);  // 100.5 s
    EXPECT_FALSE(done);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FLOAT_EQ(x, 5);
    float y = 0;
    LinearTo(y, 10, 1).SetLoops(-1, LoopType::Yoyo);
    Frames(7);  // 1.75 s: on the way back
    EXPECT_FLOAT_EQ(y, 2.5f);
}

TEST_F(FloatTweenTest, DelayComesOnceBeforeTheFirstLoop) {
    float x = 0;
    LinearTo(x, 10, 1).SetDelay(1).SetLoops(3);
    Frames(6);  // 1 s of delay, then 0.5 s
    EXPECT_FLOAT_EQ(x, 5);
    // This makes 1.5 s of play, the middle of the second loop. A delay repeated before each loop
    // would still be holding x here.
    Frames(4);  // 1.5 s: loops go on back to back
    EXPECT_FLOAT_EQ(x, 5);
}

TEST_F(FloatTweenTest, ASecondOnCompleteReplacesTheFirst) {
    float x = 0;
    int first = 0, second = 0;
    LinearTo(x, 1, 0.5f).OnComplete([&] { ++first; }).OnComplete([&] { ++second; });
    Frames(4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(FloatTweenTest, ACallbackMayReplaceItselfWhileRunning) {
    float x = 0;
    std::vector<int> calls;
    Tween t = LinearTo(x, 1, 10);
    // The first callback is destroyed by its own assignment unless the tween keeps it alive;
    // under ASan a careless implementation fails here.
    auto big = std::make_shared<std::vector<int>>(1000, 7);
    // The lambda goes on reading its own captures after it has assigned a new OnUpdate. The
    // replacement is first heard in the next frame, so three frames give 1 and 1000 from the old
    // callback, then 2 and 2 from the new.
    t.OnUpdate([&calls, &t, big] {
        calls.push_back(1);
        t.OnUpdate([&calls] { calls.push_back(2); });
        calls.push_back(static_cast<int>(big->size()));
    });
    Frames(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 1000, 2, 2}));
}

TEST_F(FloatTweenTest, KillStopsWhereItIsAndHandlesStaySafe) {
    float x = 0;
    int updates = 0, kills = 0;
    bool done = false;
    Tween t = LinearTo(x, 10, 1).OnUpdate([&] { ++updates; }).OnKill([&] { ++kills; });
    t.OnComplete([&] { done = true; });
    Frames(2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 1);
    Frames(4);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(done);
    // Everything on a dead handle is a no-op.
    t.Kill();
    t.Complete();
    t.Restart();
    t.Play();
    t.SetEase(Ease::InQuad).SetDelay(1).SetLoops(3).OnComplete([&] { done = true; });
    Frames(8);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FALSE(done);
    EXPECT_EQ(kills, 1);
    Tween empty;
    empty.Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Elapsed(), 0);
}

TEST_F(FloatTweenTest, KillWithCompleteAndCompleteJumpToTheEnd) {
    struct Case {
        bool viaKill;
        bool callbacks;
        int loops;
        LoopType type;
        float end;
    };
    // An endless tween has no last loop, so completing it stops at the end of a pass, 10. Two yoyo
    // loops end at the start, 0. With callbacks off the value still jumps but OnComplete stays
    // silent.
    const Case cases[] = {
        {true, true, 1, LoopType::Restart, 10},   {false, true, 1, LoopType::Restart, 10},
        {false, false, 1, LoopType::Restart, 10}, {false, true, 2, LoopType::Yoyo, 0},
        {false, true, -1, LoopType::Restart, 10},
    };
    for (const auto& c : cases) {
        float x = 0;
        int done = 0;
        Tween t = LinearTo(x, 10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
        Frames(1);
        if (c.viaKill)
            t.Kill(true);
        else
            t.Complete(c.callbacks);
        EXPECT_FLOAT_EQ(x, c.end);
        EXPECT_EQ(done, c.callbacks ? 1 : 0);
        EXPECT_FALSE(t.IsActive());
        Frames(2);
        EXPECT_FLOAT_EQ(x, c.end);
    }
}

TEST_F(FloatTweenTest, CompleteBeforeTheFirstFrameReadsTheStart) {
    float x = 3;
    int plays = 0;
    Tween t = LinearTo(x, 10, 1).SetLoops(2, LoopType::Yoyo).OnPlay([&] { ++plays; });
    // No frame has run, so Complete has to do the opening work itself: read the start, 3, and fire
    // OnPlay. The even number of yoyo loops makes that start the final value.
    t.Complete();
    EXPECT_EQ(x, 3) << "a yoyo of two loops ends where it began";
    EXPECT_EQ(plays, 1);
}

TEST_F(FloatTweenTest, PausePlayAndRestart) {
    float x = 0;
    int plays = 0;
    Tween t = LinearTo(x, 10, 1).SetDelay(0.25f).OnPlay([&] { ++plays; });
    Frames(3);
    EXPECT_FLOAT_EQ(x, 5);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Frames(4);
    EXPECT_FLOAT_EQ(x, 5);
    t.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(x, 7.5f);
    // Restart writes the captured start back without waiting for a frame, then runs the delay and
    // OnPlay once more. Playing on from 7.5 would read 8.75 at the last check.
    t.Restart();
    EXPECT_EQ(x, 0) << "back to the start at once";
    Frames(1);
    EXPECT_EQ(x, 0) << "the delay applies again";
    EXPECT_EQ(plays, 2);
    Frames(2);
    EXPECT_FLOAT_EQ(x, 5) << "from the original start, not from where it was";
}

TEST_F(FloatTweenTest, ZeroDurationEndsInTheFirstFrame) {
    float x = 0;
    bool done = false;
    LinearTo(x, 4, 0).OnComplete([&] { done = true; });
    Frames(1);
    EXPECT_EQ(x, 4);
    EXPECT_TRUE(done);
}

TEST_F(FloatTweenTest, GameTimeStopsAtTimeScaleZeroRealTimeRunsOn) {
    float game = 0, real = 0;
    int calls = 0;
    LinearTo(game, 1, 1);
    LinearTo(real, 1, 1).SetUpdate(true);
    // One call adds 1 and the other 100, so the sum tells which clock fired. At scale 0 two frames
    // make 0.5 s of real time only; at scale 0.5 the next four add 0.5 s of game time, and 1
    // becomes 101.
    Tweens::DelayedCall(
        0.5f, [&] { ++calls; }, true);
    Tweens::DelayedCall(0.5f, [&] { calls += 100; });
    engine::Time::SetTimeScale(0);
    Frames(2);
    EXPECT_EQ(game, 0);
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_EQ(calls, 1);
    engine::Time::SetTimeScale(0.5);
    Frames(4);
    EXPECT_FLOAT_EQ(game, 0.5f);
    EXPECT_FLOAT_EQ(real, 1);
    EXPECT_EQ(calls, 101);
}

TEST_F(FloatTweenTest, EaseByCurve) {
    // A there-and-back curve: the tween peaks half-way and ends at its start.
    engine::AnimationCurve wobble({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    float x = 0;
    // The tween ends where the curve ends, so x finishes at 0 although the target is 10. Zero
    // tangents make a smooth step between keys, which stands at 0.5 a quarter of the way through.
    Tween t = LinearTo(x, 10, 2).SetEase(wobble);
    Frames(2);
    EXPECT_NEAR(x, 5, 1e-4f);
    Frames(2);
    EXPECT_NEAR(x, 10, 1e-4f);
    Frames(4);
    EXPECT_NEAR(x, 0, 1e-4f);
    EXPECT_FALSE(t.IsActive());
    // A curve keyed from 2 to 4 still spans the whole tween.
    float y = 0;
    // Progress is stretched over the key range: 0.25 of the tween looks up time 2 + 0.25 * 2 =
    // 2.5, where the line stands at 0.25.
    LinearTo(y, 1, 1).SetEase(engine::AnimationCurve::Linear(2, 0, 4, 1));
    Frames(1);
    EXPECT_NEAR(y, 0.25f, 1e-5f);
    // Setting a named ease drops the curve.
    float z = 0;
    LinearTo(z, 1, 1).SetEase(wobble).SetEase(Ease::Linear);
    Frames(4);
    EXPECT_EQ(z, 1);
}

TEST_F(FloatTweenTest, VectorColourAndRotationValues) {
    glm::vec4 colour(1, 1, 1, 0);
    Tweens::To<glm::vec4>([&] { return colour; }, [&](glm::vec4 c) { colour = c; },
                          glm::vec4(0, 0.5f, 1, 1), 1)
        .SetEase(Ease::Linear);
    // glm takes w first, so this is the identity rotation.
    glm::quat q(1, 0, 0, 0);
    Tweens::To<glm::quat>([&] { return q; }, [&](glm::quat v) { q = v; },
                          engine::math::Euler(0, 90, 0), 1)
        .SetEase(Ease::Linear);
    double d = 0;
    Tweens::To([&] { return d; }, [&](double v) { d = v; }, 8.0, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(colour.r, 0.5f, 1e-6f);
    EXPECT_NEAR(colour.g, 0.75f, 1e-6f);
    EXPECT_NEAR(colour.b, 1, 1e-6f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-6f);
    EXPECT_NEAR(engine::math::Angle(q, engine::math::Euler(0, 45, 0)), 0, 0.01f);
    EXPECT_DOUBLE_EQ(d, 4);
}

TEST_F(FloatTweenTest, ValueHandsItsOwnNumberToTheCallback) {
    std::vector<float> seen;
    // The start value 2 is not reported, since the first call comes with the first frame, a
    // quarter of the way on. These steps are exact in float, so whole vectors can be compared.
    Tweens::Value(2, 4, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Frames(4);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 3, 3.5f, 4}));
}

// ---------------------------------------------------------------- node shortcuts

class NodeTweenTest : public test::TweenTest {};

TEST_F(NodeTweenTest, MovesInWorldAndLocalSpace) {
    Node* parent = Node::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    Node* child = Node::Create("child", parent);
    child->transform().SetLocalPosition({0, 1, 2});
    // The child starts at world x 10, so half-way to 20 is 15. The target is in world space; under
    // a parent at 10 that becomes local 5.
    engine::DOMove(child, {20, 1, 2}, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(child->transform().position().x, 15, 1e-4f);
    EXPECT_NEAR(child->transform().localPosition().x, 5, 1e-4f);
    // The half-finished DOMove would go on writing the child's position against the next tween.
    Tweens::KillAll();

    engine::DOLocalMoveX(child, 1, 1).SetEase(Ease::Linear);
    engine::DOMoveY(parent, 4, 1).SetEase(Ease::Linear);
    Frames(4);
    EXPECT_NEAR(child->transform().localPosition().x, 1, 1e-4f);
    EXPECT_EQ(child->transform().localPosition().y, 1) << "the other axes stay";
    EXPECT_EQ(child->transform().localPosition().z, 2);
    EXPECT_NEAR(parent->transform().position().y, 4, 1e-4f);
    EXPECT_NEAR(parent->transform().position().x, 10, 1e-4f);
}

TEST_F(NodeTweenTest, RotatesAndScales) {
    Node* n = Node::Create("n");
    engine::DORotate(n, glm::vec3(0, 90, 0), 1).SetEase(Ease::Linear);
    engine::DOScale(n, 3, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(engine::math::Angle(n->transform().rotation(), engine::math::Euler(0, 45, 0)), 0,
                0.01f);
    EXPECT_NEAR(n->transform().localScale().y, 2, 1e-5f);
    Frames(2);
    glm::vec3 f = n->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-4f) << "a yaw of 90 turns +Z onto +X";

    // Beyond 360 each angle moves on its own: two full turns pass through 180 degrees,
    // where the shortest way would not move at all.
    Node* m = Node::Create("m");
    engine::DOLocalRotate(m, glm::vec3(0, 720, 0), 1, engine::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    Frames(1);
    EXPECT_NEAR(m->transform().forward().z, -1, 1e-4f);
}

TEST_F(NodeTweenTest, PunchScaleSwingsAndSettles) {
    Node* n = Node::Create("n");
    n->transform().SetLocalScale(glm::vec3(2));
    engine::DOPunchScale(n, glm::vec3(1, 1, 0), 1, 2);
    // After a quarter of the time the swing is at its first peak, so the punch of 1 adds 0.75 to
    // the base scale of 2. The z axis has a punch of 0 and stays.
    Frames(1);
    EXPECT_NEAR(n->transform().localScale().x, 2.75f, 1e-4f) << "sin(pi/2) * (1 - 0.25)";
    EXPECT_EQ(n->transform().localScale().z, 2);
    Frames(3);
    EXPECT_EQ(n->transform().localScale(), glm::vec3(2));
}

TEST_F(NodeTweenTest, ShortcutsTargetTheirNode) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    engine::DOMove(a, {1, 0, 0}, 1);
    engine::DOScale(a, 2, 1);
    engine::DOLocalRotateQuaternion(b, engine::math::Euler(10, 0, 0), 1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Kill by target returns how many tweens it ended, here the move and the scale of `a`, and
    // leaves b's rotation running.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    // A null node yields a dead handle, on which setters can still be chained without effect.
    EXPECT_FALSE(engine::DOMove(nullptr, {1, 1, 1}, 1).IsActive());
}

}  // namespace
