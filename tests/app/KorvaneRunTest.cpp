// Runs the game executable as a player or a developer would and reads what it stored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The unnamed namespace keeps this type and RunKorvane local to the file; the events tests define
// their own under the same names.
struct Result {
    int status = -1;
    std::string out;
};

// Returns only after the game has exited, so runs made one after another never share a data
// directory at the same time.
Result RunKorvane(const std::vector<std::string>& args) {
    engine::test::Subprocess p(KORVANE_EXE, args);
    int status = p.Wait();
    return {status, p.output()};
}

class KorvaneRunTest : public ::testing::Test {
protected:
    KorvaneRunTest() : dir(temp.path() / "data") {}

    // Reads the stored profile through a second run of the game. Parsing is told not to throw:
    // text that is not JSON gives a discarded value, so callers check is_object() before they
    // index it. The ordered type keeps keys as they stand in the text, where plain nlohmann::json
    // would sort them.
    nlohmann::ordered_json Profile() {
        Result r = RunKorvane({"--data-dir", dir.string(), "--print-pref", "user_data"});
        EXPECT_EQ(r.status, 0);
        return nlohmann::ordered_json::parse(r.out, nullptr, false);
    }
    // One short complete run, from start to a normal quit. The assertion leaves only this helper,
    // so a failed start is reported while the calling test goes on.
    void Start() {
        Result r = RunKorvane({"--headless", "--frames", "10", "--data-dir", dir.string()});
        ASSERT_EQ(r.status, 0);
    }

    engine::test::TempDir temp;
    fs::path dir;  // made by the game itself
};

TEST_F(KorvaneRunTest, TwoStartsGiveSessionTwoWithTheKeysInDocumentOrder) {
    Start();
    Start();
    auto doc = Profile();
    ASSERT_TRUE(doc.is_object());
    // Each Start adds one session. Reading the profile back with --print-pref is not a start, so
    // the number stays at 2.
    EXPECT_EQ(doc["session"], 2);
    // The second start raises the session but not this count, which stays at 1.
    EXPECT_EQ(doc["dayActive"], 1);
    std::vector<std::string> keys;
    // Iterates in document order, so the comparison below covers the order of the keys as well as
    // their names.
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    const std::vector<std::string> want = {"name",
                                           "level",
                                           "levelTrack",
                                           "levelRamp",
                                           "cash",
                                           "diamond",
                                           "dayActive",
                                           "session",
                                           "rated",
                                           "lastActiveTime",
                                           "soundVolume",
                                           "musicVolume",
                                           "graphicQuality",
                                           "currentTrackSelected",
                                           "currentModeSelected",
                                           "numTrackUnlocked",
                                           "numTrackFallBreakUnlocked",
                                           "isFullBreakModeUnlocked",
                                           "currentCarSelected",
                                           "firstSkipCheckpoint",
                                           "listItemColorUnlocked",
                                           "adsData",
                                           "carData",
                                           "actorData",
                                           "tempData",
                                           "progressData"};
    // Compares whole vectors: a key that is added, dropped, renamed or moved in the saved profile
    // fails here, and the list above has to change with it.
    EXPECT_EQ(keys, want);
}

TEST_F(KorvaneRunTest, AProfileThatIsNotADocumentIsKeptAsideAndANewOneStarts) {
    Start();
    // Overwrites the profile that the first start saved. This has to succeed, or the next start
    // would find a good profile and count session 2.
    ASSERT_EQ(
        RunKorvane({"--data-dir", dir.string(), "--set-pref", "user_data", "not json"}).status, 0);
    Start();
    auto doc = Profile();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["session"], 1) << "a new profile";
    Result backup = RunKorvane({"--data-dir", dir.string(), "--print-pref", "user_data_backup"});
    EXPECT_EQ(backup.status, 0);
    // The unreadable text is kept exactly as it was; the newline is added by --print-pref.
    EXPECT_EQ(backup.out, "not json\n");
}

TEST_F(KorvaneRunTest, SixBrokenProfilesInARowAreAllKept) {
    Start();
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(RunKorvane({"--data-dir", dir.string(), "--set-pref", "user_data",
                              "broken " + std::to_string(i)})
                      .status,
                  0);
        Start();
    }
    Result list = RunKorvane({"--data-dir", dir.string(), "--print-pref", "user_data_broken"});
    ASSERT_EQ(list.status, 0);
    std::istringstream lines(list.out);
    std::vector<std::string> keys;
    for (std::string key; std::getline(lines, key);)
        if (!key.empty()) keys.push_back(key);
    ASSERT_EQ(keys.size(), 6u) << list.out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].rfind("user_data_broken_20", 0), 0u) << keys[i];
        Result kept = RunKorvane({"--data-dir", dir.string(), "--print-pref", keys[i]});
        EXPECT_EQ(kept.out, "broken " + std::to_string(i) + "\n") << keys[i];
    }
}

