#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLineTest, AcceptsTheDocumentedOptions) {
    std::string error;
    auto cl = app::ParseCommandLine({"--data-dir", "d", "--headless", "--frames", "10", "--seconds",
                                     "2.5", "--log", "--report-first-frame"},
                                    error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->reportFirstFrame);
    EXPECT_EQ(cl->dataDir, "d");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 10);
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    EXPECT_TRUE(cl->log);

    cl = app::ParseCommandLine(
        {"--scene", "level", "--mode", "fallbreak", "--level", "3", "--checkpoint", "2"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->scene, "level");
    EXPECT_EQ(*cl->mode, "fallbreak");
    EXPECT_EQ(*cl->level, 3);
    EXPECT_EQ(*cl->checkpoint, 2);
    EXPECT_FALSE(cl->autoplay);
    cl = app::ParseCommandLine({"--scene", "level", "--level", "4", "--autoplay"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->autoplay);
    EXPECT_FALSE(cl->autoplayKeys);
    cl = app::ParseCommandLine({"--scene", "level", "--autoplay-keys"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->autoplay);
    EXPECT_TRUE(cl->autoplayKeys);

    cl = app::ParseCommandLine({"--events", "--data-dir", "d"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->events);
    EXPECT_FALSE(cl->eventsName) << "an option after --events is no event name";
    cl = app::ParseCommandLine({"--settings", "s.json", "--events", "level_status"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->eventsName, "level_status");
    EXPECT_EQ(*cl->settings, "s.json");

    cl = app::ParseCommandLine({"--set-pref", "user_data", "not json"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->setPrefKey, "user_data");
    EXPECT_EQ(cl->setPrefValue, "not json");

    cl = app::ParseCommandLine({"--capture-dir", "content/pictures"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->captureDir, "content/pictures");
    cl = app::ParseCommandLine({}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_FALSE(cl->captureDir) << "players get no picture tool";
}

TEST(CommandLineTest, RefusesMalformedCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--frames", "99999999999999999999999"},
        {"--seconds", "nan"},
        {"--seconds", "1e999"},
        {"--data-dir", ""},
        {"--set-pref", "k"},
        {"--print-pref", "a", "--set-pref", "b", "c"},
        {"--frobnicate"},
        {"--settings"},
        {"--settings", ""},
        {"--capture-dir"},
        {"--capture-dir", ""},
        {"--events", ""},
        {"--events", "--print-pref", "k"},
        {"--scene", "level", "--mode", "race"},
        {"--scene", "level", "--level", "0"},
        {"--scene", "level", "--level", "two"},
        {"--scene", "level", "--checkpoint", "-1"},
        {"--scene", "level", "--checkpoint"},
        // The level options belong to the level scene.
        {"--mode", "track", "--level", "2"},
        {"--scene", "testdrive", "--checkpoint", "0"},
        {"--autoplay"},
        {"--scene", "home", "--autoplay"},
        {"--autoplay-keys"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
