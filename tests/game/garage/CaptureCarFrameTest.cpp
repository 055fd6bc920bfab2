#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "tests/game/garage/GarageFixture.h"

namespace garagetest {
namespace {

namespace fs = std::filesystem;
using game::CaptureCarFrame;

/// The garage with the picture tool, drawn into a real GL ES context with no display (SDL's
/// offscreen driver); skipped where no context can be made.
class CaptureTest : public GarageFixture {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvane-capture-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        CaptureCarFrame::captureDir = dir.string();
        Open();
        if (!window) GTEST_SKIP() << "no OpenGL ES 3 context on this machine (offscreen driver)";
        tool = engine::FindFirstObjectOfType<CaptureCarFrame>(true);
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override { fs::remove_all(dir); }

    void OnEngineMade() override {
        engine::WindowSettings s;
        s.width = 320;
        s.height = 200;
        s.resizable = false;
        s.vsync = false;
        window = engine::Window::Create(s);
        if (window) engine::Renderer::Instance()->presentEachFrame = false;
    }

    /// A key pressed for one frame and released in the next, as the window's event pump
    /// delivers it: after the frame's input has been aged.
    void Press(engine::KeyCode key) {
        for (bool down : {true, false}) {
            engine::Input::BeginFrame();
            engine::Input::InjectKey(key, down);
            Run(kFrame);
        }
        engine::Input::BeginFrame();
    }

    /// The picture at `relative` under the folder: its size, and whether it has both
    /// transparent pixels and opaque ones.
    struct Picture {
        int width = 0, height = 0;
        bool anyClear = false, anyOpaque = false;
    };
    Picture Read(const std::string& relative) {
        Picture p;
        auto t = engine::ImageFile::ReadPng((dir / relative).string());
        if (!t) return p;
        p.width = t->width();
        p.height = t->height();
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) {
                int a = t->GetPixel(x, y).a;
                p.anyClear |= a == 0;
                p.anyOpaque |= a == 255;
            }
        return p;
    }

    fs::path dir;
    CaptureCarFrame* tool = nullptr;
    std::unique_ptr<engine::Window> window;  // goes before the engine
};

TEST_F(CaptureTest, CaptureWritesTheCarOnAClearBackgroundAtTheOutputSize) {
    ASSERT_TRUE(tool->Capture("cars/probe"));
    Picture p = Read("cars/probe.png");
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 200);
    EXPECT_TRUE(p.anyClear) << "the background is transparent";
    EXPECT_TRUE(p.anyOpaque) << "the car is in the picture";
    // The camera draws only when asked.
    EXPECT_FALSE(tool->camera->node()->activeSelf());
    // A second capture replaces the file.
    ASSERT_TRUE(tool->Capture("cars/probe"));
    EXPECT_EQ(Read("cars/probe.png").width, 320);
}

TEST_F(CaptureTest, SpacePhotographsEveryCarUnderItsEntryName) {
    const int count = static_cast<int>(garage()->listCarUIFrames.size());
    Press(engine::KeyCode::Space);
    Run(count * 0.2 + 0.5);
    int files = 0;
    for (const auto& f : fs::directory_iterator(dir / "cars")) files += f.is_regular_file();
    EXPECT_EQ(files, count);
    for (int i : {0, 4, count - 1}) {
        const std::string name = std::to_string(i) + "_" + entry(i)->node()->name() + ".png";
        Picture p = Read("cars/" + name);
        EXPECT_EQ(p.width, 320) << name;
        EXPECT_TRUE(p.anyOpaque) << name;
    }
    EXPECT_EQ(garage()->currentCarSelected.get(), entry(count - 1));
}

TEST_F(CaptureTest, APressedThreeTimesWritesThreeNumberedLevelPictures) {
    CaptureCarFrame* view =
        CaptureCarFrame::CreateViewCapture({0, 4, -12}, {0, 0.5f, 0}, 320, 180, "Track_", 1);
    view->outputDir = dir.string();
    tool->outputDir = (dir / "other").string();
    Run(kFrame);
    for (int i = 0; i < 3; ++i) Press(engine::KeyCode::A);
    for (int n = 1; n <= 3; ++n) {
        Picture p = Read("levels/Track_" + std::to_string(n) + ".png");
        EXPECT_EQ(p.width, 320) << n;
        EXPECT_EQ(p.height, 180) << n;
    }
    EXPECT_FALSE(fs::exists(dir / "levels/Track_4.png"));
    EXPECT_EQ(view->trackID, 4);
}

TEST(CaptureSizeTest, TextureSizeIsOneAndAHalfTimesRoundedDownToFour) {
    struct Case {
        int s, size;
    } cases[] = {{0, 0}, {4, 4}, {10, 12}, {100, 148}, {320, 480}, {333, 496}};
    for (const Case& c : cases) EXPECT_EQ(CaptureCarFrame::GetTextureSize(c.s), c.size) << c.s;
}

}  // namespace
}  // namespace garagetest
