// Opens the gallery in a real window (under Xvfb when it is installed, else on SDL's offscreen
// driver) and looks at the screenshot the game wrote: text and the 3D scene must be drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

/// Pixels matching `pick` in a box given from the top-left of the picture, as a person reads it.
int Count(const engine::Texture2D& image, int x0, int y0, int x1, int y1,
          const std::function<bool(glm::ivec3)>& pick) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            glm::u8vec4 p = image.GetPixel(x, y);
            n += pick(glm::ivec3(p.r, p.g, p.b));
        }
    return n;
}

TEST(GalleryWindowTest, TheScreenshotShowsTextAndALitShadowedScene) {
    engine::test::TempDir temp;
    std::string shot = temp.File("gallery.png");
    std::vector<std::string> game = {KORVANE_EXE,       "--scene",      "gallery",
                                     "--frames",        "90",           "--data-dir",
                                     temp.File("data"), "--screenshot", shot};
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    std::string program;
    std::vector<std::string> args;
    if (OnPath("xvfb-run")) {
        program = "xvfb-run";
        args = {"-a", "-s", "-screen 0 1280x720x24"};
        args.insert(args.end(), game.begin(), game.end());
    } else {
        program = game.front();
        args.assign(game.begin() + 1, game.end());
        env.push_back("SDL_VIDEODRIVER=offscreen");
    }
    engine::test::Subprocess run(program, args, env);
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.Wait(), 0) << run.output();

    auto image = engine::ImageFile::ReadPng(shot);
    ASSERT_TRUE(image) << "no screenshot written";
    ASSERT_EQ(image->width(), 1280);
    ASSERT_EQ(image->height(), 720);

    std::set<std::uint32_t> colours;
    for (int y = 0; y < 720; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            glm::u8vec4 p = image->GetPixel(x, y);
            colours.insert(p.r << 16 | p.g << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 1000u) << "a blank or flat frame";

    // The heading's white letters over the sky, and the Chinese line's yellow glyphs.
    EXPECT_GT(Count(*image, 480, 12, 800, 58,
                    [](glm::ivec3 c) { return c.r > 235 && c.g > 235 && c.b > 235; }),
              300);
    EXPECT_GT(Count(*image, 100, 100, 400, 145,
                    [](glm::ivec3 c) { return c.r > 200 && c.g > 150 && c.b < 120; }),
              300);
    // The red crate, lit: its faces differ in brightness.
    auto red = [](int lo, int hi) {
        return [lo, hi](glm::ivec3 c) { return c.r > lo && c.r <= hi && c.g < 80 && c.b < 80; };
    };
    EXPECT_GT(Count(*image, 500, 200, 960, 520, red(100, 255)), 2000);
    EXPECT_GT(Count(*image, 500, 200, 960, 520, red(200, 255)), 300) << "a lit face";
    EXPECT_GT(Count(*image, 500, 200, 960, 520, red(100, 180)), 300) << "a face turned away";
    // Shadows on the grass: green, darker than the lit ground.
    EXPECT_GT(Count(*image, 480, 250, 960, 560,
                    [](glm::ivec3 c) { return c.g > c.r && c.g > c.b && c.g < 110; }),
              500);
}

}  // namespace
