#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "tests/engine/core/Recorder.h"

using engine::Engine;
using engine::Node;
using test::Recorder;

namespace {

// Shorter than the 0.02 s fixed step, so a single frame of this length need not contain a
// FixedUpdate.
constexpr double kFrame = 1.0 / 60.0;

class LifecycleTest : public ::testing::Test {
protected:
    // Hands over the entries and leaves the same vector empty. Recorders keep a pointer to that
    // vector, so it must be emptied in place and not replaced by another object.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
};

TEST_F(LifecycleTest, CallbacksRunInOrderOverALife) {
    // Node::Create is given no engine, so it relies on the fixture's engine being constructed
    // already.
    Node* n = Node::Create("n");
    n->AddComponent<Recorder>(&log);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    // 0.02 s per fixed step: a frame of 0.02 s runs exactly one.
    engine.Step(0.02);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    engine::Destroy(n);
    EXPECT_TRUE(n->IsAlive()) << "destruction waits for the end of the frame";
    // Zero elapsed time adds no fixed step, yet the frame still runs Update and LateUpdate on the
    // dying node before OnDisable and OnDestroy. Start does not come a second time.
    engine.Step(0.0);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, AwakeWaitsForAnActiveNodeAndStartForAnEnabledComponent) {
    Node* n = Node::Create("n");
    // Deactivated before the component is added, because on an active node AddComponent would run
    // Awake at once.
    n->SetActive(false);
    auto* r = n->AddComponent<Recorder>(&log);
    EXPECT_TRUE(Take().empty());

    // The component has not been enabled so far, so switching it off here must not report
    // OnDisable.
    r->SetEnabled(false);
    n->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake"})) << "Awake runs even when disabled";
    engine.Step(kFrame);
    EXPECT_TRUE(Take().empty()) << "a disabled component gets no Start and no Update";

    r->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable"}));
    engine.Step(kFrame);
    auto got = Take();
    ASSERT_FALSE(got.empty());
    // Just the first entry is compared: whether this frame also holds a FixedUpdate depends on the
    // time left over from the frame before.
    EXPECT_EQ(got.front(), "r.Start");
}

TEST_F(LifecycleTest, ActivationPropagatesThroughTheHierarchy) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    b->SetActive(false);
    c->AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(Take().empty()) << "no Awake under an inactive parent";

