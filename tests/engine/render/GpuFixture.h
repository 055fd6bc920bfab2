#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/Light.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {

/// A real GL ES context with no display (SDL's offscreen driver on Mesa), a small window and
/// a renderer that does not swap, so frames can be read back. Skips where no context exists.
class GpuRenderTest : public HeadlessRenderTest {
protected:
    static constexpr int kSize = 256;

    void SetUp() override {
        HeadlessRenderTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings s;
        s.width = s.height = kSize;
        s.resizable = false;
        s.vsync = false;
        window = Window::Create(s);
        if (!window) GTEST_SKIP() << "no OpenGL ES 3 context on this machine (offscreen driver)";
        renderer().presentEachFrame = false;
    }

    /// Draws the current scene and returns it (top row first, as Texture2D keeps pixels).
    std::shared_ptr<Texture2D> Frame() {
        engine.Step(1.0 / 60);
        return renderer().CaptureFrame();
    }
    /// The pixel at a screen point (bottom-left origin).
    static glm::ivec4 At(const Texture2D& t, glm::vec2 screen) {
        int x = static_cast<int>(screen.x), y = t.height() - 1 - static_cast<int>(screen.y);
        return glm::ivec4(t.GetPixel(x, y));
    }
    static int Brightness(const glm::ivec4& c) { return c.r + c.g + c.b; }

    Light* MakeSun(glm::vec3 euler) {
        Node* n = Node::Create("Sun");
        n->transform().SetRotation(math::Euler(euler));
        return n->AddComponent<Light>();
    }

    std::unique_ptr<Window> window;  // goes before the engine; GPU handles then lapse unused
};

}  // namespace engine::test
