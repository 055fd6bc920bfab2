#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "game/visuals/Ambient.h"
#include "game/visuals/WaterQuality.h"

namespace game {
namespace {

using engine::Node;

class AmbientTest : public ::testing::Test {
protected:
    void Steps(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    engine::Engine engine;
};

TEST_F(AmbientTest, FoamStaysOnUntilEverySourceHasLetGo) {
    auto ocean = std::make_shared<engine::Material>("Ocean");
    Node* n = Node::Create("FoamCapture");
    n->AddComponent<engine::Camera>();
    auto* foam = n->AddComponentWith<WaterFoamCapture>(
        [&](WaterFoamCapture& f) { f.oceanMaterial = ocean; });
    ASSERT_TRUE(foam->renderTexture);
    EXPECT_EQ(ocean->GetTexture("_FoamMap"), foam->renderTexture->colorTexture());
    EXPECT_EQ(n->GetComponent<engine::Camera>()->targetTexture, foam->renderTexture);
    n->SetActive(false);

    struct Step {
        bool enable;
        bool foamOn;
    } steps[] = {{true, true}, {true, true}, {false, true}, {false, false}, {true, true}};
    int k = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(k++);
        if (s.enable)
            foam->MarkEnabled();
        else
            foam->MarkDisabled();
        EXPECT_EQ(ocean->IsKeywordEnabled("FOAM"), s.foamOn);
        EXPECT_EQ(n->activeSelf(), s.foamOn);
    }
}

TEST_F(AmbientTest, FoamCaptureIsAnEighthOfTheScreenAndFollowsItsCamera) {
    Node* view = Node::Create("View");
    auto* camera = view->AddComponent<engine::Camera>();
    view->transform().SetPosition({4, 5, 6});
    view->transform().SetEulerAngles({10, 20, 0});
    Node* n = Node::Create("FoamCapture");
    n->AddComponent<engine::Camera>();
    auto* foam = n->AddComponentWith<WaterFoamCapture>(
        [&](WaterFoamCapture& f) { f.replicateCamera = camera; });
    glm::ivec2 screen = camera->targetSize();
    EXPECT_EQ(foam->renderTexture->width(), screen.x / 8);
    EXPECT_EQ(foam->renderTexture->height(), screen.y / 8);
    EXPECT_FALSE(foam->renderTexture->hasDepth());
    const unsigned foamBit = 1u << WaterFoamCapture::FoamLayer();
    EXPECT_EQ(camera->cullingMask & foamBit, 0u) << "the view leaves the foam to the capture";
    EXPECT_EQ(n->GetComponent<engine::Camera>()->cullingMask, foamBit);
    EXPECT_FALSE(n->GetComponent<engine::Camera>()->drawShadows)
        << "the capture leaves the sun's map to the view";
    Steps(1);
    EXPECT_NEAR(glm::distance(n->transform().position(), glm::vec3(4, 5, 6)), 0, 1e-4f);
    EXPECT_LT(engine::math::Angle(n->transform().rotation(), view->transform().rotation()), 0.01f);
}

TEST_F(AmbientTest, FoamSourcesLetGoOnLowQuality) {
    const int was = engine::QualitySettings::GetQualityLevel();
    auto ocean = std::make_shared<engine::Material>("Ocean");
    Node* n = Node::Create("FoamCapture");
    auto* foam = n->AddComponentWith<WaterFoamCapture>(
        [&](WaterFoamCapture& f) { f.oceanMaterial = ocean; });
    n->SetActive(false);
    engine::QualitySettings::SetQualityLevel(2);
    Node* ring = Node::Create("Ring");
    ring->AddComponentWith<FoamSource>([&](FoamSource& s) { s.capture = foam; });
    Steps(1);
    EXPECT_TRUE(ocean->IsKeywordEnabled("FOAM"));
    engine::QualitySettings::SetQualityLevel(0);
    Steps(1);
    EXPECT_FALSE(ocean->IsKeywordEnabled("FOAM"));
    EXPECT_EQ(foam->enabledCount, 0);
    engine::QualitySettings::SetQualityLevel(2);
    Steps(1);
    EXPECT_EQ(foam->enabledCount, 1);
    ring->SetActive(false);
    EXPECT_EQ(foam->enabledCount, 0) << "a source that goes lets go";
    engine::QualitySettings::SetQualityLevel(was);
}

TEST_F(AmbientTest, OceanSetsItsKeywordsAndTheSunOnceAndQualitySwitchesThem) {
    const int was = engine::QualitySettings::GetQualityLevel();
    Node* sun = Node::Create("Sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // shining straight down
    auto m = std::make_shared<engine::Material>("Ocean");
    m->EnableKeyword("WAVE");
    Node* sea = Node::Create("Ocean");
    sea->transform().SetLocalPosition({0, 2.5f, 0});
    sea->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    auto* o = sea->AddComponentWith<OceanRendering>([&](OceanRendering& r) {
        r.enableDistortion = true;
        r.lightDirectionNode = sun;
    });
    EXPECT_EQ(o->material, m);
    EXPECT_FLOAT_EQ(o->positionY, 2.5f);
    EXPECT_TRUE(m->IsKeywordEnabled("DISTORTION"));
    EXPECT_FALSE(m->IsKeywordEnabled("WAVE"));
    EXPECT_NEAR(glm::distance(m->GetVector("_LightDirection"), glm::vec4(0, 1, 0, 0)), 0, 1e-4f);

    auto* q = sea->AddComponentWith<WaterQuality>([&](WaterQuality& w) { w.ocean = o; });
    for (int level : {2, 0, 1}) {
        engine::QualitySettings::SetQualityLevel(level);
        Steps(1);
        EXPECT_EQ(m->IsKeywordEnabled("DISTORTION"), level > 0) << level;
        EXPECT_EQ(m->IsKeywordEnabled("WAVE"), level > 0) << level;
    }
    (void)q;
    engine::QualitySettings::SetQualityLevel(was);
}

TEST_F(AmbientTest, WaterScrollsByAStepFixedAtItsFirstFrame) {
    Node* n = Node::Create("Water");
    auto shared = std::make_shared<engine::Material>("Unlit");
    n->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
    auto* w = n->AddComponent<WaterController>();
    engine.Step(0.02);
    EXPECT_NEAR(w->offset.y, 0.002f, 1e-6f);
    ASSERT_TRUE(w->mat);
    EXPECT_NE(w->mat, shared) << "its own copy";
    const float first = w->mat->mainTextureOffset().y;
    for (int i = 0; i < 10; ++i) engine.Step(0.05);  // slower frames scroll by the same step
    EXPECT_NEAR(w->mat->mainTextureOffset().y - first, 10 * 0.002f, 1e-5f);
    EXPECT_EQ(shared->mainTextureOffset(), glm::vec2(0));
}

TEST_F(AmbientTest, TurbineTurnsItsBladesOneFixedStepAtATime) {
    struct Case {
        float speed;
    } cases[] = {{0}, {90}, {-45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Node* t = Node::Create("Turbine");
        t->transform().SetEulerAngles({0, 30, 0});
        Node* rotor = Node::Create("Rotor", t);
        auto* body = rotor->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
            b.isKinematic = true;
            b.useGravity = false;
        });
        auto* w = t->AddComponentWith<WindTurbine>([&](WindTurbine& wt) {
            wt.speed = c.speed;
            wt.bladeBody = body;
        });
        EXPECT_GE(w->startAngle, 0);
        EXPECT_LT(w->startAngle, 360);
        const glm::vec3 axis = t->transform().forward();
        const glm::quat start = glm::angleAxis(glm::radians(w->startAngle), axis) *
                                glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
        const int steps = 25;
        Steps(steps);
        const float turned = c.speed * static_cast<float>(engine::Time::fixedDeltaTime()) * steps;
        const glm::quat want = glm::angleAxis(glm::radians(turned), axis) * start;
        EXPECT_LT(engine::math::Angle(rotor->transform().rotation(), want), 0.05f);
        engine::DestroyImmediate(t);
    }
}

TEST_F(AmbientTest, AutoRoundSpinsOnItsOwnAxesOrOnItsWorldAngles) {
    struct Case {
        bool round, rotate;
        glm::vec3 forward;  // where +Z points after one second
    } cases[] = {{true, false, {-1, 0, 0}},
                 {false, true, {-1, 0, 0}},
                 {true, true, {0, 0, -1}},
                 {false, false, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.round) + std::to_string(c.rotate));
        Node* n = Node::Create("Spinner");
        n->AddComponentWith<AutoRound>([&](AutoRound& a) {
            a.isRound = c.round;
            a.isRotate = c.rotate;
            a.speed = 90;  // with the default velocity (0, -1, 0): a quarter turn a second
        });
        for (int i = 0; i < 50; ++i) engine.Step(0.02);
        EXPECT_NEAR(glm::distance(n->transform().forward(), c.forward), 0, 0.02f);
        engine::DestroyImmediate(n);
    }
}

TEST_F(AmbientTest, DistanceEmitterEmitsByTheWholeParticlesItsMoveIsWorth) {
    Node* n = Node::Create("Wake");
    auto* ps = n->AddComponent<engine::ParticleSystem>();
    ps->Stop();
    auto* e = n->AddComponentWith<ParticleDistanceEmitter>([&](ParticleDistanceEmitter& d) {
        d.ps = ps;
        d.rateOverDistance = 2;
    });
    engine.Step(0.02);
    struct Case {
        glm::vec3 to;
        bool emit;
        int want;
    } cases[] = {
        {{0.4f, 0, 0}, true, 0},                               // less than half a metre: nothing
        {{0.4f, 0, 1.9f}, true, 3}, {{5, 0, 1.9f}, false, 0},  // moved without emitting
        {{5, 0, 1.9f}, true, 0},                               // not moved
        {{5, 3, 1.9f}, true, 6},
    };
    int total = 0;
    for (const Case& c : cases) {
        int got = e->SetPosition(c.to, c.emit);
        EXPECT_EQ(got, c.want);
        total += got;
        EXPECT_EQ(e->previousPosition, c.to);
        EXPECT_EQ(n->transform().localPosition(), c.to);
    }
    EXPECT_EQ(ps->particleCount(), total);
}

TEST_F(AmbientTest, BoatSailsItsCircleHeadingAlongItAndLeavesAWakeByDistance) {
    Node* spray = Node::Create("Wake");
    auto* ps = spray->AddComponent<engine::ParticleSystem>();
    ps->Stop();
    auto* wake = spray->AddComponentWith<ParticleDistanceEmitter>([&](ParticleDistanceEmitter& e) {
        e.ps = ps;
        e.rateOverDistance = 1;
    });
    Node* n = Node::Create("Boat");
    auto* boat = n->AddComponentWith<BoatCruise>([&](BoatCruise& b) {
        b.centre = {10, 1, 0};
        b.radius = 20;
        b.speed = 10;
        b.wake = wake;
    });
    engine.Step(0.02);
    int emitted = 0;
    for (int i = 0; i < 100; ++i) {  // two seconds: 20 m of the circle
        engine.Step(0.02);
        EXPECT_NEAR(glm::distance(n->transform().position(), boat->centre), 20, 1e-3f);
        glm::vec3 radial = glm::normalize(n->transform().position() - boat->centre);
        EXPECT_NEAR(glm::dot(n->transform().forward(), radial), 0, 1e-3f) << "heads along it";
    }
    emitted = ps->particleCount();
    EXPECT_NEAR(boat->angle, 2.02f * 10 / 20, 0.02f);
    // One particle a metre of the 20 m sailed, and none for the first placing.
    EXPECT_GE(emitted, 18);
    EXPECT_LE(emitted, 21);
}

}  // namespace
}  // namespace game
