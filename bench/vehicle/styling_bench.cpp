// Applying a customized look to a car already built, as the garage's editors and the level do:
// the paint and decal overrides on every paint slot, other rims and tyres, and the lift. The
// decal masks and wheel models are made once and shared, so they are made before the timing.
// Goal: a whole look at most 0.2 ms. Making one decal's mask, once per run on first use: at
// most 8 ms, half a frame, so opening the decal editor does not stall. Making a rim and tyre
// style's models, once per wheel size on first wear: at most 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"
#include "vehicle/look/CarStyling.h"
#include "vehicle/look/DecalPatterns.h"
#include "vehicle/look/WheelStyles.h"

namespace {

constexpr double kGoalMs = 0.2;
constexpr double kMaskGoalMs = 8;
constexpr double kWheelGoalMs = 2;
using Clock = std::chrono::steady_clock;

struct Look {
    glm::vec4 paint, decalColour;
    int decal, rim, tyre;
    float lift;
};

void Apply(engine::Node& car, const Look& look) {
    vehicle::CarStyling::SetPaint(car, look.paint, look.decal, look.decalColour);
    vehicle::CarStyling::SetWheels(car, look.rim, look.tyre);
    vehicle::CarStyling::SetLift(car, look.lift);
}

void BM_ApplyLookToABuiltCar(benchmark::State& state) {
    engine::Engine engine;
    vehicle::VehicleManager& cars = vehicle::VehicleManager::Instance();
    cars.plainLooks = false;
    engine::Node* stand = engine::Node::Create("Stand");
    vehicle::CarController* car = cars.BuildDisplayCar(static_cast<int>(state.range(0)), stand);
    if (!car) {
        state.SkipWithError("no car");
        return;
    }
    engine::Node& root = *car->node();
    const Look looks[] = {{{0.1f, 0.3f, 0.9f, 1}, {1, 1, 1, 1}, 2, 5, 3, 0.06f},
                          {{0.9f, 0.8f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}, 3, 1, 2, 0.0f}};
    for (const Look& l : looks) Apply(root, l);  // masks and models made once

    int i = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        Apply(root, looks[i % 2]);
        ++i;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / std::max(i, 1);
    state.counters["goal_ms"] = kGoalMs;
    state.counters["look_ms"] = ms;
    state.counters["paintSlots"] =
        static_cast<double>(vehicle::CarStyling::PaintSlots(root).size());
    state.SetLabel(ms <= kGoalMs ? "within goal" : "over goal");
}
BENCHMARK(BM_ApplyLookToABuiltCar)->Arg(0)->Arg(5)->ArgName("car")->Unit(benchmark::kMicrosecond);

void BM_MakeADecalMask(benchmark::State& state) {
    const int decal = static_cast<int>(state.range(0));
    int made = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vehicle::DecalPatterns::Make(decal));
        ++made;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / std::max(made, 1);
    state.counters["goal_ms"] = kMaskGoalMs;
    state.counters["mask_ms"] = ms;
    state.SetLabel(ms <= kMaskGoalMs ? "within goal" : "over goal");
}
BENCHMARK(BM_MakeADecalMask)
    ->DenseRange(0, vehicle::DecalPatterns::kCount - 1)
    ->ArgName("decal")
    ->Unit(benchmark::kMillisecond);

void BM_MakeAWheelStyle(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    int made = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vehicle::WheelStyles::Rim(style % vehicle::WheelStyles::kRimCount, 0.2f, 0.24f));
        benchmark::DoNotOptimize(
            vehicle::WheelStyles::Tyre(style % vehicle::WheelStyles::kTyreCount, 0.33f, 0.24f));
        ++made;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / std::max(made, 1);
    state.counters["goal_ms"] = kWheelGoalMs;
    state.counters["wheel_ms"] = ms;
    state.SetLabel(ms <= kWheelGoalMs ? "within goal" : "over goal");
}
BENCHMARK(BM_MakeAWheelStyle)
    ->DenseRange(0, vehicle::WheelStyles::kRimCount - 1)
    ->ArgName("style")
    ->Unit(benchmark::kMillisecond);

}  // namespace
