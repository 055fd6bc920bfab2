// A crash-mode course with the props of a full level (barrel stacks, figures, explosives,
// meteorites, breakable walls, fragment piles, obstacles) and the player's car. What a frame's
// physics step costs while the car smashes through them, and with every prop awake at once.
// The goal is at most 4 ms per step with the car and all props.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "game/level/fallbreak/BreakableObstacle.h"
#include "game/level/fallbreak/C_Fragments.h"
#include "game/level/fallbreak/FallBreakPropBuilder.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace {

constexpr double kStep = 0.02;

/// The props of a long crash level, in the car's path along +Z.
nlohmann::json CourseProps() {
    return nlohmann::json::parse(R"([
        {"type": "fragments", "shape": "wall", "count": [6, 5, 1], "position": [0, 0, 30]},
        {"type": "figure", "count": 3, "position": [0, 0, 50]},
        {"type": "obstacle", "position": [-1.5, 0, 65]},
        {"type": "obstacle", "position": [1.5, 0, 70]},
        {"type": "breakable", "pieces": [4, 3, 1], "position": [0, 0, 85]},
        {"type": "fragments", "shape": "pyramid", "count": [4, 4, 4], "position": [0, 0, 100]},
        {"type": "explosive", "position": [2, 0, 115]},
        {"type": "fragments", "shape": "grid", "count": [4, 3, 2], "pieceSize": [0.8, 0.8, 0.8],
         "position": [4, 0, 118]},
        {"type": "meteorites", "position": [0, 0, 125]},
        {"type": "figure", "count": 3, "position": [0, 0, 140]},
        {"type": "breakable", "pieces": [4, 3, 1], "position": [0, 0, 155]},
        {"type": "fragments", "shape": "wall", "count": [6, 5, 1], "position": [0, 0, 170]},
        {"type": "obstacle", "position": [0, 0, 185]},
        {"type": "breakable", "pieces": [4, 3, 1], "position": [0, 0, 200]},
        {"type": "fragments", "shape": "pyramid", "count": [4, 4, 4], "position": [0, 0, 215]},
        {"type": "obstacle", "position": [-2, 0, 225]},
        {"type": "barrelStack", "rows": 3, "position": [-1, 0, 240]},
        {"type": "barrelStack", "rows": 3, "position": [1.5, 0, 246]}
    ])");
}

/// One course with its car; the engine is its own, made fresh for each run.
struct Course {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    vehicle::CarController* car = nullptr;
    std::vector<engine::RigidBody*> bodies;

    Course() {
        engine::Log::SetEnabled(false);  // as the game runs: the barrels' log lines are off
        engine::Node* ground = engine::Node::Create("Ground");
        auto plane = engine::MeshBuilder::Plane(600, 600, 6, 6);
        ground->transform().SetPosition({0, 0, 150});
        ground->AddComponentWith<engine::MeshCollider>(
            [&](engine::MeshCollider& m) { m.SetMesh(plane); });
        // Crash barriers along the course keep the car among the props.
        for (float x : {-7.0f, 7.0f}) {
            engine::Node* wall = engine::Node::Create("Barrier");
            wall->transform().SetPosition({x, 1, 150});
            wall->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
                b.size = {1, 2, 320};
            });
        }
        for (const auto& prop : CourseProps()) game::BuildFallBreakProp(prop, nullptr);
        vehicle::VehicleManager& cars = vehicle::VehicleManager::Instance();
        cars.plainLooks = true;
        car = cars.SpawnPlayerVehicle(1, {0, 0.05f, 0}, engine::math::Identity());
        // Tagged as the level tags the player's car: "Player" on the hull, a "Vehicle" sensor.
        car->node()->SetTag("Player");
        if (auto* hull = car->node()->GetComponent<engine::MeshCollider>(); hull && hull->mesh()) {
            engine::Node* sensor = engine::Node::Create("VehicleSensor", car->node());
            sensor->SetTag("Vehicle");
            sensor->SetLayer(car->node()->layer());
            sensor->transform().SetLocalPosition(hull->mesh()->bounds().center);
            sensor->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
                c.size = hull->mesh()->bounds().size() + glm::vec3(0.1f);
                c.isTrigger = true;
            });
        }
        car->readPlayerInput = false;
        engine->Step(kStep);
    }
    void Launch(float kmh) {
        float v = kmh / 3.6f;
        car->scriptedInput.throttle = 1;
        car->body()->SetVelocity({0, 0, v});
        for (auto& w : car->wheels) w.spin = v / w.radius;
    }
    /// Breaks every wall and makes every body move, as the busiest moment of a run would.
    void WakeEverything() {
        if (bodies.empty()) {
            for (const auto& root : engine->scenes().activeScene()->roots())
                for (auto* b : root->GetComponentsInChildren<engine::RigidBody>(true))
                    bodies.push_back(b);
        }
        for (auto* b : bodies) {
            if (!b->isActiveAndEnabled()) continue;
            if (b->isKinematic) b->SetIsKinematic(false);
            b->WakeUp();
        }
    }
};

