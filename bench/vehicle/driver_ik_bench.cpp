// One driver's pose per frame, as every car runs it after its update: the steering wheel
// turned, both arms' two-bone IK and the head's follow, inside a car that moves and turns so
// every world transform is dirty each frame. Goal: at most 20 us a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "vehicle/look/CarLookBuilder.h"
#include "vehicle/rig/DriverRig.h"

namespace {

constexpr double kGoalUs = 20;
using Clock = std::chrono::steady_clock;

void BM_DriverPosePerFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::Node* car = engine::Node::Create("Car");
    vehicle::CarLookSettings look;
    vehicle::CarBodyParts parts = vehicle::BuildCarLook(*car, look);
    auto* rig = parts.driver ? parts.driver->GetComponent<vehicle::DriverRig>() : nullptr;
    if (!rig) {
        state.SkipWithError("no driver rig");
        return;
    }
    engine::Node* wheel = parts.wheels[vehicle::CarBodyParts::kFrontLeft];
    int frame = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const float t = static_cast<float>(frame) / 60.0f;
        car->transform().SetPositionAndRotation({t * 30.0f, 0, 0},
                                                engine::math::AngleAxis(t * 40.0f, {0, 1, 0}));
        wheel->transform().SetLocalRotation(
            engine::math::AngleAxis(30.0f * std::sin(t * 2.0f), {0, 1, 0}) *
            engine::math::AngleAxis(t * 900.0f, {1, 0, 0}));
        rig->Pose(rig->SteerDegrees(), 1.0f / 60);
        ++frame;
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      std::max(frame, 1);
    state.counters["goal_us"] = kGoalUs;
    state.counters["pose_us"] = us;
    state.SetLabel(us <= kGoalUs ? "within goal" : "over goal");
}
BENCHMARK(BM_DriverPosePerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
