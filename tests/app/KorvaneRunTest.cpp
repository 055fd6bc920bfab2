// Runs the game executable as a player or a developer would and reads what it stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
};

pid_t Spawn(const std::vector<std::string>& args, int* outFd) {
    std::vector<char*> argv;
    std::string exe = KORVANE_EXE;
    argv.push_back(exe.data());
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    *outFd = pipeFd[0];
    return pid;
}

Result Finish(pid_t pid, int fd) {
    Result r;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

Result RunKorvane(const std::vector<std::string>& args) {
    int fd = -1;
    pid_t pid = Spawn(args, &fd);
    if (pid < 0) return {};
    return Finish(pid, fd);
}

class KorvaneRunTest : public ::testing::Test {
protected:
    KorvaneRunTest() : dir(temp.path() / "data") {}

    nlohmann::ordered_json Profile() {
        Result r = RunKorvane({"--data-dir", dir.string(), "--print-pref", "user_data"});
        EXPECT_EQ(r.status, 0);
        return nlohmann::ordered_json::parse(r.out, nullptr, false);
    }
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
    EXPECT_EQ(doc["session"], 2);
    EXPECT_EQ(doc["dayActive"], 1);
    std::vector<std::string> keys;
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
    EXPECT_EQ(keys, want);
}

TEST_F(KorvaneRunTest, AProfileThatIsNotADocumentIsKeptAsideAndANewOneStarts) {
    Start();
    ASSERT_EQ(
        RunKorvane({"--data-dir", dir.string(), "--set-pref", "user_data", "not json"}).status, 0);
    Start();
    auto doc = Profile();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["session"], 1) << "a new profile";
    Result backup = RunKorvane({"--data-dir", dir.string(), "--print-pref", "user_data_backup"});
    EXPECT_EQ(backup.status, 0);
    EXPECT_EQ(backup.out, "not json\n");
}

TEST_F(KorvaneRunTest, SigtermQuitsAsAPlayerWouldAndSaves) {
    int fd = -1;
    pid_t pid = Spawn({"--headless", "--data-dir", dir.string()}, &fd);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    EXPECT_EQ(Finish(pid, fd).status, 0);
    auto doc = Profile();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["session"], 1);
}

TEST_F(KorvaneRunTest, MissingPreferenceAndBadOptionsFailCleanly) {
    EXPECT_EQ(RunKorvane({"--data-dir", dir.string(), "--print-pref", "nothing"}).status, 1);
    EXPECT_EQ(RunKorvane({"--frames", "x"}).status, 2);
}

}  // namespace
