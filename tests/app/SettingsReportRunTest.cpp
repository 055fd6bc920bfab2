// Runs the game with settings files a tester got wrong and reads what it says on stderr.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"

namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(SettingsReportRunTest, AMisspeltSettingIsNamedWithItsFileOnceAndTheGameStillRuns) {
    engine::test::TempDir temp;
    std::string settings = temp.File("mine.json");
    std::ofstream(settings) << R"({"remoteConfigSource": "https://SECRET-HOST.example.com/c",
                                   "remoteConfig": {"readTimeoutSeconds": 4}})";
    std::string ads = temp.File("ads.json");
    std::ofstream(ads) << R"({"network": {"fillRate": 7}})";

    // The game's own lines go to stderr; the shell folds them into the output the test reads.
    engine::test::Subprocess game(
        "/bin/sh",
        {"-c", "exec \"$0\" \"$@\" 2>&1", KORVANE_EXE, "--headless", "--frames", "30", "--data-dir",
         temp.File("data"), "--settings", settings},
        {"KORVANE_ADS_SETTINGS=" + ads});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.Wait(), 0) << game.output();
    const std::string& out = game.output();

    EXPECT_EQ(Count(out, "korvane: settings " + settings + ": unknown key 'remoteConfigSource'"), 1)
        << out;
    // The ad managers read their settings as each is made: the player hears of it at start-up.
    EXPECT_EQ(Count(out, ads + ": 'network.fillRate'"), 1) << out;
    EXPECT_EQ(Count(out, "readTimeoutSeconds"), 0) << "a valid key is not a problem: " << out;
    EXPECT_EQ(out.find("SECRET"), std::string::npos) << "values are never shown: " << out;
}

}  // namespace
