#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1e6f;

// One frame of an otherwise empty engine: what the frame costs without tweens.
void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine engine;
    for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_EmptyFrame);

// One frame with N running float tweens, each writing its own value.
void BM_FloatTweens(benchmark::State& state) {
    engine::Engine engine;
    std::vector<float> values(static_cast<std::size_t>(state.range(0)));
    for (float& v : values)
        engine::Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.f, kDuration);
    engine.Step(kFrame);  // every tween past its first update
    for (auto _ : state) engine.Step(kFrame);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with node moves: a transform write per tween.
void BM_NodeMoves(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i)
        engine::DOMove(engine::Node::Create("n"), {1, 2, 3}, kDuration);
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NodeMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A looping sequence of four tweens and a callback per entry.
void BM_Sequences(benchmark::State& state) {
    engine::Engine engine;
    std::vector<float> values(static_cast<std::size_t>(state.range(0)));
    int calls = 0;
    for (float& v : values) {
        auto s = engine::Tweens::Sequence();
        for (int k = 0; k < 4; ++k)
            s.Append(engine::Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; },
                                               static_cast<float>(k), 0.5f));
        s.AppendCallback([&calls] { ++calls; }).SetLoops(-1);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
