/*
 * Checks that a singleton component stays single however it comes about: made on demand by
 * Instance(), placed in a scene, or built again by a scene reload. The first one to awake becomes
 * the instance, and a later copy marks itself a duplicate and is removed when the frame ends.
 * Tests therefore step the engine before they expect a copy or a destroyed node to be gone.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/profile/SingletonComponent.h"

namespace game::test {

class LoadingManager : public SingletonComponent<LoadingManager> {};

class AwakeCounter : public SingletonComponent<AwakeCounter> {
public:
    // Static, so it carries over between tests and has to be set to zero before use.
    static inline int awakes = 0;
    void Awake() override {
        // The base call must come first: it decides whether this copy is a duplicate, and the line
        // below reads that result.
        SingletonComponent::Awake();
        if (!isDuplicateIntance) ++awakes;
    }
};

namespace {

constexpr double kFrame = 1.0 / 60.0;

class ProfileSingleton : public ::testing::Test {
protected:
    // A new engine for each test, so scenes and nodes do not carry over.
    engine::Engine engine;
};

TEST_F(ProfileSingleton, InstanceMakesANodeNamedAfterTheType) {
    EXPECT_FALSE(LoadingManager::IsInstanceExisting());
    LoadingManager* made = LoadingManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(LoadingManager::IsInstanceExisting());
    EXPECT_EQ(made->node()->name(), "LoadingManager");
    EXPECT_EQ(made->node()->scene(), &engine.scenes().keptScene());
    EXPECT_EQ(LoadingManager::Instance(), made);
    EXPECT_EQ(engine::FindObjectsOfType<LoadingManager>().size(), 1u);
}

TEST_F(ProfileSingleton, InstanceFindsTheOneInTheScene) {
    engine::Node* holder = engine::Node::Create("Holder");
    auto* placed = holder->AddComponentWith<LoadingManager>(
        [](LoadingManager& m) { m.dontDestroyOnLoad = false; });
    EXPECT_EQ(LoadingManager::Instance(), placed);
    // Finding the placed component means no node named after the type was created.
    EXPECT_EQ(engine::FindNode("LoadingManager"), nullptr);
    EXPECT_NE(placed->node()->scene(), &engine.scenes().keptScene());
}

TEST_F(ProfileSingleton, SecondCopyRemovesItselfAtTheEndOfTheFrame) {
    auto* first = engine::Node::Create("First")->AddComponent<LoadingManager>();
    engine::Node* secondNode = engine::Node::Create("Second");
    auto* second = secondNode->AddComponent<LoadingManager>();
    EXPECT_FALSE(first->isDuplicateIntance);
    EXPECT_TRUE(second->isDuplicateIntance);
    EXPECT_NE(engine::FindNode("Second"), nullptr) << "removed at the end of the frame";
    engine.Step(kFrame);
    EXPECT_EQ(engine::FindNode("Second"), nullptr);
    EXPECT_EQ(LoadingManager::Instance(), first);
}

TEST_F(ProfileSingleton, ReloadingTheSceneLeavesExactlyOne) {
    AwakeCounter::awakes = 0;
    engine.scenes().Register(0, "home", [](engine::Scene&) {
        engine::Node::Create("Overlay")->AddComponent<AwakeCounter>();
        engine::Node::Create("Manager")->AddComponent<LoadingManager>();
    });
    // Three loads build three AwakeCounters, but the second and third are duplicates, so awakes
    // ends at 1.
    for (int load = 0; load < 3; ++load) {
        engine.scenes().LoadScene(0);
        engine.Step(kFrame);
        EXPECT_EQ(engine::FindObjectsOfType<AwakeCounter>().size(), 1u) << load;
        EXPECT_EQ(engine::FindObjectsOfType<LoadingManager>().size(), 1u) << load;
    }
    EXPECT_EQ(AwakeCounter::awakes, 1);
    EXPECT_EQ(AwakeCounter::Instance()->node()->scene(), &engine.scenes().keptScene());
}

TEST_F(ProfileSingleton, DestroyedInstanceIsForgotten) {
    LoadingManager* made = LoadingManager::Instance();
    engine::Destroy(made->node());
    // Destroy takes effect at the end of the frame; the instance counts as gone after this step.
    engine.Step(kFrame);
    EXPECT_FALSE(LoadingManager::IsInstanceExisting());
    LoadingManager* again = LoadingManager::Instance();
    ASSERT_NE(again, nullptr);
    // The new pointer is not compared with the old one, because freed memory may be reused at the
    // same address.
    EXPECT_TRUE(again->IsAlive());
}

TEST_F(ProfileSingleton, WithoutKeepingTheInstanceGoesWithItsScene) {
    engine.scenes().Register(0, "home", [](engine::Scene&) {
        engine::Node::Create("Manager")->AddComponentWith<LoadingManager>(
            [](LoadingManager& m) { m.dontDestroyOnLoad = false; });
    });
    engine.scenes().Register(1, "level", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    EXPECT_TRUE(LoadingManager::IsInstanceExisting());
    // With dontDestroyOnLoad off the node stays in scene 0, so replacing that scene removes the
    // instance without a step.
    engine.scenes().LoadScene(1);
    EXPECT_FALSE(LoadingManager::IsInstanceExisting());
}

}  // namespace
}  // namespace game::test
