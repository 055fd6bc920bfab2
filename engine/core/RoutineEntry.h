#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

/// The engine's record of one started routine (internal to the engine).
struct RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerToken;
    Routine root;
    /// The innermost suspended coroutine: the root, or a routine it awaits.
    std::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::NextFrame;
    double wakeAt = 0;
    std::int64_t frame = 0;
    std::function<bool()> predicate;
    bool finished = false;
};

}  // namespace engine
