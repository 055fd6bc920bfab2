// A level with its living world (the sea with waves, distortion and foam, a wind farm) drawn
// at high quality in a window at 1280x720, against the same level with the sea, its foam
// capture and the turbines switched off (the plain ground drawn instead), in alternating
// rounds of the same run. Goal: with the world the frame rate is at least 80% of without.
// Run under Xvfb (DISPLAY=:N). KORVANE_BENCH_SHOTS=DIR writes DIR/world-on.png and
// world-off.png.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/render/WindowFill.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"
#include "game/level/LoadingManager.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PlaySession.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// Track level 6: a sea under the course and a wind farm standing in it.
constexpr int kLevel = 5;

/// The world's parts in the level's scene, to switch on and off.
struct World {
    std::vector<engine::Node*> parts;  // the sea (with its capture) and the wind farm
    engine::MeshRenderer* ground = nullptr;

    void Find(const engine::Scene& scene) {
        for (const auto& root : scene.roots()) {
            if (root->name() == "FoamCapture") parts.push_back(root.get());
            if (engine::Node* sea = root->FindDeep("Ocean")) parts.push_back(sea);
            if (engine::Node* farm = root->FindDeep("WindFarm")) parts.push_back(farm);
            if (engine::Node* g = root->FindDeep("Ground"))
                ground = g->GetComponent<engine::MeshRenderer>();
        }
    }
    void Show(bool on) {
        // The foam capture goes off and on by itself with the turbines' foam rings.
        for (engine::Node* n : parts)
            if (n->name() != "FoamCapture") n->SetActive(on);
        if (ground) ground->SetEnabled(!on);
    }
};

void BM_WorldFill(benchmark::State& state) {
    std::string where;
    auto window = benchfill::OpenWindow(where);
    if (!window) {
        state.SkipWithError("no GL ES 3 window");
        return;
    }
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    game::ResetPlaySession();
    game::UserData::ResetForTests();
    game::LoadingManager::ResetHandOff();
    game::UserData::Load(false);
    game::UserData::current->currentModeSelected = game::GameMode::Track;
    game::UserData::current->currentTrackSelected = kLevel;
    game::UserData::current->graphicQuality = 1;  // high
    {
        engine::Engine engine;
        engine::Window* w = window.get();
        benchfill::RunLikeTheApp(engine, w);
        game::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene(game::kSceneLevel);
        std::string error;
        const std::string skip = "PopupIntro/ButtonSkip";
        for (int i = 0; i < 1800 && !engine::UiTree::CanClickPath(skip, error); ++i)
            engine.Step(kFrame);
        World world;
        if (engine::Scene* scene = engine.scenes().activeScene()) world.Find(*scene);
        if (!engine::UiTree::ClickPath(skip, error) || world.parts.size() < 3) {
            std::fprintf(stderr, "bench: %s (%zu world parts)\n", error.c_str(),
                         world.parts.size());
            state.SkipWithError("the level or its world did not come up");
        } else {
            for (int i = 0; i < 180; ++i) engine.Step(kFrame);
            benchfill::Shot("world-on.png");
            auto timed = [&](bool on, int frames) {
                world.Show(on);
                engine.Step(kFrame);  // the switch settles (the foam capture wakes)
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < frames; ++i) engine.Step(kFrame);
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                 start)
                           .count() /
                       frames;
            };
            std::vector<double> with, without, ratios;
            for (auto _ : state) {
                for (int r = 0; r < 20; ++r) {
                    const double a = timed(true, 6);
                    const double b = timed(false, 6);
                    with.push_back(a);
                    without.push_back(b);
                    ratios.push_back(a > 0 ? b / a : 0);
                }
                state.SetIterationTime(benchfill::Median(with) / 1000);
            }
            benchfill::Shot("world-off.png");
            world.Show(true);
            const double fpsShare = benchfill::Median(ratios);
            state.counters["world_ms"] = benchfill::Median(with);
            state.counters["plain_ms"] = benchfill::Median(without);
            state.counters["fps_share"] = fpsShare;
            state.counters["goal_share"] = 0.8;
            state.counters["quality"] = engine::QualitySettings::GetQualityLevel();
            std::printf(
                "world fill: with the world %.2f ms a frame, without %.2f ms: %.0f%% of "
                "the frame rate (goal: at least 80%%) %s\n",
                benchfill::Median(with), benchfill::Median(without), fpsShare * 100,
                fpsShare >= 0.8 ? "met" : "MISSED");
            state.SetLabel("track level " + std::to_string(kLevel + 1) + " on the " + where);
        }
        engine.Shutdown();
    }
    game::UserData::ResetForTests();
    game::LoadingManager::ResetHandOff();
    engine::Prefs::Install(nullptr);
}
BENCHMARK(BM_WorldFill)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