TEST_F(KorvaneRunTest, QuitSignalsQuitAsAPlayerWouldAndSave) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(dir);
        engine::test::Subprocess game(
            KORVANE_EXE, {"--headless", "--report-first-frame", "--data-dir", dir.string()});
        ASSERT_TRUE(game.started());
        // The profile is loaded with the first frame; a loaded machine may take its time.
        ASSERT_TRUE(game.WaitForOutput("first-frame\n", std::chrono::seconds(60)));
        game.Signal(sig);
        EXPECT_EQ(game.Wait(), 0);
        auto doc = Profile();
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc["session"], 1);
    }
}

// The handler is in place once the kernel reports the signal caught, which is the first thing
// main does: a signal from then on quits cleanly, and one that comes before the profile is
// loaded writes nothing over the stored one.
TEST_F(KorvaneRunTest, ASignalAtStartUpQuitsCleanlyAndKeepsTheStoredProfile) {
    Start();
    auto stored = Profile();
    stored["cash"] = 7777;
    ASSERT_EQ(
        RunKorvane({"--data-dir", dir.string(), "--set-pref", "user_data", stored.dump()}).status,
        0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        engine::test::Subprocess game(KORVANE_EXE, {"--headless", "--data-dir", dir.string()});
        ASSERT_TRUE(game.started());
        const std::string status = "/proc/" + std::to_string(game.pid()) + "/status";
        const unsigned long long want = 1ULL << (SIGTERM - 1);
        bool caught = false;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !caught && std::chrono::steady_clock::now() < end;) {
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("SigCgt:", 0) == 0)
                    caught = (std::stoull(line.substr(7), nullptr, 16) & want) != 0;
            if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(caught) << "the game never installed its SIGTERM handler";
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0) << "killed instead of quitting";
        auto doc = Profile();
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc["cash"], 7777) << "attempt " << attempt;
    }
}

// The daily reward claimed, then the process killed a moment later (a crash, a phone reclaiming
// it): the claim's frame already wrote it.
TEST_F(KorvaneRunTest, ADailyClaimSurvivesAKillAMomentLater) {
    const std::string script = temp.File("claim.txt");
    const std::string claimed = temp.File("claimed.json");
    {
        std::ofstream s(script);
        s << "3.9 wait 60 PopupHome/ButtonDailyReward\n"
          << "4.0 click PopupHome/ButtonDailyReward\n"
          << "5.4 wait 30 PopupDailyReward/Panel/ButtonClaim\n"
          << "5.5 click PopupDailyReward/Panel/ButtonClaim\n"
          << "5.6 dump-ui " << claimed << "\n";
    }
    engine::test::Subprocess game(KORVANE_EXE,
                                  {"--headless", "--data-dir", dir.string(), "--script", script});
    ASSERT_TRUE(game.started());
    // The dump comes a few frames after the claim; then the kill.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(claimed) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(claimed)) << "the script never reached the claim";
    game.Signal(SIGKILL);
    EXPECT_EQ(game.Wait(), 128 + SIGKILL);
    auto doc = Profile();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["cash"], 1000) << "the first day's cash";
    EXPECT_EQ(doc["tempData"]["receiveRewardIndex"], 0) << "the claim itself";
}

