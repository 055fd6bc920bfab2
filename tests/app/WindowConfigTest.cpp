/*
 * Checks that window settings are taken one by one: a bad value falls back to its default and has
 * its key named in the problems text, while the good values beside it still count. The last test
 * loads the configuration file from the content directory in the same way the settings are meant
 * to be used.
 */
#include <gtest/gtest.h>

#include "app/WindowConfig.h"

namespace {

TEST(WindowConfigTest, TakesWhatIsValidAndKeepsDefaultsForTheRest) {
    struct Case {
        const char* json;
        int width, height, rate;
        bool fullscreen, vsync;
        const char* problems;
    };
    // A height of 100 is a number but is still refused, 60.5 is not whole, 99999999999 does not
    // fit a 32-bit int, and the 1 for fullscreen is not a boolean. Text that is not an object
    // gives the defaults throughout and one general message.
    const Case cases[] = {
        {R"({"width": 1920, "height": 1080, "fullscreen": true, "vsync": false,
             "targetFrameRate": 144})",
         1920, 1080, 144, true, false, ""},
        {"{}", 1280, 720, 60, false, true, ""},
        {R"({"width": "wide", "height": 100, "targetFrameRate": 60.5})", 1280, 720, 60, false, true,
         "width, height, targetFrameRate"},
        {R"({"width": 99999999999, "fullscreen": 1})", 1280, 720, 60, false, true,
         "width, fullscreen"},
        {"[1, 2]", 1280, 720, 60, false, true, "not a JSON object"},
        {"not json", 1280, 720, 60, false, true, "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string problems;
        engine::WindowSettings s = app::ParseWindowConfig(c.json, problems);
        EXPECT_EQ(s.width, c.width) << c.json;
        EXPECT_EQ(s.height, c.height) << c.json;
        EXPECT_EQ(s.targetFrameRate, c.rate) << c.json;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.json;
        EXPECT_EQ(s.vsync, c.vsync) << c.json;
        // The exact text counts: keys separated by a comma and a space, and nothing at all when
        // every value was accepted.
        EXPECT_EQ(problems, c.problems) << c.json;
    }
}

TEST(WindowConfigTest, TheShippedFileIsValid) {
    engine::WindowSettings s = app::LoadWindowConfig(KORVANE_CONTENT_DIR "/config/window.json");
    EXPECT_EQ(s.width, 1280);
    EXPECT_TRUE(s.highDpi);
}

}  // namespace
