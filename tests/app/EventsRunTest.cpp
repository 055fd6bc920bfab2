// Runs the game executable and reads back what its analytics and remote configuration kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/EventList.h"
#include "tests/services/remoteconfig/LocalConfigServer.h"
#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"

namespace {

// The status starts at -1, which no finished process reports, so a Result that was never filled
// cannot pass for a successful run.
struct Result {
    int status = -1;
    std::string out;
};

// Blocks until the game has exited and only then reads its output. Each entry of env is one
// NAME=value string for the child process.
Result RunKorvane(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    engine::test::Subprocess p(KORVANE_EXE, args, env);
    int status = p.Wait();
    return {status, p.output()};
}

// A final newline adds no empty last line: "a\nb\n" gives two entries. Empty text gives an empty
// vector, which is what the checks on empty event lists rely on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The NAME of an --events line: the word after the time, session and user.
std::string NameOf(const std::string& line) {
    // Splits on whitespace, so "2025-03-01T12:00:00.250Z session=3 user=- ad_status value=1" gives
    // ad_status. This works because a missing user is still printed as "user=-", which keeps the
    // name in fourth place. A line with fewer words gives an empty name.
    std::istringstream in(line);
    std::string time, session, user, name;
    in >> time >> session >> user >> name;
    return name;
}

// GoogleTest builds a new fixture for each test, so each one gets its own temporary directory and
// starts with no recorded events.
class EventsRunTest : public ::testing::Test {
protected:
    EventsRunTest() : dir(temp.path() / "data") {}
    // Lists the stored events through a separate run of the game, so what comes back was read from
    // the data directory and not from memory. An empty name lists all events.
    std::vector<std::string> Events(const std::string& name = "") {
        std::vector<std::string> args = {"--data-dir", dir.string(), "--events"};
        if (!name.empty()) args.push_back(name);
        Result r = RunKorvane(args);
        EXPECT_EQ(r.status, 0);
        return Lines(r.out);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = temp.File(name);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to the game.
        std::ofstream(path) << text;
        return path;
    }
    // Must stay declared before dir: members are initialised in declaration order, and dir is
    // built from temp.path().
    engine::test::TempDir temp;
    std::filesystem::path dir;
};

TEST_F(EventsRunTest, EachHeadlessStartRecordsItsSessionAndEventsListsIt) {
    // Listing is not a start. Had this run recorded a session, the two runs below would not come
    // out as sessions 1 and 2.
    EXPECT_TRUE(Events().empty()) << "nothing recorded yet";
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunKorvane({"--headless", "--frames", "10", "--data-dir", dir.string()}).status,
                  0);
    std::vector<std::string> all = Events();
    // One first_open and two session_start events make three; other events may be recorded as
    // well, so this is a lower bound.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(NameOf(all[0]), "first_open");
    // The spaces on both sides belong to the match: without the last one, session=10 would pass
    // too.
    EXPECT_NE(all[0].find(" session=1 "), std::string::npos) << all[0];

