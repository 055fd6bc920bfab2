// Several games and tools started on one data folder, as a player with two terminals (or a
// launcher clicked eight times) would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/Subprocess.h"
#include "tests/support/TempDir.h"

namespace {

using engine::test::Subprocess;

/// The executable with its stderr folded into the output the test reads.
std::unique_ptr<Subprocess> Start(std::vector<std::string> args) {
    args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" 2>&1", KORVANE_EXE});
    return std::make_unique<Subprocess>("/bin/sh", args);
}

struct Result {
    int status = -1;
    std::string out;
};

Result RunKorvane(const std::vector<std::string>& args) {
    auto p = Start(args);
    int status = p->Wait();
    return {status, p->output()};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DataFolderRunTest : public ::testing::Test {
protected:
    nlohmann::json Profile() {
        engine::test::Subprocess p(KORVANE_EXE, {"--data-dir", dir, "--print-pref", "user_data"});
        EXPECT_EQ(p.Wait(), 0);
        return nlohmann::json::parse(p.output(), nullptr, false);
    }
    /// A game that runs until it is signalled, once it has recorded its session's start (so it
    /// holds the folder).
    std::unique_ptr<Subprocess> StartHolder() {
        auto game = std::make_unique<Subprocess>(
            KORVANE_EXE, std::vector<std::string>{"--headless", "--data-dir", dir});
        EXPECT_TRUE(game->started());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Subprocess probe(KORVANE_EXE, {"--data-dir", dir, "--events", "session_start"});
            if (probe.Wait() == 0 && Contains(probe.output(), " session=1 ")) return game;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the game never stored its profile";
        return game;
    }

    engine::test::TempDir temp;
    std::string dir = temp.File("data");
};

TEST_F(DataFolderRunTest, ASecondGameOnTheFolderQuitsAndTheFirstKeepsItsProgress) {
    auto first = StartHolder();

    Result second = RunKorvane({"--headless", "--frames", "10", "--data-dir", dir});
    EXPECT_NE(second.status, 0);
    EXPECT_TRUE(Contains(second.out, "korvane: another game is running on the data folder " + dir))
        << second.out;
    EXPECT_TRUE(Contains(second.out, "; quitting")) << second.out;

    // The tools that only read work beside the game; the one that writes refuses plainly.
    Result set = RunKorvane({"--data-dir", dir, "--set-pref", "probe", "x"});
    EXPECT_EQ(set.status, 1);
    EXPECT_TRUE(Contains(set.out, "the preference was not stored")) << set.out;
    Result events = RunKorvane({"--data-dir", dir, "--events", "session_start"});
    EXPECT_EQ(events.status, 0) << events.out;
    EXPECT_TRUE(Contains(events.out, " session=1 ")) << events.out;

    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(Profile()["session"], 1);
    EXPECT_EQ(RunKorvane({"--headless", "--frames", "10", "--data-dir", dir}).status, 0);
    EXPECT_EQ(Profile()["session"], 2);
    EXPECT_EQ(RunKorvane({"--data-dir", dir, "--set-pref", "probe", "x"}).status, 0);
}

TEST_F(DataFolderRunTest, AKilledGameDoesNotKeepTheNextFromStarting) {
    auto first = StartHolder();
    first->Signal(SIGKILL);
    EXPECT_EQ(first->Wait(), 128 + SIGKILL);

    Result next = RunKorvane({"--headless", "--frames", "10", "--data-dir", dir});
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_TRUE(Profile().is_object());
}

// Each game either runs and counts its session or refuses; none runs unsaved.
TEST_F(DataFolderRunTest, EightGamesStartedAtOnceOnANewFolder) {
    std::vector<std::unique_ptr<Subprocess>> games;
    games.reserve(8);
    for (int i = 0; i < 8; ++i)
        games.push_back(Start({"--headless", "--frames", "10", "--data-dir", dir}));
    int ran = 0;
    for (auto& game : games) {
        int status = game->Wait();
        const std::string& out = game->output();
        if (status == 0) {
            ++ran;
            EXPECT_FALSE(Contains(out, "korvane: cannot")) << out;
        } else {
            EXPECT_EQ(status, 1) << out;
            EXPECT_TRUE(Contains(out, "another game is running on the data folder")) << out;
        }
    }
    EXPECT_GE(ran, 1);
    EXPECT_EQ(Profile()["session"], ran);
}

}  // namespace
