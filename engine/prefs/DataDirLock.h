#pragma once

#include <chrono>
#include <string>

namespace engine {

/// The exclusive lock that lets one game at a time use a data folder: an flock(2) on
/// `korvane.lock` in it, held until Release or the process's end (the system lets go of it when
/// the process dies, however it dies, so a file left behind never blocks the next start).
class DataDirLock {
public:
    static constexpr const char* kFileName = "korvane.lock";
    enum class Result { Held, Busy, Failed };

    DataDirLock() = default;
    ~DataDirLock() { Release(); }
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    /// Takes the lock of the existing folder `dir`, trying again until `wait` has passed while
    /// another process holds it. Failed (logged) when the file cannot be made or locked at all.
    Result Acquire(const std::string& dir, std::chrono::milliseconds wait);
    void Release();
    bool held() const { return fd_ >= 0; }
    /// After Busy: the process id the holder wrote into the file, 0 when unknown.
    long holderPid() const { return holderPid_; }

private:
    int fd_ = -1;
    long holderPid_ = 0;
};

}  // namespace engine
