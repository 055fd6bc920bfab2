#include "engine/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(20);

long ReadPid(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? pid : 0;
}

// Only for the message a second game prints; the lock itself is the flock. Written over the
// old text and cut after it: emptying the file first would free its block, which costs a wait
// on the disk at every start.
void WritePid(int fd) {
    std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
    if (pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
        ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        Log::Warning("data dir lock: cannot note the process id in the lock file");
}

}  // namespace

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::chrono::milliseconds wait) {
    Release();
    holderPid_ = 0;
    std::string path = dir + "/" + kFileName;
    // Never deleted: a process that unlinked it could leave two games locking two files.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        Log::Error("data dir lock: cannot open ", path, ": ", std::strerror(errno));
        return Result::Failed;
    }
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            WritePid(fd);
            return Result::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            Log::Error("data dir lock: cannot lock ", path, ": ", std::strerror(errno));
            close(fd);
            return Result::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kRetryEvery);
    }
    holderPid_ = ReadPid(fd);
    close(fd);
    return Result::Busy;
}

void DataDirLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the flock.
    close(fd_);
    fd_ = -1;
}

}  // namespace engine
