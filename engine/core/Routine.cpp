#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineEntry.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine hands control back to the routine that awaited it.
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    handle_.promise().continuation = parent;
    handle_.promise().entry = parent.promise().entry;
    return handle_;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineEntry* entry = h.promise().entry;
    if (!entry) return;  // a routine that was never started by a component; it stays suspended
    entry->leaf = h;
    if (Engine* e = Engine::Current())
        e->SetRoutineWait(entry, kind, seconds, std::move(predicate));
}

}  // namespace engine
