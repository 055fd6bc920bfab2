#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/props/ChainProps.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace game {
namespace {

using engine::Node;

class PropsTest : public test::PhysicsTest {
protected:
    /// An inactive link template: a body, a box and a joint.
    Node* LinkTemplate(bool autoAnchor = false) {
        Node* t = Node::Create("Link");
        t->SetActive(false);
        t->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.1f, 0.1f};
        auto* r = t->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::MeshBuilder::Box({0.3f, 0.1f, 0.1f});
        r->SetSharedMaterial(std::make_shared<engine::Material>("Lit"));
        t->AddComponent<engine::RigidBody>()->mass = 1;
        t->AddComponentWith<engine::ConfigurableJoint>([&](engine::ConfigurableJoint& j) {
            j.xMotion = j.yMotion = j.zMotion = engine::ConfigurableJointMotion::Locked;
            j.autoConfigureConnectedAnchor = autoAnchor;
        });
        return t;
    }
};

TEST_F(PropsTest, ChainLinksAreNamedJointedAndPinnedAtTheirEnds) {
    struct Case {
        bool startKinematic, endKinematic, autoAnchor;
        std::vector<std::string> names;
    } cases[] = {
        {true, false, false, {"Start", "Chain (1)", "Chain (2)", "Chain (3)", "Chain (4)"}},
        {true, true, false, {"Start", "Chain (1)", "Chain (2)", "Chain (3)", "End"}},
        {false, true, true, {"Start", "Chain (1)", "Chain (2)", "Chain (3)", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startKinematic) + std::to_string(c.endKinematic));
        Node* root = Node::Create("Chain");
        root->transform().SetPosition({0, 10, 0});
        auto* g = root->AddComponentWith<ChainGenerator>([&](ChainGenerator& cg) {
            cg.count = 5;
            cg.offset = 0.3f;
            cg.startIsKinematic = c.startKinematic;
            cg.endIsKinematic = c.endKinematic;
            cg.linkTemplates.emplace_back(LinkTemplate(c.autoAnchor));
        });
        g->Build();
        ASSERT_EQ(g->chains.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            Node* link = g->chains[i].get();
            ASSERT_TRUE(link);
            EXPECT_EQ(link->name(), c.names[i]);
            EXPECT_EQ(link->parent(), root);
            EXPECT_TRUE(link->activeInHierarchy());
            EXPECT_NEAR(link->transform().localPosition().y, -0.3f * i, 1e-5f);
            glm::vec3 e = link->transform().localEulerAngles();
            EXPECT_NEAR(e.y, i % 2 == 1 ? 90 : 0, 1e-3f) << "neighbours a quarter turn apart";
            EXPECT_NEAR(e.z, 90, 1e-3f);
            auto* body = link->GetComponent<engine::RigidBody>();
            const bool kinematic = i == 0 ? c.startKinematic : i == 4 ? c.endKinematic : false;
            EXPECT_EQ(body->isKinematic, kinematic);
            auto* joint = link->GetComponent<engine::Joint>();
            if (i == 0) {
                EXPECT_EQ(joint, nullptr) << "the first link holds on to nothing";
                continue;
            }
            ASSERT_TRUE(joint);
            EXPECT_EQ(joint->connectedBody.get(),
                      g->chains[i - 1]->GetComponent<engine::RigidBody>());
            EXPECT_EQ(joint->anchor, glm::vec3(0.15f, 0, 0));
            if (!c.autoAnchor) {
                EXPECT_EQ(joint->connectedAnchor, glm::vec3(-0.15f, 0, 0));
            }
        }
        // Hung from a pinned start, the chain keeps its length under gravity.
        if (c.startKinematic) {
            Step(50);
            float top = g->chains[0]->transform().position().y;
            float bottom = g->chains[4]->transform().position().y;
            EXPECT_NEAR(top, 10, 1e-3f);
            EXPECT_NEAR(top - bottom, 1.2f, 0.1f) << "four gaps of 0.3 m";
        }
        engine::DestroyImmediate(root);
    }
}

