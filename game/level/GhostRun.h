#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/profile/GameMode.h"

namespace game {

/// The car's pose at one recorded step, and what its driver asked of it then (kept for runs
/// that are to be driven again from their input; the ghost itself plays the poses).
struct GhostFrame {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    /// 0..1, 0..1, -1..1, 0..1 as the car read them.
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
};

/// A run of the car as poses at a fixed step from the start, so that it plays back as it was
/// driven whatever the simulation would do now.
struct GhostRun {
    GameMode mode = GameMode::Track;
    /// 0-based level index within the mode.
    int levelIndex = 0;
    /// The car template that drove it.
    int carIndex = 0;
    /// Seconds between two frames.
    float stepSeconds = 1.0f / 60.0f;
    /// Seconds from the start to the finish; 0 for a run that did not finish.
    double seconds = 0;
    std::vector<GhostFrame> frames;

    /// The pose `t` seconds from the start, between the two frames round it; the first frame
    /// before the start, the last after the end. False without frames.
    bool PoseAt(double t, glm::vec3& position, glm::quat& rotation) const;
    /// The steering asked `t` seconds from the start, between the two frames round it; 0
    /// without frames.
    float SteerAt(double t) const;
};

/// The ghost files in the data directory's replays folder: a small header (magic, format
/// version, the build that wrote it, payload size, FNV-1a checksum of the payload) and the
/// run (its level and car, the step, the time, then per step the pose and the driver's input).
/// Written atomically; a file that is truncated, from another build, edited or of another level
/// reads as no ghost, with one log line.
class GhostFile {
public:
    static constexpr std::uint32_t kFormatVersion = 1;
    /// Frames of a run of at most an hour at 60 steps a second.
    static constexpr std::uint32_t kMaxFrames = 60 * 60 * 60;

    enum class Which { Best, Last };

    /// Where the ghosts are kept (the data directory's replays/ folder); empty: they are
    /// neither written nor read (tests, a game without a data folder).
    static inline std::string folder;

    /// "track_03_best.ghost": made of the mode and the level number only.
    static std::string FileName(GameMode mode, int levelIndex, Which which);
    /// This build's identifier as the files carry it.
    static std::uint32_t BuildId();
    /// FNV-1a (32 bits) of `bytes`.
    static std::uint32_t Checksum(std::string_view bytes);

    static std::string Encode(const GhostRun& run);
    /// The run in `bytes`, or nothing with `why` saying what is wrong.
    static std::optional<GhostRun> Decode(std::string_view bytes, std::string& why);

    /// Writes the run to `folder` (made when missing); false (logged) when it cannot.
    static bool Write(const GhostRun& run, Which which);
    /// The level's ghost from `folder`; nothing when there is none (silently) or the file is
    /// not a good one of this level (one log line).
    static std::optional<GhostRun> Read(GameMode mode, int levelIndex, Which which);
};

}  // namespace game
