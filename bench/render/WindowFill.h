// Frame time of a screen in a real window against an empty clear of the same window, measured
// in alternating rounds so that the load of the machine weighs on both alike. Shared by the
// home screen's and the level's benchmarks.
#pragma once

#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace benchfill {

using Clock = std::chrono::steady_clock;

/// Frames as the app runs them: input, the window's events pumped and the UI sized to the
/// screen before each frame, the UI laid over the scene. Without a window (null) only the input
/// and the UI's events run and nothing is drawn over the scene.
inline void RunLikeTheApp(engine::Engine& engine, engine::Window* window) {
    engine.AddHook(engine::FramePhase::BeginFrame, [window] {
        engine::Input::BeginFrame();
        if (window) {
            window->PumpEvents();
            engine::UiSystem::Instance()->SetScreenSize(
                {static_cast<float>(engine::Screen::width()),
                 static_cast<float>(engine::Screen::height())});
        }
        engine::EventSystem::Instance()->Process();
    });
    if (window)
        engine::Renderer::Instance()->AddOverlay([](engine::SpriteBatch& batch, glm::ivec2) {
            engine::UiSystem::Instance()->Fill(batch);
        });
}

/// A 1280x720 window without vertical sync: on the X display of DISPLAY (Xvfb here) when
/// there is one, else on SDL's offscreen driver. `where` says which.
inline std::unique_ptr<engine::Window> OpenWindow(std::string& where) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        where = std::string("X display ") + display;
    } else {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        where = "SDL offscreen driver (no DISPLAY)";
    }
    engine::WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.resizable = false;
    settings.vsync = false;
    return engine::Window::Create(settings);
}

/// One frame that only clears the window's colour and depth and shows it: the floor under
/// which no frame of the game can go.
inline void ClearFrame(engine::Window& window) {
    const engine::GL& gl = engine::GL::Api();
    const glm::ivec2 size = window.drawableSize();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, size.x, size.y);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.ClearDepthf(1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.SwapBuffers();
}

struct Figures {
    double clearMs = 0;  ///< median over the rounds
    double frameMs = 0;
    double ratio = 0;  ///< median of the rounds' frame / clear
    /// The same in CPU time of the whole process (the rasterizer's threads included): the
    /// work done, which other programs on the machine disturb less than the wall time.
    double clearCpuMs = 0;
    double frameCpuMs = 0;
    double cpuRatio = 0;
};

/// CPU time of every thread of the process so far, in milliseconds.
inline double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// `rounds` rounds of `frames` cleared frames, then `frames` frames of the screen (`frame`
/// draws and shows one).
inline Figures Measure(engine::Window& window, const std::function<void()>& frame, int rounds = 30,
                       int frames = 6) {
    std::vector<double> clears, screens, ratios, cpuClears, cpuScreens, cpuRatios;
    double cpu = 0;
    auto timed = [frames, &cpu](const std::function<void()>& f) {
        const auto start = Clock::now();
        const double cpuStart = ProcessCpuMs();
        for (int i = 0; i < frames; ++i) f();
        cpu = (ProcessCpuMs() - cpuStart) / frames;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    };
    for (int r = 0; r < rounds; ++r) {
        const double c = timed([&window] { ClearFrame(window); });
        const double cc = cpu;
        const double s = timed(frame);
        clears.push_back(c);
        screens.push_back(s);
        ratios.push_back(c > 0 ? s / c : 0);
        cpuClears.push_back(cc);
        cpuScreens.push_back(cpu);
        cpuRatios.push_back(cc > 0 ? cpu / cc : 0);
    }
    return {Median(clears),    Median(screens),    Median(ratios),
            Median(cpuClears), Median(cpuScreens), Median(cpuRatios)};
}

/// Puts the figures and the renderer's counts of the last frame on the benchmark's line.
inline void Report(benchmark::State& state, const Figures& f) {
    state.counters["frame_ms"] = f.frameMs;
    state.counters["clear_ms"] = f.clearMs;
    state.counters["x_clear_cpu"] = f.cpuRatio;
    state.counters["frame_cpu_ms"] = f.frameCpuMs;
    const engine::FrameStats& stats = engine::Renderer::Instance()->stats();
    state.counters["cameras"] = stats.cameras;
    state.counters["batches"] = stats.batches;
    state.counters["quads"] = stats.overlayQuads;
    state.counters["shadow_passes"] = stats.shadowPasses;
    state.counters["x_clear"] = f.ratio;
}

/// Writes the window's next frame to `dir`/`name` when KORVANE_BENCH_SHOTS names a folder:
/// the screens measured, to be looked at and compared between builds.
inline void Shot(const std::string& name) {
    const char* dir = std::getenv("KORVANE_BENCH_SHOTS");
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + name;
    if (!engine::Renderer::Instance()->CaptureScreenshot(path))
        std::fprintf(stderr, "bench: could not write %s\n", path.c_str());
}

}  // namespace benchfill