TEST_F(PropsTest, ChainTemplateChecksRebuildOrRefuse) {
    std::vector<std::string> log;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view text) { log.emplace_back(text); });
    engine::Log::ForceOn(true);
    Node* root = Node::Create("Chain");
    auto* g = root->AddComponent<ChainGenerator>();
    g->count = 3;
    Node* a = LinkTemplate();
    Node* b = LinkTemplate();
    g->linkTemplates = {a, b, a};
    g->Build();
    EXPECT_TRUE(g->chains.empty());
    EXPECT_EQ(g->linkTemplates.size(), 2u);
    EXPECT_FALSE(g->linkTemplates[0]) << "emptied";
    g->linkTemplates = {a, b};
    g->Build();
    ASSERT_EQ(g->chains.size(), 3u);
    EXPECT_EQ(g->chains[1]->GetComponent<engine::BoxCollider>()->size,
              b->GetComponent<engine::BoxCollider>()->size);
    Node* first = g->chains[0].get();
    g->Build();
    EXPECT_EQ(g->chains[0].get(), first) << "nothing changed: nothing rebuilt";
    g->linkTemplates = {b};
    g->Build();
    ASSERT_EQ(g->chains.size(), 3u);
    EXPECT_FALSE(first->IsAlive()) << "a changed template makes the links again";
    engine::Log::SetSink(nullptr);
    engine::Log::ForceOn(false);
    auto said = [&](const std::string& s) {
        for (const auto& l : log)
            if (l.find(s) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(said("Prefabs max lenght is 2"));
    EXPECT_TRUE(said("Prefab [1] changed"));
}

TEST_F(PropsTest, BreakerHighlightsTheJointUnderThePointerAndBreaksTheLastOneOnAClick) {
    Node* view = Node::Create("Camera");
    view->SetTag("MainCamera");
    auto* camera = view->AddComponent<engine::Camera>();
    Node* root = Node::Create("Chain");
    root->transform().SetPosition({0, 1.5f, 5});
    auto* g = root->AddComponentWith<ChainGenerator>([&](ChainGenerator& cg) {
        cg.count = 6;
        cg.offset = 0.3f;
        cg.linkTemplates.emplace_back(LinkTemplate());
    });
    g->Build();
    Step(2);
    Node* tool = Node::Create("Tool");
    auto* breaker = tool->AddComponent<JointBreaker>();
    const glm::vec2 centre = glm::vec2(camera->targetSize()) * 0.5f;
    // The link straight ahead of the camera: 1.5 m below the chain's top.
    breaker->Step(centre, false);
    engine::Joint* found = breaker->target();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->node()->name(), "Chain (5)");
    engine::MeshRenderer* lit = breaker->highlighted();
    ASSERT_EQ(lit, found->node()->GetComponent<engine::MeshRenderer>());
    EXPECT_TRUE(lit->material()->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(lit->material()->GetColor("_EmissionColor"),
              glm::vec4(1, 235.0f / 255, 4.0f / 255, 1));

    // Off the chain: no highlight, but a click still breaks the joint found last.
    breaker->Step({1, 1}, false);
    EXPECT_EQ(breaker->highlighted(), nullptr);
    EXPECT_EQ(lit->material()->GetColor("_EmissionColor"), glm::vec4(0, 0, 0, 1));
    auto* body = found->GetComponent<engine::RigidBody>();
    body->Sleep();
    Node* broken = found->node();
    breaker->Step({1, 1}, true);
    EXPECT_FALSE(body->IsSleeping()) << "the tool wakes the body it lets go";
    Step(3);
    EXPECT_EQ(broken->GetComponent<engine::Joint>(), nullptr) << "the joint broke";
    EXPECT_LT(broken->transform().position().y, 0) << "and the last link fell";
}

TEST_F(PropsTest, ForcedSleepHoldsABodyDownThroughItsFirstSteps) {
    Node* n = Box("Crate", {0, 5, 0});
    auto* sleep = n->AddComponentWith<ForceBodySleep>([](ForceBodySleep& f) { f.sleepFrame = 5; });
    auto* body = Body(n);
    for (int step = 0; step < 6; ++step) {
        if (step == 2) body->WakeUp();  // a hit in its first steps
        Step();
        EXPECT_TRUE(body->IsSleeping()) << step;
    }
    EXPECT_EQ(sleep->counter(), -1);
    body->WakeUp();
    Step(5);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_LT(n->transform().position().y, 5) << "awake, it falls";
}

TEST_F(PropsTest, WanderingBodyAtFullSpeedReachesItsGoalAndGetsANewOne) {
    Node* goal = Node::Create("Goal");
    goal->transform().SetPosition({10, 0, 0});
    Node* b = Box("Wanderer", {0, 0, 0}, glm::vec3(1), 1, true);
    auto* r = goal->AddComponentWith<RandomPos>([&](RandomPos& p) {
        p.targetBody = Body(b);
        p.radius = 2;
        p.speed = 1;
    });
    Step(1);
    EXPECT_EQ(r->initPos, glm::vec3(10, 0, 0));
    glm::vec3 next = goal->transform().position();
    EXPECT_NE(next, glm::vec3(10, 0, 0)) << "a new goal at once";
    EXPECT_LE(glm::distance(next, r->initPos), 2.0f);
    EXPECT_NEAR(glm::distance(b->transform().position(), glm::vec3(10, 0, 0)), 0, 1e-3f)
        << "the body reached the first goal in that step";
    Step(1);
    EXPECT_NEAR(glm::distance(b->transform().position(), next), 0, 1e-3f) << "then the next";
}

TEST_F(PropsTest, StretchRigSwingsItsEndsInOppositePhase) {
    Node* rig = Node::Create("Rig");
    Node* a = Node::Create("A", rig);
    Node* b = Node::Create("B", rig);
    Node* ja = Node::Create("JointA");
    Node* jb = Node::Create("JointB");
    rig->transform().SetPosition({1, 2, 3});
    auto* s = rig->AddComponentWith<StretchTest>([&](StretchTest& t) {
        t.Joint_A = ja;
        t.Joint_B = jb;
        t.offset = 1;
        t.speed = 2;
    });
    struct Case {
        double t;
        float a, b;
    } cases[] = {
        {0, 0.5f, -0.5f}, {std::acos(-1.0) / 4, 1.0f, -1.0f}, {std::acos(-1.0) * 3 / 4, 0, 0}};
    for (const Case& c : cases) {
        s->Pose(c.t);
        EXPECT_NEAR(a->transform().localPosition().z, c.a, 1e-5f) << c.t;
        EXPECT_NEAR(b->transform().localPosition().z, c.b, 1e-5f) << c.t;
        EXPECT_NEAR(glm::distance(ja->transform().position(), glm::vec3(1, 2, 3 + c.a)), 0, 1e-5f);
        EXPECT_NEAR(glm::distance(jb->transform().position(), glm::vec3(1, 2, 3 + c.b)), 0, 1e-5f);
    }
}

TEST_F(PropsTest, FixedStepSetterAndEventRelay) {
    const double was = engine::Time::fixedDeltaTime();
    Node::Create("Step")->AddComponent<FixedDeltaTime>();
    Step(1);
    EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.005, 1e-9);
    engine::Time::SetFixedDeltaTime(was);

    auto* relay = Node::Create("Relay")->AddComponent<AnimationEventReceiver>();
    relay->AnimationEvent_CloseDoor();  // nobody listening: nothing
    std::vector<std::string> heard;
    relay->OnOpenDoor = [&](int flag) { heard.push_back("open " + std::to_string(flag)); };
    relay->OnEnterCarDone = [&] { heard.push_back("entered"); };
    relay->AnimationEvent_OpenDoor(3);
    relay->AnimationEvent_OnEnterCarDone();
    relay->AnimationEvent_OnExitCarDone();
    EXPECT_EQ(heard, (std::vector<std::string>{"open 3", "entered"}));
}

TEST_F(PropsTest, PoolReusesInactiveInstances) {
    ObjectPool::Flush();
    Node* original = Node::Create("Shell");
    original->SetActive(false);
    Node* a = ObjectPool::Get(*original);
    Node* b = ObjectPool::Get(*original);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeSelf());
    a->SetActive(false);
    EXPECT_EQ(ObjectPool::Get(*original), a);
    EXPECT_EQ(ObjectPool::Objects(*original).size(), 2u);
    Node* holder = Node::Create("Holder");
    b->SetParent(holder);
    ObjectPool::DeactivateAll();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(b->parent(), nullptr) << "moved to the top of the scene";
    ObjectPool::Flush();
    EXPECT_TRUE(ObjectPool::Objects(*original).empty());
}

}  // namespace
}  // namespace game
