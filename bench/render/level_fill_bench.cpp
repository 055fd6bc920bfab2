// A level drawn in a window at 1280x720 (the first Stunt Track level past its intro, the car
// waiting at the start under the HUD), against an empty clear of the same window in the same
// run (alternating rounds; see WindowFill.h). Goal: the level's frame at most 6x the empty
// clear's. Run under Xvfb (DISPLAY=:N); without a display SDL's offscreen window is used.
// KORVANE_BENCH_SHOTS=DIR writes the measured screen to DIR/level.png.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/render/WindowFill.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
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

void BM_LevelFill(benchmark::State& state) {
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
    game::UserData::current->currentTrackSelected = static_cast<int>(state.range(0));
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
        if (!engine::UiTree::ClickPath(skip, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            state.SkipWithError("the level's intro did not come up");
        } else {
            for (int i = 0; i < 180; ++i) engine.Step(kFrame);  // the camera has dropped in
            benchfill::Shot("level.png");
            benchfill::Figures f;
            for (auto _ : state) {
                f = benchfill::Measure(*window, [&engine] { engine.Step(kFrame); });
                state.SetIterationTime(f.frameMs / 1000);
            }
            benchfill::Report(state, f);
            state.counters["goal_x"] = 6;
            state.SetLabel("track level " + std::to_string(state.range(0) + 1) + " on the " +
                           where);
            benchfill::Shot("level-end.png");  // after a fixed number of frames
        }
        engine.Shutdown();
    }
    game::UserData::ResetForTests();
    game::LoadingManager::ResetHandOff();
    engine::Prefs::Install(nullptr);
}
BENCHMARK(BM_LevelFill)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
