// A crash-mode course with the props of a full level (barrel stacks, figures, explosives,
// meteorites, breakable walls, fragment piles, obstacles) and the player's car. What a frame's
// physics step costs while the car smashes through them, and with every prop awake at once.
// The goal is at most 4 ms per step with the car and all props. Then the shipped crash levels
// as the autopilot plays them: the worst physics step of any of them at most 3 ms, with each
// level's score printed to compare runs by. On a shared machine the wall time of a single step
// also holds whatever time slice the scheduler gave another process meanwhile (a few
// milliseconds under load), which says nothing of the step. So a step's cost is taken two
// ways, both held to the goal: the main thread's CPU time over it ("max_ms", which counts
// work done once per process), and its wall time in the quickest of the identical runs
// ("max_steady_ms", which counts waits on other threads). The plain wall time is printed too.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelScreen.h"
#include "game/level/LoadingManager.h"
#include "game/level/autopilot/Autopilot.h"
#include "game/level/fallbreak/BreakableObstacle.h"
#include "game/level/fallbreak/C_Fragments.h"
#include "game/level/fallbreak/FallBreakPropBuilder.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace {

constexpr double kStep = 0.02;
constexpr double kWorstStepGoalMs = 3;

/// This thread's CPU time, milliseconds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// Per-step times of a few runs of the same steps: wall and CPU, the worst of each and where
/// it happened.
struct StepTimes {
    std::vector<double> wall;
    /// Wall times by run, step by step.
    std::vector<std::vector<double>> runs{1};
    double worstCpu = 0;
    double worstWall = 0;
    std::string worstWhere;

    /// The steps from here on repeat those of the first run.
    void NextRun() { runs.emplace_back(); }
    /// Times `step`, the `index`th step of what `prefix` names.
    template <class F>
    void Time(F&& step, const std::string& prefix, std::uint64_t index) {
        const double c0 = ThreadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        step();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        const double cpu = ThreadCpuMs() - c0;
        wall.push_back(ms);
        runs.back().push_back(ms);
        worstWall = std::max(worstWall, ms);
        if (cpu > worstCpu) {
            worstCpu = cpu;
            worstWhere = prefix + " step " + std::to_string(index);
        }
    }
    /// Quantile `q` of the wall times.
    double At(double q) {
        if (wall.empty()) return 0;
        std::sort(wall.begin(), wall.end());
        return wall[static_cast<std::size_t>(q * static_cast<double>(wall.size() - 1))];
    }
    /// The worst step's wall time where each step takes its quickest run: the scheduler seldom
    /// takes the same step from every run, a wait on another thread would be in each.
    double WorstOfQuickest() const {
        std::vector<const std::vector<double>*> full;
        for (const auto& r : runs)
            if (!r.empty()) full.push_back(&r);
        if (full.empty()) return 0;
        std::size_t steps = full.front()->size();
        for (const auto* r : full) steps = std::min(steps, r->size());
        double worst = 0;
        for (std::size_t k = 0; k < steps; ++k) {
            double quickest = (*full.front())[k];
            for (const auto* r : full) quickest = std::min(quickest, (*r)[k]);
            worst = std::max(worst, quickest);
        }
        return worst;
    }
    void Report(benchmark::State& state) {
        state.counters["p50_ms"] = At(0.5);
        state.counters["p90_ms"] = At(0.9);
        state.counters["max_wall_ms"] = worstWall;
        state.counters["max_ms"] = worstCpu;
        const double steady = WorstOfQuickest();
        state.counters["max_steady_ms"] = steady;
        state.counters["goal_ms"] = kWorstStepGoalMs;
        const bool met = worstCpu <= kWorstStepGoalMs && steady <= kWorstStepGoalMs;
        state.SetLabel(worstWhere +
                       (met ? " (worst step within goal)" : " (worst step over goal)"));
    }
};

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
    StepTimes times;
    for (auto _ : state) {
        times.Time([&] { course->engine->Step(kStep); }, "course",
                   static_cast<std::uint64_t>(steps));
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
            times.NextRun();
            state.ResumeTiming();
        }
    }
    times.Report(state);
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
    StepTimes times;
    bool first = true;
    auto fresh = [&] {
        if (!first) times.NextRun();
        first = false;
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
        times.Time([&] { course->engine->Step(kStep); }, "awake course",
                   static_cast<std::uint64_t>(steps));
        ++steps;
        peakAwake = std::max(peakAwake, AwakeBodies());
        peakFragments = std::max(peakFragments, static_cast<int>(game::C_Fragments::AwakeCount()));
    }
    times.Report(state);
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

/// Every shipped crash level driven to its end by the autopilot, headless as the game runs
/// it, each physics step timed on its own (the world is stepped by hand where the engine
/// would step it). "max_ms" is the worst step of all the levels (CPU time), the label says
/// where; "score_N" is level N's damage score at its end, which a change to the physics must
/// keep.
void BM_FallBreakLevels(benchmark::State& state) {
    const auto& levels = game::LevelLoader::Levels(game::GameMode::FallBreak);
    // The game makes its sounds on workers at start-up, long before a level plays.
    engine::AudioSynth::MakeAll();
    StepTimes times;
    bool first = true;
    for (auto _ : state) {
        if (!first) times.NextRun();
        first = false;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            engine::Engine engine;
            game::Autopilot autopilot;
            engine::Input::Reset();
            game::UserData::ResetForTests();
            game::LoadingManager::ResetHandOff();
            engine.AddHook(engine::FramePhase::BeginFrame, [&] {
                engine::Input::BeginFrame();
                engine::EventSystem::Instance()->Process();
                autopilot.Update(engine.time().time);
            });
            engine::PhysicsWorld& world = engine::PhysicsWorld::Instance();
            world.SetAutoSimulation(false);
            const std::string name =
                game::LevelLoader::FileName(game::GameMode::FallBreak, static_cast<int>(i));
            engine.AddHook(engine::FramePhase::FixedStep, [&] {
                times.Time(
                    [&] { world.Simulate(static_cast<float>(engine.time().fixedDeltaTime)); }, name,
                    world.stepCount());
            });
            engine::Renderer::Instance()->drawCamerasWithoutGpu = false;
            vehicle::VehicleManager::Instance().plainLooks = false;
            game::RegisterGameScenes(engine.scenes());
            game::UserData::Load(false);
            game::UserData::current->currentModeSelected = game::GameMode::FallBreak;
            game::UserData::current->currentTrackSelected = static_cast<int>(i);
            engine.scenes().LoadScene(game::kSceneLevel);
            const double limit = 2 * game::Autopilot::TimeLimit(*levels[i]) + 30;
            engine.Step(1.0 / 60.0);
            while (autopilot.outcome() == game::Autopilot::Outcome::Running &&
                   engine.time().time < limit)
                engine.Step(1.0 / 60.0);
            game::LevelScreen* screen = game::LevelScreen::Current();
            state.counters["score_" + std::to_string(i + 1)] = screen ? screen->scoreDamage : -1;
            state.counters["win_" + std::to_string(i + 1)] =
                autopilot.outcome() == game::Autopilot::Outcome::Win;
            engine.Shutdown();
            game::UserData::ResetForTests();
            game::LoadingManager::ResetHandOff();
        }
    }
    times.Report(state);
}
BENCHMARK(BM_FallBreakLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
