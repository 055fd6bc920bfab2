#pragma once

#include <functional>
#include <utility>

namespace game::ads {

/// Takes the callback out of its slot before running it, so a callback that asks for the next
/// ad fills the slot anew instead of having its callbacks wiped.
inline void RunAndClear(std::function<void()>& slot) {
    auto fn = std::move(slot);
    slot = nullptr;
    if (fn) fn();
}

/// Runs a callback that may be unassigned.
inline void Run(const std::function<void()>& fn) {
    if (fn) fn();
}

}  // namespace game::ads
