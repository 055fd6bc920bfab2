// Opens the gallery in a real window (under Xvfb when it is installed, else on SDL's offscreen
// driver) and looks at the screenshot the game wrote: text and the 3D scene must be drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowRun.h"

namespace {

using engine::test::CountPixels;

TEST(GalleryWindowTest, TheScreenshotShowsTextAndALitShadowedScene) {
    engine::test::TempDir temp;
    std::string shot = temp.File("gallery.png");
    std::vector<std::string> game = {KORVANE_EXE,       "--scene",      "gallery",
                                     "--frames",        "90",           "--data-dir",
                                     temp.File("data"), "--screenshot", shot};
    engine::test::WindowRun window(game);
    engine::test::Subprocess run(window.program, window.args, window.env);
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.Wait(), 0) << run.output();

    auto image = engine::ImageFile::ReadPng(shot);
    ASSERT_TRUE(image) << "no screenshot written";
    ASSERT_EQ(image->width(), 1280);
    ASSERT_EQ(image->height(), 720);

    EXPECT_GT(engine::test::CountColours(*image), 1000u) << "a blank or flat frame";

    // The heading's white letters over the sky, and the Chinese line's yellow glyphs.
    EXPECT_GT(CountPixels(*image, 480, 12, 800, 58,
                          [](glm::ivec3 c) { return c.r > 235 && c.g > 235 && c.b > 235; }),
              300);
    EXPECT_GT(CountPixels(*image, 100, 100, 400, 145,
                          [](glm::ivec3 c) { return c.r > 200 && c.g > 150 && c.b < 120; }),
              300);
    // The red crate, lit: its faces differ in brightness.
    auto red = [](int lo, int hi) {
        return [lo, hi](glm::ivec3 c) { return c.r > lo && c.r <= hi && c.g < 80 && c.b < 80; };
    };
    EXPECT_GT(CountPixels(*image, 500, 200, 960, 520, red(100, 255)), 2000);
    EXPECT_GT(CountPixels(*image, 500, 200, 960, 520, red(200, 255)), 300) << "a lit face";
    EXPECT_GT(CountPixels(*image, 500, 200, 960, 520, red(100, 180)), 300) << "a face turned away";
    // Shadows on the grass: green, darker than the lit ground.
    EXPECT_GT(CountPixels(*image, 480, 250, 960, 560,
                          [](glm::ivec3 c) { return c.g > c.r && c.g > c.b && c.g < 110; }),
              500);
}

}  // namespace
