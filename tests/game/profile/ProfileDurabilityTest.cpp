#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/profile/CarLooks.h"
#include "game/profile/JsonReader.h"
#include "game/profile/UserData.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace game::test {
namespace {

namespace fs = std::filesystem;

// A child running the save loop, its stdout on a pipe.
class SaveLoopChild {
public:
    explicit SaveLoopChild(const std::string& prefsFile) {
        // On failure the process id stays -1, so started() reports it and Kill does nothing.
        if (::pipe(fds_) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds_[1], STDOUT_FILENO);
        // The child writes through the duplicate on its standard output, so both original
        // descriptors are closed there.
        posix_spawn_file_actions_addclose(&actions, fds_[0]);
        posix_spawn_file_actions_addclose(&actions, fds_[1]);
        std::string program = PROFILE_SAVE_LOOP;
        char* argv[] = {program.data(), const_cast<char*>(prefsFile.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    ~SaveLoopChild() {
        Kill();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }

    bool started() const { return pid_ > 0; }

    /// Reads lines until one starts with "ready" (true) or the wait runs out.
    bool WaitReady(std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fds_[0], POLLIN, 0};
            // The wait is cut into steps of 50 ms so that the deadline is looked at regularly.
            // Reading only after poll reports something keeps it from blocking; a failed read then
            // means the child has ended.
            if (::poll(&p, 1, 50) > 0 && !ReadSome()) return false;
            // The line break must have arrived too. Saves that came in with the same read stay in
            // the buffer for Reported.
            if (buffer_.find("ready") != std::string::npos &&
                buffer_.find('\n', buffer_.find("ready")) != std::string::npos)
                return true;
        }
        return false;
    }

    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up. Waiting for it
    // ensures that it is gone before the parent opens the file. Resetting the id makes the
    // destructor's second call harmless and keeps the signal from reaching a later process with
    // the same number.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    /// After Kill: every reported save, in order (the "ready" line excluded).
    std::vector<long> Reported() {
        // Reads until end of file, which arrives only once each write end is closed: the parent
        // closed its own in the constructor and the child's went with the process. With the child
        // still alive this would block.
        while (ReadSome()) {
        }
        std::vector<long> out;
        std::size_t start = 0;
        while (true) {
            std::size_t end = buffer_.find('\n', start);
            if (end == std::string::npos) break;  // a torn last line was not fully reported
            std::string line = buffer_.substr(start, end - start);
            if (line.rfind("ready", 0) != 0) out.push_back(std::strtol(line.c_str(), nullptr, 10));
            start = end + 1;
        }
        return out;
    }

private:
    bool ReadSome() {
        char buf[4096];
        ssize_t n = ::read(fds_[0], buf, sizeof(buf));
        // End of file and a read error are treated alike, as no more data.
        if (n <= 0) return false;
        buffer_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int fds_[2] = {-1, -1};
    std::string buffer_;
};

bool HasBrokenFile(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".broken-") != std::string::npos) return true;
    return false;
}

TEST(ProfileDurability, KilledWhileSavingTheProfileLoadsTheLastCommittedState) {
    constexpr int kKills = 250;
    const auto budget = std::chrono::seconds(50);
    engine::test::TempDir temp;
    const fs::path& dir = temp.path();
    const std::string prefsFile = (dir / "prefs.db").string();

    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    engine::Log::SetEnabled(false);

    int kills = 0;
    int corrupt = 0;
    long known = 0;  // cash of the state loaded after the previous kill (a new profile: 0)
    const auto start = std::chrono::steady_clock::now();
    while (kills < kKills && std::chrono::steady_clock::now() - start < budget) {
        SaveLoopChild child(prefsFile);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.WaitReady(std::chrono::seconds(10))) << "the save loop did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        child.Kill();
        ++kills;
        std::vector<long> reported = child.Reported();
        long last = reported.empty() ? known : std::max(known, reported.back());

        auto store = engine::SqlitePrefsStore::Open(prefsFile);
        ASSERT_NE(store, nullptr);
        engine::Prefs::Install(std::move(store));
        const std::string text = engine::Prefs::GetString(UserData::kPrefsKey);
        bool parsed = text.empty() || JsonReader::Parse(text).is_object();
        UserData::ResetForTests();
        UserData::Load(true);
        long cash = UserData::Current()->cash;
        const CarLooks::Entry* look = CarLooks::Current().Find("Uris");
        const bool lookInStep =
            cash == 0 ? look == nullptr : look && look->colorEquipped == cash % 20;
        bool ok = parsed && lookInStep && !HasBrokenFile(dir) &&
                  !engine::Prefs::HasKey(UserData::kBackupPrefsKey) &&
                  (cash == last || cash == last + 1);
        if (!ok) {
            ++corrupt;
            ADD_FAILURE() << "kill " << kills << " (seed " << seed << "): loaded cash " << cash
                          << ", last reported " << last << ", parsed " << parsed
                          << ", look in step " << lookInStep;
        }
        known = cash;
        engine::Prefs::Install(nullptr);
    }
    UserData::ResetForTests();
    engine::Log::SetEnabled(true);
    std::printf("durability: %d kills, %d corrupt loads (last cash %ld, seed %u)\n", kills, corrupt,
                known, seed);
    EXPECT_EQ(corrupt, 0);
    EXPECT_GE(kills, 200) << "ran out of time";
    EXPECT_GT(known, 0) << "no save ever committed";
}

}  // namespace
}  // namespace game::test
