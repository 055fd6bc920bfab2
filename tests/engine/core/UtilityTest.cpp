/*
 * Checks small engine services one by one: random numbers, work posted to the main thread,
 * logging, events, frame hooks and readable type names. Several tests change a list from inside a
 * callback that the list is running, to pin down what takes effect at once and what waits for the
 * next round.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeName.h"

namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    engine::Random a(1234), b(1234), c(99);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // The integer range excludes its upper bound, giving -3 to 3; the float range below may
        // include it.
        int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        float f = a.Range(2.0f, 3.0f);
        // The result is not needed, but b must draw as often as a or the two sequences would drift
        // apart.
        b.Range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
        differs |= c.Range(-3, 4) != x;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
}

TEST(MainThreadQueueTest, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
    engine::Engine e;
    std::vector<int> order;
    std::thread worker([&] {
        // Copies i, because the work runs long after the loop has ended.
        for (int i = 0; i < 3; ++i) e.mainThread()->Post([&order, i] { order.push_back(i); });
    });
    // Joining first means the posts are complete, so an empty list proves that Post does not run
    // the work itself.
    worker.join();
    EXPECT_TRUE(order.empty());
    e.Step(0.016);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(LogTest, TheSwitchSilencesEverythingUnlessForcedOn) {
    std::vector<std::string> lines;
    // The log settings are global and the sink refers to a local vector, so it must be removed
    // before the test returns.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view s) { lines.emplace_back(s); });
    bool forced = engine::Log::IsForcedOn();
    engine::Log::ForceOn(false);
    engine::Log::SetEnabled(false);
    engine::Log::Info("hidden");
    engine::Log::ForceOn(true);
    // Forcing wins over the disabled switch. The arguments are joined into one line, "music 0.5".
    engine::Log::Info("music ", 0.5);
    engine::Log::ForceOn(false);
    engine::Log::SetEnabled(true);
    engine::Log::WarningOnce("k", "once");
    // Same key as the line before, so this one is dropped.
    engine::Log::WarningOnce("k", "once");
    engine::Log::SetSink(nullptr);
    engine::Log::ForceOn(forced);
    EXPECT_EQ(lines, (std::vector<std::string>{"music 0.5", "once"}));
}

TEST(EventTest, ListenersRemovedWhileRaisingAreNotCalled) {
    engine::Event<int> ev;
    std::vector<int> got;
    engine::Event<int>::Id second = 0;
    // Captures second by reference, since the id is known just after the later Add returns.
    ev.Add([&](int v) {
        got.push_back(v);
        ev.Remove(second);
    });
    second = ev.Add([&](int v) { got.push_back(v * 10); });
    // The first listener removes the second before its turn, so 10 must not appear. Raising again
    // repeats the removal with an id that is already gone.
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

TEST(EngineHookTest, AHookMayAddAndRemoveHooksWhileRunning) {
    engine::Engine e;
    std::vector<std::string> ran;
    engine::Engine::HookId self = 0;
    self = e.AddHook(engine::FramePhase::AfterUpdate, [&] {
        ran.push_back("first");
        // Enough new hooks to move the list while this one runs.
        for (int i = 0; i < 64; ++i)
            e.AddHook(engine::FramePhase::AfterUpdate, [&ran] { ran.push_back("added"); });
        e.RemoveHook(self);
        ran.push_back("first still running");
    });
    e.Step(0.016);
    // The new hooks wait for the next frame, and the running hook finishes its body although it
    // has removed itself.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first still running"}));
    ran.clear();
    e.Step(0.016);
    // The 64 added hooks run and the first one does not.
    EXPECT_EQ(ran.size(), 64u);
}

}  // namespace

namespace outer::inner {
struct Item {};
template <class T>
struct Box {};
}  // namespace outer::inner

namespace {

struct Local {};

TEST(TypeNameTest, DropsNamespacesAndScopesEverywhere) {
    using outer::inner::Box;
    using outer::inner::Item;
    // A type local to a function has the function in its full name, which must be dropped as well.
    struct InFunction {};
    EXPECT_EQ(engine::TypeName<Item>(), "Item");
    EXPECT_EQ(engine::TypeName<Box<Item>>(), "Box<Item>");
    EXPECT_EQ(engine::TypeName<Local>(), "Local");
    EXPECT_EQ(engine::TypeName<InFunction>(), "InFunction");
    EXPECT_EQ(engine::TypeName<int>(), "int");
}

}  // namespace
