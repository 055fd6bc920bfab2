// One car alone on a long road: what a physics step costs with the car's wheels, tyres and
// aids plus the world's own step. The goal is at most 50 µs per step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshBuilder.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace {

constexpr double kStep = 0.02;
constexpr float kRoadLength = 20000;

enum Road { kBoxRoad = 0, kMeshRoad = 1 };

void MakeRoad(Road road) {
    engine::Node* n = engine::Node::Create("Road");
    if (road == kBoxRoad) {
        n->transform().SetPosition({0, -0.5f, kRoadLength * 0.5f - 100});
        n->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
            b.size = {16, 1, kRoadLength};
        });
        return;
    }
    // A triangle road in 5 m squares, as a level's spline road would be.
    n->transform().SetPosition({0, 0, kRoadLength * 0.5f - 100});
    auto mesh = engine::MeshBuilder::Plane(16, kRoadLength, 3, static_cast<int>(kRoadLength / 5));
    n->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& m) { m.SetMesh(mesh); });
}

void BM_CarDrivingOnRoad(benchmark::State& state) {
    engine::Engine engine;
    MakeRoad(static_cast<Road>(state.range(0)));
    vehicle::VehicleManager& cars = vehicle::VehicleManager::Instance();
    cars.plainLooks = true;
    vehicle::CarController* car =
        cars.SpawnPlayerVehicle(0, {0, 0.05f, 0}, engine::math::Identity());
    car->readPlayerInput = false;
    car->scriptedInput.throttle = 1;
    for (int i = 0; i < 100; ++i) engine.Step(kStep);

    int step = 0;
    float topKmh = 0;
    for (auto _ : state) {
        // Weave gently so the tyres work sideways too.
        car->scriptedInput.steer = 0.15f * std::sin(static_cast<float>(step) * 0.05f);
        engine.Step(kStep);
        ++step;
        topKmh = std::max(topKmh, car->speedKmh());
        glm::vec3 p = car->transform().position();
        if (p.z > kRoadLength - 300 || std::fabs(p.x) > 6) {
            state.PauseTiming();
            car->transform().SetPositionAndRotation({0, p.y, 0}, engine::math::Identity());
            glm::vec3 v = car->body()->velocity();
            car->body()->SetVelocity({0, v.y, glm::length(glm::vec2(v.x, v.z))});
            car->body()->SetAngularVelocity(glm::vec3(0));
            state.ResumeTiming();
        }
    }
    state.counters["topKmh"] = topKmh;
    state.counters["groundedWheels"] = car->groundedWheelCount();
}
BENCHMARK(BM_CarDrivingOnRoad)
    ->Arg(kBoxRoad)
    ->Arg(kMeshRoad)
    ->ArgName("meshRoad")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