    // One row gives the three nodes' own flags and the resulting state of c, which is active in
    // the hierarchy when a, b and c are all on.
    struct Case {
        const char* step;
        bool aSelf, bSelf, cSelf;
        bool cInHierarchy;
    };
    // Row order matters, since each row starts from the state the previous one left. The effective
    // state of c goes off, on, off, off, off, on, which makes two OnEnable and one OnDisable.
    const Case cases[] = {
        {"b inactive", true, false, true, false},
        {"b active", true, true, true, true},
        {"a inactive", false, true, true, false},
        {"c inactive under inactive a", false, true, false, false},
        {"a active, c still off", true, true, false, false},
        {"c active", true, true, true, true},
    };
    for (const Case& k : cases) {
        // Applied from the top down. With these rows no half-applied state switches c on or off an
        // extra time, which would upset the counts below.
        a->SetActive(k.aSelf);
        b->SetActive(k.bSelf);
        c->SetActive(k.cSelf);
        EXPECT_EQ(c->activeInHierarchy(), k.cInHierarchy) << k.step;
        EXPECT_EQ(c->GetComponent<Recorder>()->isActiveAndEnabled(), k.cInHierarchy) << k.step;
    }
    // Each change of c's effective state gave exactly one OnEnable or OnDisable.
    auto got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "c.OnEnable"), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), "c.OnDisable"), 1);
    EXPECT_EQ(got.front(), "c.Awake");
    EXPECT_EQ(std::count(got.begin(), got.end(), "c.Awake"), 1);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsSubtreeAtTheEndOfTheFrame) {
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    child->AddComponent<Recorder>(&log, "child");
    engine::Ref<Node> childRef(child);
    // Has no log, so its own callbacks do not mix with those of the child.
    auto* killer = Node::Create("killer")->AddComponent<Recorder>();
    // The request comes from inside an Update, so parent and child must both be gone once that
    // same Step returns.
    killer->onUpdate = [&](Recorder&) { engine::Destroy(parent); };
    engine.Step(kFrame);
    EXPECT_FALSE(childRef) << "a Ref to a destroyed node reads null";
    auto got = Take();
    auto disable = std::find(got.begin(), got.end(), "child.OnDisable");
    auto destroy = std::find(got.begin(), got.end(), "child.OnDestroy");
    // Both entries must exist before their positions are compared, as the end iterator would make
    // the order check meaningless.
    ASSERT_NE(disable, got.end());
    ASSERT_NE(destroy, got.end());
    EXPECT_LT(disable, destroy);
    // Looked up by name because the parent pointer no longer refers to a live node.
    EXPECT_EQ(engine.scenes().activeScene()->FindRoot("parent"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateInsideAnUpdateIsSafeForTheRestOfTheFrame) {
    std::vector<Recorder*> rs;
    for (int i = 0; i < 4; ++i) {
        std::string label = std::to_string(i);
        rs.push_back(Node::Create(label)->AddComponent<Recorder>(&log, label));
    }
    engine.Step(kFrame);
    // Drops the Awake, OnEnable, Start and first Update entries, so the counts below belong to the
    // second frame.
    Take();
    // The first destroys the second and itself while the frame walks the list.
    rs[0]->onUpdate = [&](Recorder& self) {
        engine::DestroyImmediate(rs[1]->node());
        // Destroys itself last, so nothing after this line needs the recorder or the lambda stored
        // in it.
        engine::DestroyImmediate(self.node());
    };
    engine.Step(kFrame);
    auto got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "1.Update"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "2.Update"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "3.Update"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "0.OnDestroy"), 1);
    // One more frame before the count is read; of the four recorders, 2 and 3 are left in the
    // update list.
    engine.Step(kFrame);
    EXPECT_EQ(engine.updateCount(), 2u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsNode) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>(&log);
    // The component disappears from lookups at once but leaves the node's component list at the
    // end of the frame.
    engine::Destroy(r);
    EXPECT_EQ(n->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    engine.Step(kFrame);
    EXPECT_TRUE(n->IsAlive());
    EXPECT_TRUE(n->components().empty());
}

// The exact-type visit finds what GetComponents finds for a final class: live ones, in order,
// none of another type, none being destroyed.
TEST_F(LifecycleTest, VisitingComponentsOfAFinalClassFindsWhatGetComponentsFinds) {
    struct Mark final : engine::Component {
        int id = 0;
    };
    Node* n = Node::Create("n");
    n->AddComponent<Recorder>(&log);
    for (int id : {1, 2, 3}) n->AddComponent<Mark>()->id = id;
    engine::Destroy(n->GetComponents<Mark>()[1]);
    std::vector<int> visited, listed;
    n->ForEachComponentOf<Mark>([&](const Mark* m) { visited.push_back(m->id); });
    for (const Mark* m : n->GetComponents<Mark>()) listed.push_back(m->id);
    EXPECT_EQ(visited, (std::vector<int>{1, 3}));
    EXPECT_EQ(visited, listed);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    auto* r = Node::Create("n")->AddComponent<Recorder>(&log);
    (void)r;
    // Counts the fixed steps since the previous call, as Take also clears the log.
    auto fixedCount = [&] {
        auto got = Take();
        return std::count(got.begin(), got.end(), "r.FixedUpdate");
    };
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    // Sixty additions of 1/60 must not lose the last step to rounding, or this would read 49.
    EXPECT_EQ(fixedCount(), 50) << "one second of frames gives 1 / 0.02 steps";

    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(fixedCount(), 0) << "time scale 0 stops the physics steps";

    engine::Time::SetTimeScale(0.5);
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    // Sixty frames at half speed are 0.5 s of game time, and 0.5 / 0.02 = 25.
    EXPECT_EQ(fixedCount(), 25);
}

TEST_F(LifecycleTest, PauseAndQuitReachEnabledComponentsOnActiveNodes) {
    Node::Create("a")->AddComponent<Recorder>(&log, "a");
    Node* b = Node::Create("b");
    b->AddComponent<Recorder>(&log, "b");
    // b is awake by now, so it gets its OnDisable here. That is why the shutdown below gives it an
    // OnDestroy but no second OnDisable.
    b->SetActive(false);
    engine.Step(kFrame);
    // Throws away the start-up entries and the OnDisable of b.
    Take();
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(true);  // no second message for the same state
    engine.SetApplicationPaused(false);
    engine.Shutdown();
    auto got = Take();
    std::vector<std::string> want{"a.Pause",     "a.Resume",    "a.Quit",
                                  "a.OnDisable", "a.OnDestroy", "b.OnDestroy"};
    EXPECT_EQ(got, want);
}

TEST_F(LifecycleTest, ComponentsWithoutPerFrameWorkLeaveTheLists) {
    // Overrides no callback, so the ten instances must not be counted; the single Counter is what
    // remains.
    struct Quiet : engine::Component {};
    for (int i = 0; i < 10; ++i) Node::Create("q")->AddComponent<Quiet>();
    Node::Create("c")->AddComponent<test::Counter>();
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(engine.updateCount(), 1u);
}

}  // namespace
