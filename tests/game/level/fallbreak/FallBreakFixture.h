#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/fallbreak/C_Fragments.h"
#include "game/level/fallbreak/FallBreakPropBuilder.h"
#include "game/level/ui/UIManager.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"
#include "vehicle/core/VehicleSettings.h"

namespace game::test {

/// A headless crash-course floor: a fresh engine, a flat ground (top at y = 0), the level's
/// GameManager and UIManager (the GameManager asleep, so it builds no level of its own), and a
/// player car tagged as a level spawns it: "Player" on the hull, a "Vehicle" sensor around it.
class FallBreakTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;

    void SetUp() override {
        engine::Input::Reset();
        vehicle::VehicleSettings::Instance() = vehicle::VehicleSettings{};
        vehicle::VehicleManager::Instance().plainLooks = true;
        C_Fragments::maxAwake = 100;
        C_Fragments::settleSeconds = 4.0f;

        engine::Node* ground = engine::Node::Create("Ground");
        auto plane = engine::MeshBuilder::Plane(2000, 2000, 8, 8);
        ground->AddComponentWith<engine::MeshCollider>(
            [&](engine::MeshCollider& m) { m.SetMesh(plane); });

        // The manager without its Awake: the fields the props use, no level, no car.
        engine::Node* gmNode = engine::Node::Create("GameManager");
        gmNode->SetActive(false);
        gm = gmNode->AddComponent<GameManager>();
        GameManager::instance = gm;

        engine::Node* uiNode = engine::Node::Create("UIManager");
        ui = uiNode->AddComponent<UIManager>();
        engine::Node* fatality = engine::Node::Create("TextFatality", uiNode);
        ui->textFatality = fatality->AddComponent<engine::Text>();
        fatality->SetActive(false);
    }
    void TearDown() override {
        GameManager::instance.reset();
        engine::Input::Reset();
        vehicle::VehicleSettings::Instance() = vehicle::VehicleSettings{};
    }

    /// The player's car at `position` facing +Z, tagged as GameManager::Spawn tags it.
    vehicle::CarController* SpawnCar(glm::vec3 position = {0, 0.05f, 0}, int index = 1) {
        auto* car = vehicle::VehicleManager::Instance().SpawnPlayerVehicle(
            index, position, engine::math::Euler(0, 0, 0));
        if (!car) return nullptr;
        engine::Node* root = car->node();
        root->SetTag("Player");
        if (auto* hull = root->GetComponent<engine::MeshCollider>(); hull && hull->mesh()) {
            const engine::Bounds& b = hull->mesh()->bounds();
            engine::Node* sensor = engine::Node::Create("VehicleSensor", root);
            sensor->SetTag("Vehicle");
            sensor->SetLayer(root->layer());
            sensor->transform().SetLocalPosition(b.center);
            sensor->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
                c.size = b.size() + glm::vec3(0.1f);
                c.isTrigger = true;
            });
        }
        return car;
    }

    /// Sends the car forward at `kmh` with the throttle held by its script.
    static void Launch(vehicle::CarController* car, float kmh) {
        float v = kmh / 3.6f;
        car->readPlayerInput = false;
        car->scriptedInput.throttle = 1;
        car->body()->SetVelocity(car->transform().forward() * v);
        for (auto& w : car->wheels) w.spin = v / w.radius;
    }

    /// One prop from its JSON text, under the scene's roots.
    static engine::Node* Prop(const std::string& text) {
        return BuildFallBreakProp(nlohmann::json::parse(text), nullptr);
    }

    void Simulate(double seconds) {
        int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) engine.Step(kStep);
    }
    template <class Done>
    bool SimulateUntil(double seconds, Done done) {
        int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            engine.Step(kStep);
            if (done()) return true;
        }
        return false;
    }

    engine::Engine engine;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace game::test
