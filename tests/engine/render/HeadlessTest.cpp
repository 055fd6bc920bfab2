#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

using RenderHeadlessTest = HeadlessRenderTest;

TEST_F(RenderHeadlessTest, NoDisplayMeansNoWindowAndOneLogLine) {
    LogCapture log;
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // a video driver without GL
    auto window = Window::Create(WindowSettings{});
    // The variable is process-wide, so it is removed before the checks.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(window);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(renderer().hasContext());
}

TEST_F(RenderHeadlessTest, FramesRunOverlaysAndCapturesFailQuietly) {
    TempDir dir;
    LogCapture log;
    glm::ivec2 seen(0);
    int calls = 0;
    auto id = renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2 size) {
        seen = size;
        ++calls;
        // Zeroed vertices are enough, since the quad is counted by number and not by area.
        Vertex2D q[4] = {};
        batch.AddQuads(nullptr, q, 1);
    });
    MakeCamera()->Render();
    engine.Step(1.0 / 60);
    EXPECT_EQ(seen, glm::ivec2(1280, 720)) << "the headless screen";
    EXPECT_EQ(renderer().stats().overlayQuads, 1);
    EXPECT_FALSE(renderer().CaptureScreenshot(dir.File("shot.png")));
    EXPECT_FALSE(renderer().CaptureScreenshot(dir.File("shot.png")));

    RenderTexture rt(16, 16);
    EXPECT_FALSE(rt.Create());
    EXPECT_FALSE(rt.ReadPixels());
    EXPECT_FALSE(rt.SavePng(dir.File("rt.png")));
    // Five calls fail above, but the repeated screenshot may not add a second warning.
    EXPECT_LE(log.Count(LogLevel::Warning), 3) << "each kind of failure said once";

    renderer().RemoveOverlay(id);
    engine.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(renderer().stats().overlayQuads, 0);
}

TEST_F(RenderHeadlessTest, OverlaysRunByOrderThenByAddition) {
    std::string order;
    renderer().AddOverlay([&](SpriteBatch&, glm::ivec2) { order += "b"; }, 5);
    renderer().AddOverlay([&](SpriteBatch&, glm::ivec2) { order += "a"; }, -1);
    // Shares order 5 with "b" and was added later, so it runs after it; -1 puts "a" first.
    renderer().AddOverlay([&](SpriteBatch&, glm::ivec2) { order += "c"; }, 5);
    engine.Step(1.0 / 60);
    EXPECT_EQ(order, "abc");
}

TEST_F(RenderHeadlessTest, OverlaysNobodySeesAreNotRunButRemovalsStillApply) {
    renderer().fillOverlaysWithoutGpu = false;
    int kept = 0, removed = 0;
    renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2) {
        ++kept;
        Vertex2D q[4] = {};
        batch.AddQuads(nullptr, q, 1);
    });
    auto id = renderer().AddOverlay([&](SpriteBatch&, glm::ivec2) { ++removed; });
    renderer().fillOverlaysWithoutGpu = true;
    engine.Step(1.0 / 60);
    ASSERT_EQ(renderer().stats().overlayQuads, 1);

    renderer().fillOverlaysWithoutGpu = false;
    engine.Step(1.0 / 60);
    EXPECT_EQ(kept, 1) << "not run while nobody sees the frame";
    EXPECT_EQ(renderer().stats().overlayQuads, 0);
    EXPECT_EQ(renderer().overlayBatch().quadCount(), 0u) << "no quads left from before";
    renderer().RemoveOverlay(id);
    engine.Step(1.0 / 60);

    renderer().fillOverlaysWithoutGpu = true;
    engine.Step(1.0 / 60);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(removed, 1) << "removed while off, gone when back on";
}

}  // namespace
}  // namespace engine::test
