#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshBuilder.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"
#include "vehicle/core/VehicleSettings.h"

namespace vehicle::test {

inline const char* PresetName(BehaviorPreset p) {
    switch (p) {
        case BehaviorPreset::Simulator:
            return "Simulator";
        case BehaviorPreset::Racing:
            return "Racing";
        case BehaviorPreset::SemiArcade:
            return "SemiArcade";
        case BehaviorPreset::Drift:
            return "Drift";
        case BehaviorPreset::Fun:
            return "Fun";
    }
    return "?";
}

/// A fresh headless engine with a big flat ground (top at y = 0) and the shipped cars, built
/// with the plain placeholder look. The ground is a triangle mesh, as a level's roads are.
class DrivingTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;
    static constexpr float kGroundSize = 3000;

    void SetUp() override {
        engine::Input::Reset();
        VehicleSettings::Instance() = VehicleSettings{};
        engine::Node* ground = engine::Node::Create("Ground");
        auto plane = engine::MeshBuilder::Plane(kGroundSize, kGroundSize, 16, 16);
        ground->AddComponentWith<engine::MeshCollider>(
            [&](engine::MeshCollider& m) { m.SetMesh(plane); });
        VehicleManager::Instance().plainLooks = true;
    }
    void TearDown() override {
        engine::Input::Reset();
        VehicleSettings::Instance() = VehicleSettings{};
    }

    /// A static box: `centre` and full `size` in metres, turned by `euler` degrees.
    engine::BoxCollider* Box(const char* name, glm::vec3 centre, glm::vec3 size,
                             glm::vec3 euler = glm::vec3(0)) {
        engine::Node* n = engine::Node::Create(name);
        n->transform().SetPositionAndRotation(centre, engine::math::Euler(euler));
        return n->AddComponentWith<engine::BoxCollider>(
            [&](engine::BoxCollider& b) { b.size = size; });
    }

    /// The player's car of garage slot `index`, standing at `position` facing +Z turned by
    /// `yaw` degrees.
    CarController* Spawn(int index = 0, glm::vec3 position = {0, 0.05f, 0}, float yaw = 0) {
        return VehicleManager::Instance().SpawnPlayerVehicle(index, position,
                                                             engine::math::Euler(0, yaw, 0));
    }

    void Simulate(double seconds) {
        int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) engine.Step(kStep);
    }
    /// Steps until `done` holds or `seconds` ran out; returns the seconds it took (or more).
    template <class Done>
    double SimulateUntil(double seconds, Done done) {
        int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            engine.Step(kStep);
            if (done()) return (i + 1) * kStep;
        }
        return seconds + kStep;
    }

    /// Sets the car going along its heading at `kmh` with its wheels rolling along.
    static void Launch(CarController* car, float kmh) {
        float v = kmh / 3.6f;
        car->body()->SetVelocity(car->transform().forward() * v);
        for (RaycastWheel& w : car->wheels) w.spin = v / w.radius;
    }
    /// Throttle or brake towards `kmh`.
    static void HoldSpeed(CarController* car, float kmh) {
        float e = kmh - car->speedKmh();
        car->scriptedInput.throttle = std::clamp(e / 10, 0.0f, 1.0f);
        car->scriptedInput.brake = std::clamp(-e / 10, 0.0f, 1.0f);
    }
    /// Degrees between the car's heading and its travel over the ground, positive when it
    /// travels to the right of where it points (the tail swung out to the left).
    static float BodySlip(const CarController* car) {
        glm::vec3 v = car->body()->velocity();
        const engine::Transform& t = car->transform();
        if (glm::length(v) < 2) return 0;
        return glm::degrees(
            std::atan2(glm::dot(v, t.right()), std::max(0.1f, glm::dot(v, t.forward()))));
    }
    static glm::vec3 Position(const CarController* car) { return car->transform().position(); }
    static float Heading(const CarController* car) {
        glm::vec3 f = car->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    engine::Engine engine;
};

}  // namespace vehicle::test