int AwakeBodies() {
    return engine::PhysicsWorld::Instance().awakeBodyCount();
}

/// The car at 90 km/h through the whole course, again and again (relaunched whenever a prop
/// stops it); each iteration is one frame step, so the figure includes the ones where it
/// meets the props.
void BM_CrashRun(benchmark::State& state) {
    auto course = std::make_unique<Course>();
    course->Launch(90);
    int steps = 0, peakAwake = 0, peakFragments = 0;
    float reached = 0;
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        course->engine->Step(kStep);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        peakAwake = std::max(peakAwake, AwakeBodies());
        peakFragments = std::max(peakFragments, static_cast<int>(game::C_Fragments::AwakeCount()));
        reached = std::max(reached, course->car->transform().position().z);
        // A crash course runs downhill: a car stopped by a wall is soon rolling fast again.
        if (course->car->speedKmh() < 20) course->Launch(90);
        if (++steps >= 900) {
            state.PauseTiming();
            course.reset();
            course = std::make_unique<Course>();
            course->Launch(90);
            steps = 0;
            state.ResumeTiming();
        }
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) {
        return times.empty() ? 0 : times[static_cast<std::size_t>(q * (times.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = at(1.0);
    state.counters["peakAwakeBodies"] = peakAwake;
    state.counters["peakAwakeFragments"] = peakFragments;
    state.counters["carReachedZ"] = reached;
}
BENCHMARK(BM_CrashRun)->Iterations(2700)->Unit(benchmark::kMillisecond);

/// Every prop awake at once (walls broken, figures limp, piles loose), woken again before
/// every step, over the first second after that moment; the fragment budget keeps what it
/// keeps. A fresh course every 50 steps.
void BM_StepAllPropsAwake(benchmark::State& state) {
    const std::size_t budget = game::C_Fragments::maxAwake;
    game::C_Fragments::maxAwake = static_cast<std::size_t>(state.range(0));
    std::unique_ptr<Course> course;
    int steps = 0, peakAwake = 0, peakFragments = 0, peakBodies = 0;
    auto fresh = [&] {
        course.reset();
        course = std::make_unique<Course>();
        // Break the walls: what the car would do at speed.
        for (const auto& root : course->engine->scenes().activeScene()->roots()) {
            for (auto* wall : root->GetComponentsInChildren<game::BreakableObstacle>()) {
                if (engine::Node* pieces = wall->pieceContainer.get()) pieces->SetActive(true);
                wall->node()->SetActive(false);
            }
        }
        course->Launch(90);
        peakBodies = std::max(peakBodies, engine::PhysicsWorld::Instance().rigidBodyCount());
        steps = 0;
    };
    fresh();
    for (auto _ : state) {
        state.PauseTiming();
        if (steps == 50) fresh();
        course->WakeEverything();
        state.ResumeTiming();
        course->engine->Step(kStep);
        ++steps;
        peakAwake = std::max(peakAwake, AwakeBodies());
        peakFragments = std::max(peakFragments, static_cast<int>(game::C_Fragments::AwakeCount()));
    }
    state.counters["bodies"] = peakBodies;
    state.counters["peakAwakeBodies"] = peakAwake;
    state.counters["peakAwakeFragments"] = peakFragments;
    game::C_Fragments::maxAwake = budget;
}
// The game's budget of awake fragments, and none, to show what it saves.
BENCHMARK(BM_StepAllPropsAwake)
    ->Arg(100)
    ->Arg(100000)
    ->ArgName("maxAwake")
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
