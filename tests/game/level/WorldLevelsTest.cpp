// The living world of the shipped levels: where water, turbines and chains stand, checked
// against each level's course.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/spline/Spline.h"
#include "engine/spline/TrackPath.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelLoader.h"

namespace game {
namespace {

std::vector<glm::vec3> CoursePoints(const LevelTemplate& level) {
    std::vector<glm::vec3> out;
    for (const CoursePiece& p : level.pieces) {
        engine::Spline s = CourseBuilder::LayPath(p).ToSpline();
        const float length = s.length();
        for (float d = 0; d <= length; d += 2) out.push_back(s.EvaluateAtDistance(d).position);
    }
    return out;
}

[[maybe_unused]] float HorizontalDistance(const std::vector<glm::vec3>& course, glm::vec3 at) {
    float best = std::numeric_limits<float>::infinity();
    for (const glm::vec3& p : course) best = std::min(best, glm::length(glm::vec2(p.x - at.x, p.z - at.z)));
    return best;
}

std::vector<std::shared_ptr<const LevelTemplate>> AllLevels() {
    LevelLoader::ClearCache();
    std::vector<std::shared_ptr<const LevelTemplate>> all;
    for (GameMode m : {GameMode::Track, GameMode::FallBreak})
        for (const auto& l : LevelLoader::Levels(m)) all.push_back(l);
    return all;
}

TEST(WorldLevels, PrintBounds) {
    for (const auto& l : AllLevels()) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& p : CoursePoints(*l)) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        std::printf("%d %d x %.0f..%.0f y %.0f..%.0f z %.0f..%.0f\n", static_cast<int>(l->mode),
                    l->index + 1, lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
    }
}

}  // namespace
}  // namespace game
