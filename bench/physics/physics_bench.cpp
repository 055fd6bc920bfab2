// One physics step of a car on four ray-cast wheels beside 500 boxes falling onto the ground
// and coming to rest: through the engine's physics layer, and with Bullet alone on the same
// world. The layer's step includes syncing node poses in and out and delivering callbacks.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kBoxes = 500;
constexpr float kBoxSize = 0.5f;
constexpr float kCarMass = 1500.0f;
const glm::vec3 kCarSize{2.0f, 1.4f, 4.4f};
const glm::vec3 kCarStart{50.0f, 1.2f, -80.0f};
// Wheel ray origins under the car's corners, in the car's frame; each ray reaches 0.8 m.
const glm::vec3 kWheels[4] = {
    {0.9f, -0.75f, 1.8f}, {-0.9f, -0.75f, 1.8f}, {0.9f, -0.75f, -1.8f}, {-0.9f, -0.75f, -1.8f}};
constexpr float kWheelReach = 0.8f;
constexpr float kSpring = 18000.0f;  // N/m per wheel: 0.2 m sag under the car's weight
constexpr float kDamper = 1500.0f;
constexpr float kDrive = 3000.0f;     // N forwards
constexpr float kNoSpinLimit = 1e9f;  // rad/s

// How the boxes start: in five staggered layers over a 10 x 10 grid, so they tumble onto each
// other and end in heaps that keep each other awake; or spread 1.5 m apart over a 25 x 20 grid,
// so each comes to rest on the ground alone and falls asleep.
enum class Drop { Heaps, Spread };
Drop g_drop = Drop::Heaps;

glm::vec3 BoxStart(int i) {
    if (g_drop == Drop::Spread) {
        float x = (i % 25) * 1.5f - 18.0f;
        float z = (i / 25) * 1.5f - 15.0f;
        return {x, 1.0f + (i % 7) * 0.4f, z};
    }
    int layer = i / 100;
    int k = i % 100;
    float x = (k % 10) * 1.1f - 5.0f + layer * 0.23f;
    float z = (k / 10) * 1.1f - 5.0f + layer * 0.17f;
    return {x, 1.0f + layer * 1.3f, z};
}

// The same ground, box and car numbers the layer gives Bullet, so both worlds match: damping
// for angular drag 0.05 at 0.02 s steps, friction combining to 0.6, and the sweep thresholds.
btScalar Damping(float drag) {
    double step = kStep;
    return static_cast<btScalar>(1.0 -
                                 std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step));
}
const btScalar kFriction = std::sqrt(0.6f);

// ---------------------------------------------------------------- through the layer

class CarOnRays : public engine::Component {
public:
    void FixedUpdate() override {
        engine::RigidBody* rb = node()->GetComponent<engine::RigidBody>();
        engine::Transform& t = transform();
        glm::vec3 up = t.up();
        for (const glm::vec3& w : kWheels) {
            glm::vec3 origin = t.TransformPoint(w);
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(origin, -up, hit, kWheelReach)) continue;
            float compression = kWheelReach - hit.distance;
            float speed = glm::dot(rb->GetPointVelocity(origin), up);
            rb->AddForceAtPosition(up * (kSpring * compression - kDamper * speed), origin);
        }
        rb->AddForce(t.forward() * kDrive);
    }
};

struct LayerScene {
    engine::Engine engine;
    LayerScene() {
        engine::Node* ground = engine::Node::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};
        for (int i = 0; i < kBoxes; ++i) {
            engine::Node* n = engine::Node::Create("box");
            n->transform().SetPosition(BoxStart(i));
            n->AddComponent<engine::BoxCollider>()->size = glm::vec3(kBoxSize);
            // Bullet has no spin limit; without one here both worlds move alike (the check
            // still runs each step).
            n->AddComponent<engine::RigidBody>()->maxAngularVelocity = kNoSpinLimit;
        }
        engine::Node* car = engine::Node::Create("car");
        car->transform().SetPosition(kCarStart);
        car->AddComponent<engine::BoxCollider>()->size = kCarSize;
        car->AddComponentWith<engine::RigidBody>([](engine::RigidBody& r) {
            r.mass = kCarMass;
            r.maxAngularVelocity = kNoSpinLimit;
        });
        car->AddComponent<CarOnRays>();
        engine.Step(0);  // Start of the car's controller
    }
    void Step() { engine.Step(kStep); }
};

// ---------------------------------------------------------------- Bullet alone

struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* car = nullptr;

    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, float thickness) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = kFriction;
        info.m_linearDamping = 0;
        info.m_angularDamping = mass > 0 ? Damping(0.05f) : 0;
        auto body = std::make_unique<btRigidBody>(info);
        if (mass > 0) {
            body->setCcdMotionThreshold(thickness * 0.5f);
            body->setCcdSweptSphereRadius(thickness * 0.45f);
        }
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
        Add(shapes.back().get(), 0, btVector3(0, -0.5f, 0), 1);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1) * (kBoxSize * 0.5f)));
        btCollisionShape* box = shapes.back().get();
        for (int i = 0; i < kBoxes; ++i) {
            glm::vec3 p = BoxStart(i);
            Add(box, 1.0f, btVector3(p.x, p.y, p.z), kBoxSize);
        }
        shapes.push_back(
            std::make_unique<btBoxShape>(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f));
        car = Add(shapes.back().get(), kCarMass, btVector3(kCarStart.x, kCarStart.y, kCarStart.z),
                  kCarSize.y);
    }

    void Step() {
        const btTransform& t = car->getWorldTransform();
        btVector3 up = t.getBasis().getColumn(1);
        for (const glm::vec3& w : kWheels) {
            btVector3 origin = t * btVector3(w.x, w.y, w.z);
            btVector3 to = origin - up * kWheelReach;
            btCollisionWorld::ClosestRayResultCallback hit(origin, to);
            world.rayTest(origin, to, hit);
            if (!hit.hasHit()) continue;
            float compression = kWheelReach - kWheelReach * hit.m_closestHitFraction;
            btVector3 rel = origin - t.getOrigin();
            float speed = car->getVelocityInLocalPoint(rel).dot(up);
            car->applyForce(up * (kSpring * compression - kDamper * speed), rel);
            car->activate(true);
        }
        car->applyCentralForce(t.getBasis().getColumn(2) * kDrive);
        world.stepSimulation(kStep, 1, kStep);
    }
};

// A whole run from the drop (300 steps, 6 s), per step; or steps of the scene settled after it.
template <class Scene>
void RunScene(benchmark::State& state) {
    const int steps = 300;
    const bool settled = state.range(0) == 1;
    g_drop = state.range(1) == 1 ? Drop::Spread : Drop::Heaps;
    std::unique_ptr<Scene> scene;
    if (settled) {
        scene = std::make_unique<Scene>();
        for (int i = 0; i < steps; ++i) scene->Step();
        for (auto _ : state) scene->Step();
        state.SetItemsProcessed(state.iterations());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i) scene->Step();
    }
    state.SetItemsProcessed(state.iterations() * steps);
}

void BM_LayerStep(benchmark::State& state) {
    RunScene<LayerScene>(state);
}
void BM_RawBulletStep(benchmark::State& state) {
    RunScene<RawScene>(state);
}
// Both worlds in lock-step, each step timed on its own, the whole run repeated: the two
// worlds do the same work at each step (the boxes move bit for bit alike), so the fastest of
// the repeats of a step is that step's cost with the noise of a busy machine taken out.
// Reports milliseconds per step for each and their ratio over the run.
void BM_LayerOverRaw(benchmark::State& state) {
    const int steps = 300;
    const int repeats = static_cast<int>(state.range(0));
    g_drop = state.range(1) == 1 ? Drop::Spread : Drop::Heaps;
    using Clock = std::chrono::steady_clock;
    std::vector<double> layerBest(steps, 1e30), rawBest(steps, 1e30);
    for (auto _ : state) {
        for (int r = 0; r < repeats; ++r) {
            auto layer = std::make_unique<LayerScene>();
            auto raw = std::make_unique<RawScene>();
            for (int i = 0; i < steps; ++i) {
                // Alternate which goes first, so neither always finds the caches warm.
                for (int k = 0; k < 2; ++k) {
                    bool layerTurn = (k == 0) == (i % 2 == 0);
                    auto t0 = Clock::now();
                    if (layerTurn)
                        layer->Step();
                    else
                        raw->Step();
                    double dt =
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    double& best = layerTurn ? layerBest[i] : rawBest[i];
                    best = std::min(best, dt);
                }
            }
        }
    }
    double layerSum = 0, rawSum = 0, layerLate = 0, rawLate = 0;
    for (int i = 0; i < steps; ++i) {
        layerSum += layerBest[i];
        rawSum += rawBest[i];
        if (i >= steps - 100) {
            layerLate += layerBest[i];
            rawLate += rawBest[i];
        }
    }
    state.counters["layer_ms"] = layerSum / steps;
    state.counters["raw_ms"] = rawSum / steps;
    state.counters["ratio"] = layerSum / rawSum;
    // The last 100 steps: the boxes lie in heaps, most contacts resting.
    state.counters["ratio_resting"] = layerLate / rawLate;
}
BENCHMARK(BM_LayerOverRaw)
    ->Args({5, 0})
    ->Args({5, 1})
    ->ArgNames({"repeats", "spread"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// items_per_second is steps per second: the two rows compare directly.
// Arg 0: the whole run (0) or settled steps (1); arg 1: heaps (0) or spread (1).
BENCHMARK(BM_RawBulletStep)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"settled", "spread"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_LayerStep)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"settled", "spread"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
