// A player's first minute in a real window (under Xvfb when it is installed, else on SDL's
// offscreen driver): the home screen, the mode chooser, the level list, the garage, Play, and
// the level loading; screenshots are taken on the way and looked at.
#include <gtest/gtest.h>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowRun.h"

namespace {

/// Whether the dump lists an active node at `path` on the canvas `canvas`.
bool ActiveInDump(const std::string& file, const std::string& canvas, const std::string& path) {
    std::ifstream in(file);
    auto doc = nlohmann::json::parse(in, nullptr, false);
    for (auto& n : doc)
        if (n.value("canvas", "") == canvas && n.value("path", "") == path)
            return n.value("active", false);
    return false;
}

TEST(HomeWindowTest, FromTheHomeScreenThroughTheGarageIntoALevel) {
    engine::test::TempDir temp;
    auto shot = [&](const char* name) { return temp.File(name); };
    const std::string script = temp.File("play.txt");
    {
        std::ofstream s(script);
        // Each step first waits for its button to take a press: on a loaded machine the
        // loading overlay may still cover the home screen, or the level, at the usual time.
        s << "2.9 wait 60 PopupHome/ButtonPlay\n"
          << "3.0 screenshot " << shot("home.png") << "\n"
          << "3.2 click PopupHome/ButtonPlay\n"
          << "4.5 wait 30 PopupListLevel/Track/ScrollMode/ModeTrack\n"
          << "4.6 screenshot " << shot("modes.png") << "\n"
          << "4.8 click PopupListLevel/Track/ScrollMode/ModeTrack\n"
          << "6.1 wait 30 PopupListLevel/Track/ScrollTrack/Viewport/Content/Track1\n"
          << "6.2 screenshot " << shot("list.png") << "\n"
          << "6.4 click PopupListLevel/Track/ScrollTrack/Viewport/Content/Track1\n"
          << "7.7 wait 30 PopupGarage/ButtonPlay\n"
          << "7.8 screenshot " << shot("garage.png") << "\n"
          << "7.9 dump-ui " << shot("garage.json") << "\n"
          << "8.0 click PopupGarage/ButtonPlay\n"
          << "11.9 wait 60 PopupIntro/ButtonSkip\n"
          << "12.0 screenshot " << shot("level.png") << "\n"
          << "12.1 dump-ui " << shot("level.json") << "\n"
          << "12.3 quit\n";
    }
    std::vector<std::string> game = {KORVANE_EXE, "--data-dir", temp.File("data"), "--script",
                                     script};
    engine::test::WindowRun window(game);
    engine::test::Subprocess run(window.program, window.args, window.env);
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.Wait(), 0) << "every click found its button:\n" << run.output();

    for (const char* name : {"home.png", "modes.png", "list.png", "garage.png", "level.png"}) {
        auto image = engine::ImageFile::ReadPng(shot(name));
        ASSERT_TRUE(image) << name;
        ASSERT_EQ(image->width(), 1280) << name;
        EXPECT_GT(engine::test::CountColours(*image), 400u) << name << " is blank or flat";
    }
    auto green = [](glm::ivec3 c) { return c.g > 150 && c.r < 110 && c.b < 140; };
    // The home screen's green Play button at the bottom right.
    auto home = engine::ImageFile::ReadPng(shot("home.png"));
    EXPECT_GT(engine::test::CountPixels(*home, 880, 410, 1220, 530, green), 20000);
    // The garage shows its Play (the garage came from a level entry), not Ready.
    EXPECT_TRUE(ActiveInDump(shot("garage.json"), "HomeCanvas", "PopupGarage/ButtonPlay"));
    EXPECT_FALSE(ActiveInDump(shot("garage.json"), "HomeCanvas", "PopupGarage/ButtonReady"));
    // The level is up: its intro overlay with the skip button, and no home screen left.
    std::ifstream level(shot("level.json"));
    const std::string dump((std::istreambuf_iterator<char>(level)), {});
    EXPECT_NE(dump.find("ButtonSkip"), std::string::npos);
    EXPECT_EQ(dump.find("PopupHome"), std::string::npos);
}

// With a window the first frame is shown as soon as the window is open, before the scene is
// made; it is reported once, and the frames the scene draws after it are not reported again.
TEST(HomeWindowTest, TheFirstFrameShownIsReportedOnce) {
    engine::test::TempDir temp;
    const std::string shot = temp.File("third.png");
    std::vector<std::string> game = {
        KORVANE_EXE,    "--data-dir", temp.File("data"),     "--frames", "3",
        "--screenshot", shot,         "--report-first-frame"};
    engine::test::WindowRun window(game);
    engine::test::Subprocess run(window.program, window.args, window.env);
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.Wait(), 0) << run.output();
    const std::string out = run.output();
    const auto first = out.find("first-frame\n");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("first-frame\n", first + 1), std::string::npos) << "reported twice:\n"
                                                                       << out;
    // The frames after it are the scene's own: the loading overlay with its title, not the
    // plain backdrop colour.
    auto image = engine::ImageFile::ReadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(engine::test::CountColours(*image), 400u) << "the third frame is flat";
}

}  // namespace
