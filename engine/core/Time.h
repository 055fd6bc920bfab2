#pragma once

#include <cstdint>

namespace engine {

/// The clocks of the running engine. Game time is scaled by `timeScale` (0 stops it); real
/// time is the sum of unscaled frame times since start (in headless runs the fixed frame time,
/// so runs are repeatable).
struct TimeState {
    double timeScale = 1.0;
    double deltaTime = 0;                 ///< seconds of game time in this frame
    double unscaledDeltaTime = 0;         ///< seconds of real time in this frame
    double time = 0;                      ///< game seconds since start, at the start of this frame
    double unscaledTime = 0;              ///< real seconds since start
    double fixedDeltaTime = 0.02;         ///< seconds per physics step
    double fixedTime = 0;                 ///< game time of the last fixed step
    double maximumDeltaTime = 1.0 / 3.0;  ///< a longer frame is counted as this long
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Static access to the current engine's clocks, for game code.
class Time {
public:
    /// Game seconds of this frame; inside FixedUpdate, the fixed step.
    static double deltaTime();
    static double unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static double fixedDeltaTime();
    static void SetFixedDeltaTime(double seconds);
    static double timeScale();
    /// Scales game time; 0 stops it, and negative values count as 0.
    static void SetTimeScale(double scale);
    static std::int64_t frameCount();
};

}  // namespace engine
