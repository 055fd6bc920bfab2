#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace game {

struct LevelTemplate;

/// The authored way through a level: the centre lines of its course pieces in file order, in
/// samples one metre apart, each marked with what a driver needs to know there. Where one
/// piece ends short of the next (a jump) the line simply skips across the gap.
class RacingLine {
public:
    struct Sample {
        glm::vec3 position{0};
        glm::vec3 forward{1, 0, 0};
        glm::vec3 up{0, 1, 0};
        /// Change of heading per metre (radians; 0 on straights), level turns only.
        float curvature = 0;
        /// Road leans into the turn here (degrees).
        float bank = 0;
        /// On a narrow bridge piece.
        bool narrow = false;
        /// On a loop, a steep climb or the run-up to a gap: speed matters more than grip.
        bool needsSpeed = false;
        /// Metres along the line.
        float along = 0;
    };

    /// Metres between samples.
    static constexpr float kStep = 1.0f;
    /// A run-up of this many metres before a loop or a jump is driven flat out.
    static constexpr float kRunUp = 90.0f;

    /// A jump: the line leaves one piece at `from` metres and lands on the next at `to`, `drop`
    /// metres lower (negative: higher).
    struct Gap {
        float from = 0;
        float to = 0;
        float drop = 0;
    };

    explicit RacingLine(const LevelTemplate& level);

    const std::vector<Gap>& gaps() const { return gaps_; }

    const std::vector<Sample>& samples() const { return samples_; }
    bool empty() const { return samples_.empty(); }
    float length() const { return samples_.empty() ? 0 : samples_.back().along; }
    /// The sample `along` metres in, clamped to the line.
    const Sample& At(float along) const;
    /// The nearest sample to `point` among those from `from` to `to` metres along.
    float Nearest(const glm::vec3& point, float from, float to) const;

private:
    std::vector<Sample> samples_;
    std::vector<Gap> gaps_;
};

}  // namespace game