// A data folder that cannot be made (its parent is a file): the game plays on memory and the
// player, not only the terminal, is told that nothing will be kept.
TEST_F(KorvaneRunTest, PreferencesThatCannotBeOpenedAreToldInTheGame) {
    std::ofstream(temp.File("file")) << "not a folder";
    const std::string script = temp.File("look.txt");
    const std::string ui = temp.File("ui.json");
    std::ofstream(script) << "1.0 dump-ui " << ui << "\n1.1 quit\n";
    Result r =
        RunKorvane({"--headless", "--data-dir", temp.File("file") + "/data", "--script", script});
    EXPECT_EQ(r.status, 0);
    std::ifstream in(ui);
    const std::string dump((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dump.find("Your progress cannot be saved"), std::string::npos) << dump.substr(0, 400);
}

TEST_F(KorvaneRunTest, AScriptClicksThroughTheGalleryAndDumpsItsUi) {
    auto write = [&](const std::string& name, const std::string& text) {
        std::string path = temp.File(name);
        std::ofstream(path) << text;
        return path;
    };
    std::string shown = temp.File("shown.json"), hidden = temp.File("hidden.json");
    // Each dump comes 0.6 s after its click (0.2 to 0.8, then 1.0 to 1.6), which leaves the popup
    // time to finish opening or fading before its state is written.
    std::string script = write("play.txt",
                               "0.2 click ButtonShow\n"
                               "0.8 dump-ui " +
                                   shown +
                                   "\n"
                                   "1.0 click PopupPanel/ButtonClose\n"
                                   "1.6 dump-ui " +
                                   hidden +
                                   "\n"
                                   "2 quit\n");
    Result r = RunKorvane(
        {"--headless", "--scene", "gallery", "--script", script, "--data-dir", dir.string()});
    ASSERT_EQ(r.status, 0);
    // Gives 1 for an active popup, 0 for one listed as inactive and -1 when the dump has no such
    // node, so a hidden popup is not confused with one that is absent.
    auto popupActive = [](const std::string& file) {
        std::ifstream in(file);
        auto doc = nlohmann::json::parse(in, nullptr, false);
        for (auto& n : doc)
            if (n.value("path", "") == "PopupPanel") return n.value("active", false) ? 1 : 0;
        return -1;
    };
    EXPECT_EQ(popupActive(shown), 1) << "the show button opened the popup";
    EXPECT_EQ(popupActive(hidden), 0) << "its close button faded it out and hid it";

    // The line is well formed, so the script is accepted and fails only at 0.1 s, when the click
    // finds no element. The run then ends with 2 and not with the normal quit of the next line.
    std::string broken = write("broken.txt", "0.1 click Nothing/Here\n1 quit\n");
    r = RunKorvane(
        {"--headless", "--scene", "gallery", "--script", broken, "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 2) << "a failing line fails the run";
}

TEST_F(KorvaneRunTest, TheTestDriveDrivesOnTheKeyboardAndRBringsTheCarBack) {
    std::string fast = temp.File("fast.json"), back = temp.File("back.json");
    std::string script = temp.File("drive.txt");
    // The throttle is held from 0.2 s to 6.1 s, so the first dump at 6 s shows the car after 5.8 s
    // of it. R is pressed at 6.2 s and the second dump follows 0.6 s later. From 7 s on, w stays
    // down while F2 to F6 are pressed two seconds apart.
    std::ofstream(script) << "0.2 key w down\n"
                             "6 dump-ui "
                          << fast
                          << "\n"
                             "6.1 key w up\n"
                             "6.2 key r down\n6.3 key r up\n"
                             "6.8 dump-ui "
                          << back
                          << "\n"
                             // Every section of the course, at speed, must run without a fault.
                             "7 key w down\n"
                             "7 key f2 down\n7.1 key f2 up\n9 key f3 down\n9.1 key f3 up\n"
                             "11 key f4 down\n11.1 key f4 up\n13 key f5 down\n13.1 key f5 up\n"
                             "15 key f6 down\n15.1 key f6 up\n18 quit\n";
    Result r = RunKorvane(
        {"--headless", "--scene", "testdrive", "--script", script, "--data-dir", dir.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    // Returns the text of the node at path, "?" for a node without text and "missing" for a path
    // that is not listed. atoi reads both words as 0, so neither can reach the speed or gear asked
    // of the first dump.
    auto label = [](const std::string& file, const std::string& path) {
        std::ifstream in(file);
        auto doc = nlohmann::json::parse(in, nullptr, false);
        for (auto& n : doc)
            if (n.value("path", "") == path) return n.value("text", std::string("?"));
        return std::string("missing");
    };
    const std::string speed = "DrivingControls/Gauges/Speedometer/Speed";
    const std::string gear = "DrivingControls/Gauges/Speedometer/GearBox/Gear";
    EXPECT_GT(std::atoi(label(fast, speed).c_str()), 60) << "six seconds of throttle";
    EXPECT_GE(std::atoi(label(fast, gear).c_str()), 3);
    // Dropped onto the road from a hand's breadth above it, it may still be settling.
    EXPECT_LT(std::atoi(label(back, speed).c_str()), 5) << "R puts the car back at the start";
}

// A level started from the command line: fresh, the intro shows with its skip button; as a
// retry after a checkpoint, the camera drops straight onto the car.
TEST_F(KorvaneRunTest, TheLevelSceneStartsFreshOrAsARetry) {
    auto active = [](const std::string& file, const std::string& path) {
        std::ifstream in(file);
        auto doc = nlohmann::json::parse(in, nullptr, false);
        for (auto& n : doc)
            if (n.value("path", "") == path) return n.value("active", false) ? 1 : 0;
        return -1;
    };
    std::string during = temp.File("during.json"), after = temp.File("after.json");
    std::string script = temp.File("skip.txt");
    // The first dump is taken 0.1 s before the skip click, while the intro must still be up; the
    // second comes 2.4 s after the click.
    std::ofstream(script) << "0.5 dump-ui " << during << "\n"
                          << "0.6 click PopupIntro/ButtonSkip\n"
                          << "3 dump-ui " << after << "\n3.1 quit\n";
    Result r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "3",
                           "--script", script, "--data-dir", dir.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(active(during, "PopupIntro"), 1);
    EXPECT_EQ(active(after, "PopupIntro"), 0) << "skipped";

    std::string retry = temp.File("retry.json");
    // Opening the same path again empties the file first, so the retry script replaces the skip
    // script. The earlier run has already ended and no longer needs it.
    std::ofstream(script) << "0.3 dump-ui " << retry << "\n0.4 quit\n";
    r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "3",
                    "--checkpoint", "1", "--script", script, "--data-dir", dir.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    // This dump is taken at 0.3 s, sooner than the 0.5 s at which the fresh start still showed its
    // intro, so the intro was never up here and did not merely run out. The expected 0 also means
    // that the node is listed but inactive.
    EXPECT_EQ(active(retry, "PopupIntro"), 0);

    // Only the exit status is checked: three seconds of the other mode must run without a failure.
    EXPECT_EQ(RunKorvane({"--headless", "--scene", "level", "--mode", "fallbreak", "--level", "1",
                          "--seconds", "3", "--data-dir", dir.string()})
                  .status,
              0);
}

// The autopilot plays the level to its end and says how it went in one line; stopped before
// the end, the run counts as lost.
TEST_F(KorvaneRunTest, AutoplayReportsTheLevelsEndAndExitsWithIt) {
    Result r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "1",
                           "--autoplay", "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    double seconds = 0;
    char result[8] = {};
    ASSERT_EQ(std::sscanf(r.out.c_str(), "autoplay: track 1 %7s %lf", result, &seconds), 2)
        << r.out;
    EXPECT_STREQ(result, "win");
    EXPECT_GT(seconds, 5) << "the course takes a while to drive";
    // The win is the player's too: the next level opens.
    EXPECT_EQ(Profile().value("numTrackUnlocked", 0), 2) << Profile().dump();

    r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "1",
                    "--autoplay", "--seconds", "4", "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind("autoplay: track 1 lose ", 0), 0u) << r.out;

    // The keyboard driver plays the same way, by the arrow keys.
    r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "2",
                    "--autoplay-keys", "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("autoplay: track 2 win ", 0), 0u) << r.out;
    r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "2",
                    "--autoplay-keys", "--seconds", "4", "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind("autoplay: track 2 lose ", 0), 0u) << r.out;
}

// With a script the game stays after the run until the script is done, so that the script can
// look at the level-complete screen; the run's record and ghosts are in the data folder.
TEST_F(KorvaneRunTest, AutoplayWithAScriptStaysForTheScreensAfterTheRun) {
    const std::string script = (temp.path() / "after.txt").string();
    const std::string dump = (temp.path() / "win.json").string();
    std::ofstream(script) << "0.1 wait 60 PopupWin/ButtonClaim\n0.2 dump-ui " << dump << "\n";
    Result r = RunKorvane({"--headless", "--scene", "level", "--mode", "track", "--level", "1",
                           "--autoplay", "--script", script, "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("autoplay: track 1 win ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("autoplay:", 1), std::string::npos) << "reported once: " << r.out;
    std::ifstream in(dump);
    ASSERT_TRUE(in) << r.out;
    const nlohmann::json ui = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(ui.is_array());
    auto node = [&](const std::string& path) {
        for (const auto& n : ui)
            if (n.value("path", "") == path) return n;
        return nlohmann::json();
    };
    EXPECT_EQ(node("PopupWin/Run/TextTime").value("text", "").rfind("TIME 0:", 0), 0u);
    EXPECT_TRUE(node("PopupWin/TextNewRecord").value("active", false)) << "the first win";
    EXPECT_TRUE(node("PopupWin/Medal").value("active", false));
    EXPECT_TRUE(std::filesystem::exists(dir / "replays" / "track_01_best.ghost"));
    EXPECT_TRUE(std::filesystem::exists(dir / "replays" / "track_01_last.ghost"));
    Result records = RunKorvane({"--data-dir", dir.string(), "--print-pref", "level_records"});
    EXPECT_NE(records.out.find("\"track_01\":{\"best\":"), std::string::npos) << records.out;
}

TEST_F(KorvaneRunTest, MissingPreferenceAndBadOptionsFailCleanly) {
    // The two failures have different statuses: 1 for a preference that does not exist, 2 for an
    // option value that cannot be read.
    EXPECT_EQ(RunKorvane({"--data-dir", dir.string(), "--print-pref", "nothing"}).status, 1);
    EXPECT_EQ(RunKorvane({"--frames", "x"}).status, 2);
}

}  // namespace
