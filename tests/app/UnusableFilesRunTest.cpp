// Runs the game with FIFOs and devices where its files should be: it must neither wait for a
// writer nor read a device to the end of the memory, but name each file and play on.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"

namespace {

TEST(UnusableFilesRunTest, FifosAndDevicesInPlaceOfFilesAreNamedAndTheLevelStillPlays) {
    engine::test::TempDir temp;
    const std::filesystem::path content = temp.path() / "content";
    std::filesystem::copy(KORVANE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const std::string level = (content / "levels/track_01.json").string();
    std::filesystem::remove(level);
    ASSERT_EQ(::mkfifo(level.c_str(), 0600), 0);
    const std::string ads = (content / "config/ads.json").string();
    std::filesystem::remove(ads);
    std::filesystem::create_symlink("/dev/zero", ads);
    const std::string settings = temp.File("settings.json");
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    const std::string remote = temp.File("remote.json");
    ASSERT_EQ(::mkfifo(remote.c_str(), 0600), 0);

    // `timeout` bounds the wait: a read that blocks shows as status 124, not a hung test.
    engine::test::Subprocess game(
        "/bin/sh",
        {"-c", "exec timeout 60 \"$0\" \"$@\" 2>&1", KORVANE_EXE, "--headless", "--scene", "level",
         "--level", "1", "--frames", "30", "--log", "--data-dir", temp.File("data"), "--settings",
         settings},
        {"KORVANE_CONTENT_DIR=" + content.string(), "KORVANE_REMOTE_CONFIG_SOURCE=" + remote});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.Wait(), 0) << game.output();
    const std::string& out = game.output();
    for (const std::string& file : {level, ads, settings, remote})
        EXPECT_NE(out.find(file), std::string::npos) << file << " is not named: " << out;
    EXPECT_NE(out.find(level + ": is not a regular file"), std::string::npos) << out;
}

}  // namespace
