/*
 * Checks coroutines and delayed calls that belong to a component. Owner offers routines that log
 * their progress around different waits; the tests start them, advance the engine by whole frames
 * and compare the log. Time scale separates game time from real time, and the later tests cover
 * how a routine ends: by its own hand, by its id, or with its owner.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

using engine::Engine;
using engine::Node;
using engine::Routine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The routines are member functions, so a suspended one still refers to this component and its
// log.
struct Owner : engine::Component {
    std::vector<std::string> log;

    Routine Steps() {
        log.push_back("begin");
        co_await engine::Wait(0.5);
        log.push_back("after 0.5 s");
        co_await engine::NextFrame();
        log.push_back("next frame");
    }
    Routine Real() {
        co_await engine::WaitRealtime(1.0);
        log.push_back("real");
    }
    Routine Inner() {
        log.push_back("inner begin");
        co_await engine::Wait(0.25);
        log.push_back("inner end");
    }
    Routine Outer() {
        log.push_back("outer begin");
        co_await Inner();
        log.push_back("outer end");
    }
    // Has no end of its own; it stops when the engine drops it while it is suspended.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await engine::NextFrame();
        }
    }
    // Stopping does not cut off the running body. It goes on to its next co_await and is not
    // resumed from there, so the last line must not be reached.
    Routine StopsItself() {
        log.push_back("one");
        StopAllRoutines();
        co_await engine::NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // Rounds to whole frames: 0.45 s gives 27 and 0.05 s gives 3, which add up to the 30 frames of
    // a 0.5 s wait.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    Engine engine;
    // Declared after the engine, since creating a node needs one to exist.
    Owner* owner = Node::Create("owner")->AddComponent<Owner>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenInGameTime) {
    owner->StartRoutine(owner->Steps());
    EXPECT_EQ(owner->log, (std::vector<std::string>{"begin"}));
    Run(0.45);
    EXPECT_EQ(owner->log.size(), 1u);
    Run(0.05);
    EXPECT_EQ(owner->log.back(), "after 0.5 s") << "due after exactly 30 frames of 1/60 s";
    engine.Step(kFrame);
    EXPECT_EQ(owner->log.back(), "next frame");
}

TEST_F(RoutineTest, GameTimeWaitsStopAtTimeScaleZeroRealTimeOnesDoNot) {
    owner->StartRoutine(owner->Steps());
    owner->StartRoutine(owner->Real());
    engine::Time::SetTimeScale(0);
    // At time scale 0 these 120 frames finish the one second real-time wait but bring the 0.5 s
    // game-time wait no nearer.
    Run(2.0);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"begin", "real"}));
    engine::Time::SetTimeScale(1);
    Run(0.6);
    EXPECT_EQ(owner->log.back(), "next frame");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    owner->StartRoutine(owner->Outer());
    EXPECT_EQ(owner->log, (std::vector<std::string>{"outer begin", "inner begin"}));
    // 18 frames, just past the 0.25 s wait of Inner; Outer then continues within the same run.
    Run(0.3);
    EXPECT_EQ(owner->log,
              (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(RoutineTest, RoutinesAreDroppedWithTheirOwner) {
    struct Case {
        const char* how;
        std::function<void(Owner*)> end;
    };
    // Ways to end a routine. The first three destroy its owner, the last two leave the component
    // in place.
    const Case cases[] = {
        {"Destroy node", [](Owner* o) { engine::Destroy(o->node()); }},
        {"DestroyImmediate node", [](Owner* o) { engine::DestroyImmediate(o->node()); }},
        {"Destroy component", [](Owner* o) { engine::Destroy(o); }},
        {"deactivate node", [](Owner* o) { o->node()->SetActive(false); }},
        {"StopAllRoutines", [](Owner* o) { o->StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        Owner* o = Node::Create(c.how)->AddComponent<Owner>();
        std::vector<std::string>* log = &o->log;
        engine::Ref<Owner> ref(o);
        o->StartRoutine(o->Forever());
        engine.Step(kFrame);
        c.end(o);
        std::size_t before = log->size();
        Run(0.1);
        // Entered when the owner survived; the Ref reads null for the cases that destroyed it.
        if (ref) {
            EXPECT_EQ(ref->log.size(), before) << c.how;
            if (!ref->node()->activeSelf()) {
                ref->node()->SetActive(true);
                Run(0.1);
                EXPECT_EQ(ref->log.size(), before) << c.how << ": reactivation does not revive it";
            }
        }
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefused) {
    owner->node()->SetActive(false);
    // Id 0 means nothing was started. The empty log also shows that calling Forever() just builds
    // the routine: its first "tick" would come from StartRoutine.
    EXPECT_EQ(owner->StartRoutine(owner->Forever()), 0u);
    EXPECT_TRUE(owner->log.empty());
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    owner->StartRoutine(owner->StopsItself());
    Run(0.1);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"one"}));
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    // Starting logs one "tick" immediately, and the stop comes before the next frame could add
    // another.
    auto a = owner->StartRoutine(owner->Forever());
    owner->StartRoutine(owner->Real());
    owner->StopRoutine(a);
    Run(1.0);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"tick", "real"}));
}

TEST_F(RoutineTest, InvokeRunsOnceInGameOrRealTime) {
    int game = 0, real = 0;
    owner->Invoke(0.2, [&] { ++game; });
    // The final argument selects real time, so this call fires while the time scale is 0.
    owner->Invoke(
        0.2, [&] { ++real; }, true);
    engine::Time::SetTimeScale(0);
    Run(0.5);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    engine::Time::SetTimeScale(1);
    Run(0.5);
    // The game-time delay starts to count down when the scale returns to 1; the real-time call
    // must not fire again.
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(RoutineTest, WaitUntilResumesWhenTheConditionHolds) {
    bool flag = false;
    int resumed = 0;
    struct U : engine::Component {
        // Takes pointers because a local struct cannot use the locals of the test. The parameters
        // live in the coroutine and must stay valid until it finishes.
        Routine R(bool* flag, int* resumed) {
            co_await engine::WaitUntil([flag] { return *flag; });
            ++*resumed;
        }
    };
    auto* u = Node::Create("u")->AddComponent<U>();
    u->StartRoutine(u->R(&flag, &resumed));
    Run(0.2);
    EXPECT_EQ(resumed, 0);
    flag = true;
    engine.Step(kFrame);
    EXPECT_EQ(resumed, 1);
}

}  // namespace
