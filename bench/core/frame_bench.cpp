// One frame of the engine with many components that have per-frame work.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

void BM_FrameOf10000Updates(benchmark::State& state) {
    engine::Engine engine;
    const int n = static_cast<int>(state.range(0));
    // Ten components per node, as a level's props carry several each.
    for (int i = 0; i < n / 10; ++i) {
        engine::Node* node = engine::Node::Create("prop");
        for (int k = 0; k < 10; ++k) node->AddComponent<Spinner>();
    }
    engine.Step(1.0 / 60.0);  // Start runs in the first frame
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOf10000Updates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