    std::vector<std::string> starts = Events("session_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].find(" session=1 "), std::string::npos) << starts[0];
    EXPECT_NE(starts[1].find(" session=2 "), std::string::npos) << starts[1];
    // "2026-01-02T03:04:05.678Z": a UTC time with milliseconds leads every line.
    EXPECT_EQ(starts[1].size() > 24 ? starts[1].substr(23, 2) : "", "Z ") << starts[1];
    // A name that matches nothing is an empty list and not an error, as Events also expects status
    // 0.
    EXPECT_TRUE(Events("no_such_event").empty());
}

TEST_F(EventsRunTest, StartsFromHomeOrStraightIntoALevelRecordTheirEarlyEvents) {
    ASSERT_EQ(RunKorvane({"--headless", "--seconds", "5", "--data-dir", dir.string()}).status, 0);
    EXPECT_EQ(Events("OnRewardedAdLoaded_Direct").size(), 1u)
        << "the direct ad network's manager preloads from the home screen";

    ASSERT_EQ(RunKorvane({"--headless", "--scene", "level", "--level", "3", "--seconds", "5",
                          "--data-dir", dir.string()})
                  .status,
              0);
    std::vector<std::string> levels = Events("level_status");
    ASSERT_EQ(levels.size(), 1u) << "the level's start, sent before analytics was known ready";
    EXPECT_NE(levels[0].find("action_name=_start game_mode=Track level=3"), std::string::npos)
        << levels[0];
    EXPECT_EQ(Events("OnRewardedAdLoaded_Direct").size(), 2u) << "and the level preloads too";
}

TEST_F(EventsRunTest, FetchedValuesAreCachedForTheNextStartEvenWithoutANetwork) {
    services::test::LocalConfigServer server;
    server.SetBody(R"({"levelUnlock_fallBreak": 7, "levelRateData": "4|8"})");
    // Headless frames run as fast as they can (the home screen's take some tens of
    // microseconds, nothing being drawn): give the fetch's worker a good many of them.
    const std::vector<std::string> run = {"--headless", "--seconds", "600", "--data-dir",
                                          dir.string()};
    // The environment names the source, as a developer pointing a build at a test server would.
    Result r = RunKorvane(run, {"KORVANE_REMOTE_CONFIG_SOURCE=" + server.Url()});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(server.requests(), 1);
    auto pref = [&](const std::string& key) {
        return RunKorvane({"--data-dir", dir.string(), "--print-pref", key}).out;
    };
    EXPECT_EQ(pref("levelUnlock_fallBreak"), "7\n");
    EXPECT_EQ(pref("levelRateData"), "4|8\n");
    EXPECT_EQ(pref("interstitialAds_Interval"), "30\n") << "not sent: the default is cached";

    // Next start without a source: the fetch fails and the cache stays as it was.
    ASSERT_EQ(RunKorvane(run).status, 0);
    EXPECT_EQ(pref("levelUnlock_fallBreak"), "7\n");
}

TEST_F(EventsRunTest, ASourceThatNeverAnswersDoesNotHoldUpQuitting) {
    services::test::SilentPort silent;
    // The JSON is pieced together around the port's address. Its 60 second read timeout has to
    // stay well above the 20 seconds allowed below, or the test could no longer tell waiting from
    // quitting.
    std::string settings =
        Write("settings.json", R"({"remoteConfig": {"source": ")" + silent.Url() +
                                   R"(", "readTimeoutSeconds": 60}})");
    // A steady clock is not moved by changes to the system time, so the difference is real elapsed
    // time.
    auto before = std::chrono::steady_clock::now();
    Result r = RunKorvane(
        {"--headless", "--frames", "60", "--settings", settings, "--data-dir", dir.string()});
    auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(took, std::chrono::seconds(20)) << "the 60 s read timeout was not waited out";
    // The session is recorded even though the fetch never got its answer.
    EXPECT_EQ(Events("session_start").size(), 1u);
}

TEST(EventListTest, ALineShowsTimeSessionUserNameAndParametersQuotedWhereNeeded) {
    services::RecordedEvent e;
    // 1740830400250 ms is 1740830400 whole seconds and 250 ms over, and the rest becomes the
    // ".250" of the printed time.
    e.timeMs = 1740830400250;  // 2025-03-01 12:00:00.250 UTC
    e.session = "3";
    e.name = "ad_status";
    // Covers each way a value is printed: numbers and plain words stay bare, while a space, an
    // equals sign or an empty value brings quotes, so that a line can still be split into its
    // parameters.
    e.parameters = {services::Parameter("status_Ad_position", "home play"),
                    services::Parameter("value", 0.004), services::Parameter("level", 2),
                    services::Parameter("note", "a=b"), services::Parameter("empty", "")};
    EXPECT_EQ(app::FormatEvent(e),
              "2025-03-01T12:00:00.250Z session=3 user=- ad_status "
              "status_Ad_position=\"home play\" value=0.004 level=2 note=\"a=b\" empty=\"\"");
    // With an id set, the "-" gives way to it. With no parameters the line ends right after the
    // name, without a trailing space.
    e.userId = "0123abcd";
    e.parameters.clear();
    EXPECT_EQ(app::FormatEvent(e), "2025-03-01T12:00:00.250Z session=3 user=0123abcd ad_status");
}

}  // namespace
