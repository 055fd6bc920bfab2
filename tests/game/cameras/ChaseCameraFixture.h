#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/EventSystem.h"
#include "game/cameras/CameraCollision.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/cameras/ChaseCameraRig.h"
#include "game/profile/UserData.h"

namespace game::test {

/// One frame: exactly one physics step.
constexpr double kDt = 0.02;
/// The player car's layer in these tests; the camera trigger ignores it.
constexpr int kCarLayer = 8;

/// Holds the car's velocity where the test wants it, set after the physics step of each frame,
/// so the camera reads exactly this speed whatever the solver did.
class Driver : public engine::Component {
public:
    engine::RigidBody* body = nullptr;
    glm::vec3 velocity{0};
    void Update() override { body->SetVelocity(velocity); }
};

/// A fresh engine with a car (no gravity) and a chase camera rig aimed at it. Touches fed to a
/// frame arrive as the window's events would: after the input is aged and before the UI reads
/// it.
class ChaseCameraTest : public ::testing::Test {
protected:
    ChaseCameraTest() {
        engine::Input::Reset();
        UserData::ResetForTests();
        engine.AddHook(engine::FramePhase::BeginFrame, [this] {
            engine::Input::BeginFrame();
            if (feed) std::exchange(feed, nullptr)();
            engine::EventSystem::Instance()->Process();
        });
        car = engine::Node::Create("Car");
        car->SetLayer(kCarLayer);
        car->transform().SetPosition({0, 0.5f, 0});
        body = car->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
            b.useGravity = false;
            b.mass = 1200;
        });
        car->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
            c.size = {2, 1, 4};
        });
        driver = car->AddComponentWith<Driver>([this](Driver& d) { d.body = body; });
        rig = ChaseCameraRig::Create(engine::LayerMask(1u << kCarLayer));
        cam = rig.controller;
        cam->target = body;
    }
    ~ChaseCameraTest() override {
        engine::Input::Reset();
        UserData::ResetForTests();
    }

    /// Runs one frame; `input` injects touches at its start.
    void Frame(std::function<void()> input = {}) {
        feed = std::move(input);
        engine.Step(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Drive(glm::vec3 velocity) { driver->velocity = velocity; }

    glm::vec3 RestPosition() const { return {cam->side, cam->height, -cam->distance}; }
    glm::vec3 PivotLocal() const { return rig.pivot->transform().localPosition(); }

    engine::Engine engine;
    std::function<void()> feed;
    engine::Node* car = nullptr;
    engine::RigidBody* body = nullptr;
    Driver* driver = nullptr;
    ChaseCameraRig rig;
    ChaseCameraController* cam = nullptr;
};

inline void ExpectNear(glm::vec3 a, glm::vec3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

}  // namespace game::test
