#include <gtest/gtest.h>

#include "app/WindowConfig.h"
#include "tests/support/SettingsSummary.h"
#include "tests/support/TempDir.h"

namespace {

using services::test::Summary;

TEST(WindowConfigTest, TakesWhatIsValidAndKeepsDefaultsForTheRest) {
    struct Case {
        const char* json;
        int width, height, rate;
        bool fullscreen, vsync;
        const char* problems;
    };
    const Case cases[] = {
        {R"({"width": 1920, "height": 1080, "fullscreen": true, "vsync": false,
             "targetFrameRate": 144})",
         1920, 1080, 144, true, false, ""},
        {"{}", 1280, 720, 60, false, true, ""},
        {R"({"width": "wide", "height": 100, "targetFrameRate": 60.5})", 1280, 720, 60, false, true,
         "bad width, bad height, bad targetFrameRate"},
        {R"({"width": 99999999999, "fullscreen": 1})", 1280, 720, 60, false, true,
         "bad width, bad fullscreen"},
        // A misspelt key sets nothing, but is no reason to drop the keys beside it.
        {R"({"witdh": 1920, "height": 1080, "fullScreen": true, "vSync": false})", 1280, 1080, 60,
         false, true, "unknown fullScreen, unknown vSync, unknown witdh"},
        {"[1, 2]", 1280, 720, 60, false, true, "file"},
        {"not json", 1280, 720, 60, false, true, "file"},
    };
    for (const Case& c : cases) {
        services::SettingsProblems problems;
        engine::WindowSettings s = app::ParseWindowConfig(c.json, problems);
        EXPECT_EQ(s.width, c.width) << c.json;
        EXPECT_EQ(s.height, c.height) << c.json;
        EXPECT_EQ(s.targetFrameRate, c.rate) << c.json;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.json;
        EXPECT_EQ(s.vsync, c.vsync) << c.json;
        EXPECT_EQ(Summary(problems), c.problems) << c.json;
    }
}

TEST(WindowConfigTest, TheShippedFileIsValidAndAMissingOneIsNamed) {
    services::SettingsProblems problems;
    engine::WindowSettings s =
        app::LoadWindowConfig(KORVANE_CONTENT_DIR "/config/window.json", problems);
    EXPECT_EQ(s.width, 1280);
    EXPECT_TRUE(s.highDpi);
    EXPECT_EQ(Summary(problems), "");

    engine::test::TempDir dir;
    std::string missing = dir.File("window.json");
    s = app::LoadWindowConfig(missing, problems);
    EXPECT_EQ(s.width, engine::WindowSettings{}.width);
    ASSERT_EQ(Summary(problems), "file");
    EXPECT_EQ(problems[0].file, missing);
}

}  // namespace
