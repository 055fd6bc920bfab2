/*
 * Collects callbacks under a mutex and runs them in batches outside it.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        // Emptying the queue first lets a callback Post without deadlock; that work waits for the
        // next Drain.
        work.swap(queue_);
    }
    for (auto& fn : work) fn();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
