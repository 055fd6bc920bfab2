#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Work posted by other threads (HTTP fetches, SDK stand-ins) to run on the main thread at
/// the start of the next frame. Post may be called from any thread.
class MainThreadQueue {
public:
    void Post(std::function<void()> fn);
    /// Runs everything posted so far, in posting order. Main thread only.
    void Drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
