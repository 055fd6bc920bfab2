/*
 * Turns the course pieces into one list of samples with a running distance, then answers lookups
 * on it by distance or by position. The constructor lays each piece, adds the jump before it,
 * samples it, derives curvature and marks the run-up to a gap; a last pass over the whole line
 * extends the fast stretches backwards. Both lookups use binary search, so `along` must never
 * decrease from sample to sample.
 */
#include "game/level/autopilot/RacingLine.h"

#include <algorithm>
#include <cmath>

#include "engine/spline/Spline.h"
#include "engine/spline/TrackPath.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelTemplate.h"

namespace game {

RacingLine::RacingLine(const LevelTemplate& level) {
    float along = 0;
    for (std::size_t p = 0; p < level.pieces.size(); ++p) {
        const CoursePiece& piece = level.pieces[p];
        engine::Spline spline = CourseBuilder::LayPath(piece).ToSpline();
        const float length = spline.length();
        // Written as a negation so that a NaN length is skipped too.
        if (!(length > 0)) continue;
        const std::size_t first = samples_.size();
        if (!samples_.empty()) {
            // Across a gap the line goes straight to the next piece's start.
            glm::vec3 landing = spline.EvaluateAtDistance(0).position;
            float gap = glm::length(landing - samples_.back().position);
            // Smaller offsets still advance the distance but are not listed as jumps. Leaving at
            // height 12 and landing at 9 gives a drop of 3.
            if (gap > 2.0f)
                gaps_.push_back({along, along + gap, samples_.back().position.y - landing.y});
            along += gap;
        }
        // A piece 0.4 m long still gets two samples, at 0 and 0.4, because the distance is capped
        // at the length.
        const int count = std::max(2, static_cast<int>(length / kStep) + 1);
        for (int i = 0; i < count; ++i) {
            float d = std::min(length, static_cast<float>(i) * kStep);
            engine::SplineSample s = spline.EvaluateAtDistance(d);
            Sample out;
            out.position = s.position;
            out.forward = s.forward;
            out.up = s.up;
            out.bank = std::abs(s.roll);
            out.narrow = piece.kind == CoursePiece::Kind::Bridge;
            out.along = along + d;
            // A loop turns the road over; a steep ramp needs momentum the same way.
            out.needsSpeed = s.up.y < 0.85f;
            samples_.push_back(out);
        }
        // Stays within this piece, so its first and last samples keep curvature 0. A heading
        // change of 0.1 rad across 2 m gives 0.05 per metre, a 20 m radius.
        along += length;
        // Level curvature from the heading change between neighbours.
        for (std::size_t i = first + 1; i + 1 < samples_.size(); ++i) {
            glm::vec2 a(samples_[i - 1].forward.x, samples_[i - 1].forward.z);
            glm::vec2 b(samples_[i + 1].forward.x, samples_[i + 1].forward.z);
            // On near-vertical road the flattened heading is too short to give a usable direction.
            if (glm::length(a) < 0.5f || glm::length(b) < 0.5f) continue;
            a = glm::normalize(a);
            b = glm::normalize(b);
            float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
            float span = samples_[i + 1].along - samples_[i - 1].along;
            if (span > 0) samples_[i].curvature = angle / span;
        }
        // A gap before the next piece is a jump: take it flat out.
        bool gapAfter = false;
        if (p + 1 < level.pieces.size()) {
            glm::vec3 next = level.pieces[p + 1].start;
            gapAfter = glm::length(next - samples_.back().position) > 2.0f;
        }
        if (gapAfter) {
            for (std::size_t i = first; i < samples_.size(); ++i)
                if (samples_.back().along - samples_[i].along < kRunUp)
                    samples_[i].needsSpeed = true;
        }
    }
    // The run-up to a loop or a climb is flat out too.
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // Only the first sample of each fast stretch starts a walk back. A stretch starting at 200
        // m marks samples from 110 m on, across piece borders if need be. Marks land behind i, so
        // they start no further walk.
        if (!samples_[i].needsSpeed || (i > 0 && samples_[i - 1].needsSpeed)) continue;
        for (std::size_t k = i; k-- > 0;) {
            if (samples_[i].along - samples_[k].along > kRunUp) break;
            samples_[k].needsSpeed = true;
        }
    }
}

const RacingLine::Sample& RacingLine::At(float along) const {
    static const Sample none;
    if (samples_.empty()) return none;
    // Picks the first sample at or beyond the distance, so a distance inside a gap gives the
    // landing side.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), along,
                               [](const Sample& s, float a) { return s.along < a; });
    if (it == samples_.end()) return samples_.back();
    return *it;
}

float RacingLine::Nearest(const glm::vec3& point, float from, float to) const {
    if (samples_.empty()) return 0;
    // This clamped start is the answer when the window holds no sample. On equal distances the
    // earlier sample wins.
    float best = 1e30f, bestAlong = std::clamp(from, 0.0f, length());
    auto it = std::lower_bound(samples_.begin(), samples_.end(), from,
                               [](const Sample& s, float a) { return s.along < a; });
    for (; it != samples_.end() && it->along <= to; ++it) {
        glm::vec3 d = it->position - point;
        float e = glm::dot(d, d);
        if (e < best) {
            best = e;
            bestAlong = it->along;
        }
    }
    return bestAlong;
}

}  // namespace game
