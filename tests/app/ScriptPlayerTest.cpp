#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/ScriptPlayer.h"
#include "tests/support/TempDir.h"

namespace {

/// Records what the script asks for, one string a call.
class RecordingHost : public app::ScriptHost {
public:
    bool Click(const std::string& path, std::string& error) override {
        calls.push_back("click " + path);
        if (path == "Missing") error = "no element Missing";
        return path != "Missing";
    }
    bool CanClick(const std::string& path, std::string& error) override {
        if (path == ready) return true;
        error = "'" + path + "' is covered";
        return false;
    }
    void PointerDown(glm::vec2 p) override { calls.push_back("down " + Str(p)); }
    void PointerMove(glm::vec2 p) override { calls.push_back("move " + Str(p)); }
    void PointerUp(glm::vec2 p) override { calls.push_back("up " + Str(p)); }
    bool Key(const std::string& name, bool down) override {
        calls.push_back("key " + name + (down ? " down" : " up"));
        return name != "nokey";
    }
    bool Screenshot(const std::string& file, std::string&) override {
        calls.push_back("screenshot " + file);
        return true;
    }
    bool DumpUi(const std::string& file, std::string&) override {
        calls.push_back("dump-ui " + file);
        return true;
    }
    void Quit() override { calls.push_back("quit"); }

