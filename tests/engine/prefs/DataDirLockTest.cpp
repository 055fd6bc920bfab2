#include "engine/prefs/DataDirLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Result = DataDirLock::Result;

TEST(DataDirLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    test::TempDir dir;
    DataDirLock first, second;
    ASSERT_EQ(first.Acquire(dir.path().string(), 0ms), Result::Held);
    EXPECT_EQ(second.Acquire(dir.path().string(), 50ms), Result::Busy);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holderPid(), static_cast<long>(getpid()));
    first.Release();
    EXPECT_EQ(second.Acquire(dir.path().string(), 0ms), Result::Held);
}

TEST(DataDirLockTest, AWaitingHolderGetsTheLockWhenItIsLetGo) {
    test::TempDir dir;
    DataDirLock first, second;
    ASSERT_EQ(first.Acquire(dir.path().string(), 0ms), Result::Held);
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        first.Release();
    });
    EXPECT_EQ(second.Acquire(dir.path().string(), 5s), Result::Held);
    releaser.join();
}

// Neither a file left by an earlier run nor a holder killed outright keeps the folder locked.
TEST(DataDirLockTest, AFileLeftBehindAndAKilledHolderDoNotBlock) {
    test::TempDir dir;
    std::ofstream(dir.File(DataDirLock::kFileName)) << "4242\n";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataDirLock lock;
        char held = lock.Acquire(dir.path().string(), 0ms) == Result::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    DataDirLock lock;
    EXPECT_EQ(lock.Acquire(dir.path().string(), 0ms), Result::Busy);
    EXPECT_EQ(lock.holderPid(), static_cast<long>(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(lock.Acquire(dir.path().string(), 0ms), Result::Held);
}

TEST(DataDirLockTest, TheHolderLeavesOnlyItsOwnIdInTheFile) {
    test::TempDir dir;
    const std::string path = dir.File(DataDirLock::kFileName);
    for (const char* left : {"", "7\n", "123456789012345678\nand more after it\n"}) {
        std::ofstream(path) << left;
        DataDirLock lock;
        ASSERT_EQ(lock.Acquire(dir.path().string(), 0ms), Result::Held);
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, std::to_string(getpid()) + "\n") << "left before: " << left;
    }
}

TEST(DataDirLockTest, AFolderThatIsNotThereFails) {
    test::TempDir dir;
    test::LogCapture log;
    DataDirLock lock;
    EXPECT_EQ(lock.Acquire(dir.File("missing"), 0ms), Result::Failed);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
