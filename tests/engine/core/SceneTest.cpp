/*
 * Checks how scenes are built, replaced and searched. The fixture registers two builders under
 * indices 0 and 1; loading one runs its builder and removes the previous scene, except for nodes
 * marked to be kept. Outside a frame a load takes effect at once, inside an Update it waits for
 * the end of the frame, and an async load can be held back until it is allowed to activate.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Recorder.h"

using engine::Engine;
using engine::Node;
using engine::Scene;

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Kept across loads; a copy brought in by a reload removes itself, as the game's long-lived
/// managers do.
struct Keeper : engine::Component {
    int value = 0;
    bool sawValueInAwake = false;
    void Awake() override {
        // True just when the builder's callback ran before Awake; otherwise value would still be
        // 0.
        sawValueInAwake = value == 42;
        // Kept objects are searched first, so a reloaded copy finds the older Keeper here. The
        // very first one finds itself or nothing and goes on to be kept.
        Keeper* first = engine::FindFirstObjectOfType<Keeper>();
        if (first && first != this) {
            engine::DestroyImmediate(node());
            // The node is gone, so the copy must not go on to mark it as kept.
            return;
        }
        engine::DontDestroyOnLoad(node());
    }
};

struct Marker : engine::Component {};

class SceneTest : public ::testing::Test {
protected:
    // Registering just stores the builders; their nodes appear when a test loads the index.
    SceneTest() {
        engine.scenes().Register(0, "home", [this](Scene&) {
            ++homeBuilds;
            // AddComponentWith runs the callback on the new component before Awake, which is what
            // lets Awake see 42.
            Node::Create("Keeper")->AddComponentWith<Keeper>([](Keeper& k) { k.value = 42; });
            Node::Create("HomeThing")->AddComponent<Marker>();
        });
        engine.scenes().Register(1, "level", [](Scene&) { Node::Create("LevelThing"); });
    }
    int KeeperCount() { return static_cast<int>(engine::FindObjectsOfType<Keeper>().size()); }

    Engine engine;
    int homeBuilds = 0;
};

TEST_F(SceneTest, FieldsSetByTheBuilderAreThereBeforeAwake) {
    engine.scenes().LoadScene(0);
    auto* k = engine::FindFirstObjectOfType<Keeper>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->sawValueInAwake);
}

TEST_F(SceneTest, ReloadingKeepsExactlyOneKeptObject) {
    engine.scenes().LoadScene(0);
    Keeper* original = engine::FindFirstObjectOfType<Keeper>();
    for (int i = 0; i < 3; ++i) {
        // Loads 0, 1, 0. The first and last run the home builder again and so bring in a second
        // Keeper that must remove itself.
        engine.scenes().LoadScene(i % 2);
        engine.Step(kFrame);
        EXPECT_EQ(KeeperCount(), 1) << "after load " << i;
        EXPECT_EQ(engine::FindFirstObjectOfType<Keeper>(), original);
    }
    EXPECT_EQ(engine::FindNode("LevelThing"), nullptr) << "the last load (index 0) replaced it";
    EXPECT_NE(engine::FindNode("HomeThing"), nullptr);
}

TEST_F(SceneTest, ALoadRequestedInAFrameHappensAtItsEnd) {
    engine.scenes().LoadScene(0);
    std::vector<int> starting;
    // Added after the first load, so index 1 is the one entry expected.
    engine.scenes().loadStarting.Add([&](int index) { starting.push_back(index); });
    auto* r = Node::Create("trigger")->AddComponent<test::Recorder>();
    r->onUpdate = [&](test::Recorder&) {
        engine.scenes().LoadScene(1);
        EXPECT_NE(engine::FindNode("HomeThing"), nullptr) << "still there during the frame";
        r->onUpdate = nullptr;
    };
    engine.Step(kFrame);
    EXPECT_EQ(starting, std::vector<int>{1});
    EXPECT_EQ(engine::FindNode("HomeThing"), nullptr);
    EXPECT_NE(engine::FindNode("LevelThing"), nullptr);
    EXPECT_EQ(engine.scenes().activeScene()->buildIndex(), 1);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    engine.scenes().LoadScene(0);
    auto op = engine.scenes().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Holds the finished load back: progress stays at 0.9 and the old scene remains, however many
    // frames pass.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&] { completed = true; };
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine::FindNode("HomeThing"), nullptr);
    op->allowSceneActivation = true;
    // One frame after permission is given, the swap, the done flag and the completed callback must
    // all have happened.
    engine.Step(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_NE(engine::FindNode("LevelThing"), nullptr);
    EXPECT_EQ(KeeperCount(), 1);
}

TEST_F(SceneTest, UnknownBuildIndexIsRefused) {
    engine.scenes().LoadScene(0);
    EXPECT_FALSE(engine.scenes().LoadScene(7));
    EXPECT_EQ(engine.scenes().LoadSceneAsync(7), nullptr);
    // Runs a frame so that a load wrongly queued for its end would show up.
    engine.Step(kFrame);
    EXPECT_NE(engine::FindNode("HomeThing"), nullptr);
}

TEST_F(SceneTest, FindFirstLooksInKeptObjectsFirstAndSkipsInactiveOnes) {
    engine.scenes().LoadScene(1);
    Node* inactive = Node::Create("inactive");
    inactive->AddComponent<Marker>();
    inactive->SetActive(false);
    Node* active = Node::Create("active");
    auto* activeMarker = active->AddComponent<Marker>();
    EXPECT_EQ(engine::FindFirstObjectOfType<Marker>(), activeMarker);
    // Passing true includes inactive nodes, and the inactive marker comes first because its node
    // was created first.
    EXPECT_EQ(engine::FindFirstObjectOfType<Marker>(true), inactive->GetComponent<Marker>());

    Node* kept = Node::Create("kept");
    auto* keptMarker = kept->AddComponent<Marker>();
    // Created last, yet found first once it is moved to the kept objects.
    engine::DontDestroyOnLoad(kept);
    EXPECT_EQ(engine::FindFirstObjectOfType<Marker>(), keptMarker);
}

TEST_F(SceneTest, UnloadingDestroysTheSceneAndItsRoutines) {
    struct Ticker : engine::Component {
        // Points to a counter in the test, which can still be read after the component is
        // destroyed with its scene.
        int* ticks;
        engine::Routine Tick() {
            for (;;) {
                ++*ticks;
                co_await engine::NextFrame();
            }
        }
    };
    int ticks = 0;
    engine.scenes().LoadScene(1);
    auto* t = Node::Create("ticker")->AddComponent<Ticker>();
    // Must be set before StartRoutine, which runs Tick up to its first wait and so writes through
    // the pointer at once.
    t->ticks = &ticks;
    t->StartRoutine(t->Tick());
    engine.Step(kFrame);
    engine.scenes().LoadScene(0);
    // Read after the scene has been replaced; a routine that outlived its node would raise the
    // count in the next five frames.
    int before = ticks;
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    EXPECT_EQ(ticks, before);
}

}  // namespace
