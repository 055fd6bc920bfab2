#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineEntry;

/// A timed routine: a C++20 coroutine run by the engine after each frame's Update. It belongs
/// to the component that started it (Component::StartRoutine) and is dropped when that
/// component is destroyed or its node is deactivated.
///
///   Routine Blink() { for (;;) { Toggle(); co_await Wait(0.5); } }
///
/// A routine may await another routine, which then runs to its end first.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineEntry* entry = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; an escaped exception is a bug worth stopping on.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine from another routine runs it to its end first.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// What a suspended routine waits for.
enum class WaitKind { NextFrame, GameTime, RealTime, Until };

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes once `seconds` of game time have passed (stops while the time scale is 0).
inline detail::WaitAwaiter Wait(double seconds) {
    return {WaitKind::GameTime, seconds, {}};
}
/// Resumes once `seconds` of real (unscaled) time have passed.
inline detail::WaitAwaiter WaitRealtime(double seconds) {
    return {WaitKind::RealTime, seconds, {}};
}
/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
/// Resumes in the first frame (after this one) in which `predicate` holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}

/// Identifies a started routine for StopRoutine; 0 means none.
using RoutineId = std::uint64_t;

}  // namespace engine