    static std::string Str(glm::vec2 p) {
        std::ostringstream s;
        s << p.x << "," << p.y;
        return s.str();
    }
    std::vector<std::string> calls;
    std::string ready;  // the one path CanClick allows
};

TEST(ScriptPlayerTest, RefusesMalformedLinesNamingThem) {
    const char* bad[] = {
        "click HomePanel/ButtonPlay",  // no time
        "1 explode",                   // unknown action
        "1 click",                     // no path
        "1 tap 0.5",                   // one coordinate
        "1 tap 1.5 0.5",               // outside the screen
        "1 drag 0 0 1 1",              // no duration
        "1 key space sideways",
        "1 screenshot",
        "1 wait Home/Play",  // no seconds
        "1 wait 5",          // no path
        "1 wait -1 Home/Play",
        "2 quit\n1 quit",  // out of time order
        "-1 quit",
        "nan quit",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(app::ScriptPlayer::Parse(text, error)) << text;
        EXPECT_NE(error.find("script line"), std::string::npos) << text;
    }
}

TEST(ScriptPlayerTest, RunsLinesWhenTheirTimeComesAndSpreadsGestures) {
    std::string error;
    // Two lines may share a time, as at 2 and at 4, and then run in the order written. A # starts
    // a comment even after an action, and the spaces in front of it do not become part of the
    // path.
    auto player = app::ScriptPlayer::Parse(
        "# a comment line\n"
        "0.5 click Home Panel/Button Play   # paths may hold spaces\n"
        "1   tap 0.25 0.75\n"
        "2   drag 0 0 1 0.5 1\n"
        "2   key space down\n"
        "4   screenshot out/shot one.png\n"
        "4   dump-ui ui.json\n"
        "5   quit\n",
        error);
    ASSERT_TRUE(player) << error;
    RecordingHost host;
    // Clears the log first, so each result holds only what that one update did.
    auto at = [&](double t) {
        host.calls.clear();
        EXPECT_TRUE(player->Update(t, host)) << player->error();
        return host.calls;
    };
    EXPECT_TRUE(at(0.4).empty());
    EXPECT_EQ(at(0.5), std::vector<std::string>{"click Home Panel/Button Play"});
    EXPECT_EQ(at(1.0), std::vector<std::string>{"down 0.25,0.75"});
    EXPECT_EQ(at(1.1), (std::vector<std::string>{"move 0.25,0.75", "up 0.25,0.75"}))
        << "a tap lifts in the next update";
    // The drag lasts until 3.0 but does not hold up the next line: the key goes down in the same
    // update.
    EXPECT_EQ(at(2.0), (std::vector<std::string>{"down 0,0", "key space down"}));
    // Half of the one-second drag from 0,0 to 1,0.5 has passed, which gives 0.5 times each
    // coordinate.
    EXPECT_EQ(at(2.5), std::vector<std::string>{"move 0.5,0.25"}) << "half-way through the drag";
    EXPECT_EQ(at(3.0), (std::vector<std::string>{"move 1,0.5", "up 1,0.5"}));
    EXPECT_FALSE(player->finished());
    // A jump past several times at once skips nothing: the lines for 4 and 5 run in order within
    // this one update.
    EXPECT_EQ(at(10),
              (std::vector<std::string>{"screenshot out/shot one.png", "dump-ui ui.json", "quit"}));
    EXPECT_TRUE(player->finished());
}

TEST(ScriptPlayerTest, AFailingLineStopsTheScript) {
    std::string error;
    auto player = app::ScriptPlayer::Parse("1 click Missing\n2 quit\n", error);
    ASSERT_TRUE(player);
    RecordingHost host;
    // At time 5 both lines are due, so only the failed click can have kept quit from running.
    EXPECT_FALSE(player->Update(5, host));
    EXPECT_TRUE(player->failed());
    EXPECT_NE(player->error().find("script line 1"), std::string::npos);
    EXPECT_NE(player->error().find("no element Missing"), std::string::npos);
    EXPECT_EQ(host.calls, std::vector<std::string>{"click Missing"}) << "quit never ran";

    auto keys = app::ScriptPlayer::Parse("1 key nokey down\n", error);
    ASSERT_TRUE(keys);
    EXPECT_FALSE(keys->Update(1, host));
    EXPECT_NE(keys->error().find("unknown key"), std::string::npos);
}

// --script names a file of ours to read: a FIFO there (no writer) or one past the cap is
// refused at once with the script named, and a plain file reads as before.
TEST(ScriptPlayerTest, LoadsOnlyARegularFileOfAScriptsSize) {
    engine::test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::ofstream(dir.File("huge")) << std::string(2 << 20, '#');
    std::ofstream(dir.File("ok")) << "0.5 quit\n";
    for (const char* name : {"fifo", "huge", "missing"}) {
        std::string error;
        EXPECT_FALSE(app::ScriptPlayer::Load(dir.File(name), error).has_value()) << name;
        EXPECT_NE(error.find("the script " + dir.File(name)), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(app::ScriptPlayer::Load(dir.File("ok"), error).has_value()) << error;
}

TEST(ScriptPlayerTest, AWaitHoldsTheScriptUntilItsElementCanBeClicked) {
    std::string error;
    auto player = app::ScriptPlayer::Parse(
        "1 wait 10 Home/Play\n"
        "1.5 click Home/Play\n"
        "2 dump-ui ui.json\n",
        error);
    ASSERT_TRUE(player) << error;
    RecordingHost host;
    for (double t : {1.0, 2.0, 4.0}) {
        EXPECT_TRUE(player->Update(t, host)) << t;
        EXPECT_TRUE(host.calls.empty()) << "held at " << t;
    }
    host.ready = "Home/Play";
    EXPECT_TRUE(player->Update(4.2, host));
    EXPECT_TRUE(host.calls.empty()) << "the click keeps its half second after the wait";
    EXPECT_TRUE(player->Update(4.7, host));
    EXPECT_EQ(host.calls, std::vector<std::string>{"click Home/Play"});
    EXPECT_TRUE(player->Update(5.2, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"click Home/Play", "dump-ui ui.json"}));
    EXPECT_TRUE(player->finished());

    auto late = app::ScriptPlayer::Parse("1 wait 2 Home/Play\n5 quit\n", error);
    ASSERT_TRUE(late) << error;
    RecordingHost never;
    EXPECT_TRUE(late->Update(1, never));
    EXPECT_TRUE(late->Update(2.9, never)) << "still within its seconds";
    EXPECT_FALSE(late->Update(3.1, never));
    EXPECT_NE(late->error().find("script line 1"), std::string::npos);
    EXPECT_NE(late->error().find("covered"), std::string::npos) << late->error();
    EXPECT_TRUE(never.calls.empty()) << "quit never ran";
}

}  // namespace
