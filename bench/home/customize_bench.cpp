// The garage's customization shop. Goal: pressing PAINT, DECAL or WHEELS in the customize menu
// shows the editor in the next frame within 16 ms (the press and that frame, drawn in a window
// when there is a display: Xvfb with Mesa's software renderer here, else headless), beside a
// frame of the menu alone in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
constexpr double kGoalMs = 16;
const std::string kShop = "PopupGarage/CustomizeCar/";

struct Editor {
    const char* name;
    const char* button;  ///< in the menu
    const char* panel;   ///< the editor's node
};
constexpr Editor kEditors[] = {{"paint", "ButtonPaint", "CustomizePaint"},
                               {"decal", "ButtonDecal", "CustomizeDecal"},
                               {"wheels", "ButtonWheels", "CustomizeWheels"}};

/// The home scene with the garage's customize menu open, in a window when one opens.
struct Shop {
    std::string where;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Engine> engine;

    explicit Shop(bool windowed) {
        if (windowed) window = benchfill::OpenWindow(where);
        if (!window) where = "headless";
        engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
        engine::Input::Reset();
        game::ResetPlaySession();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        game::UserData::Load(false);
        engine = std::make_unique<engine::Engine>();
        engine::Window* w = window.get();
        benchfill::RunLikeTheApp(*engine, w);
        game::RegisterGameScenes(engine->scenes());
    }
    ~Shop() {
        if (engine) engine->Shutdown();
        engine.reset();
        game::UserData::ResetForTests();
        game::LoadingManager::ResetHandOff();
        engine::Prefs::Install(nullptr);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kFrame);
    }
    bool Click(const std::string& path) {
        std::string error;
        for (int i = 0; i < 1800 && !engine::UiTree::CanClickPath(path, error); ++i) Steps(1);
        if (!engine::UiTree::ClickPath(path, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            return false;
        }
        return true;
    }
    bool Open() {
        engine->scenes().LoadScene(game::kSceneHome);
        if (!Click("PopupHome/ButtonGarage")) return false;
        Steps(60);
        if (!Click("PopupGarage/ButtonCustomize")) return false;
        Steps(60);
        return true;
    }
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// range(0): index into kEditors; range(1): 1 with a window.
void BM_OpenEditor(benchmark::State& state) {
    const Editor& editor = kEditors[state.range(0)];
    Shop shop(state.range(1) != 0);
    if (!shop.Open()) {
        state.SkipWithError("the customize menu did not open");
        return;
    }
    const std::string menu = kShop + "CustomizeMenu/Panel/";
    const std::string back = kShop + editor.panel + "/ButtonBack";
    std::vector<double> ms, plain;
    for (auto _ : state) {
        // The menu takes presses again once the editor's way back has faded.
        std::string error;
        for (int i = 0; i < 600 && !engine::UiTree::CanClickPath(menu + editor.button, error); ++i)
            shop.Steps(1);
        // A frame of the menu alone, for comparison: what the opening adds is the difference.
        const auto before = std::chrono::steady_clock::now();
        shop.Steps(1);
        plain.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count());
        const auto start = std::chrono::steady_clock::now();
        if (!shop.Click(menu + editor.button)) {
            state.SkipWithError("the editor's button did not take a press");
            return;
        }
        shop.Steps(1);
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        ms.push_back(took);
        state.SetIterationTime(took / 1000);
        if (!shop.Click(back)) {
            state.SkipWithError("the editor did not close");
            return;
        }
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["menu_frame_ms"] = Median(plain);
    state.counters["worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["goal_ms"] = kGoalMs;
    state.SetLabel(std::string(editor.name) + ", " + shop.where);
}
BENCHMARK(BM_OpenEditor)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
