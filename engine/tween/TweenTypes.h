#pragma once

#include <functional>

namespace engine {

/// How a looping tween begins its next loop.
enum class LoopType {
    Restart,  ///< jumps back to the start and plays forwards again
    Yoyo,     ///< plays backwards to the start, then forwards, and so on
};

/// How a rotation tween given in Euler angles turns.
enum class RotateMode {
    Fast,           ///< the shortest way to the end rotation (quaternion slerp)
    FastBeyond360,  ///< each Euler angle moves linearly, so 0 to 720 turns twice
};

/// A tween or sequence callback (play, update, completion, kill, sequence callbacks).
using TweenCallback = std::function<void()>;

}  // namespace engine
