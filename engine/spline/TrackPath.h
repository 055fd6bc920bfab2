#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/spline/Spline.h"

namespace engine {

/// Lays spline control points for level pieces with a cursor that walks forward: each piece
/// starts where the last one ended, heading the same way, and leaves the cursor at its end.
/// Heading is a yaw in degrees about +Y (0 looks along +Z, 90 along +X, as Euler angles have
/// it); the path stays level except where a ramp or a loop says otherwise.
///
///   TrackPath path({0, 20, 0});
///   path.Straight(40).Turn(90, 35, 18).Ramp(30, 6).Straight(20).Loop(12, 12).Straight(40);
///   splineComputer->spline = path.ToSpline();
class TrackPath {
public:
    /// `spacing` (metres, 1..100) is the widest gap between points on straights and ramps.
    explicit TrackPath(const glm::vec3& start = glm::vec3(0), float headingDegrees = 0,
                       float spacing = 10.0f);

    /// Straight ahead for `length` metres.
    TrackPath& Straight(float length);
    /// Forward `length` metres while rising by `rise` (falling when negative), easing in and out
    /// so the slope starts and ends level.
    TrackPath& Ramp(float length, float rise);
    /// A level arc of `degrees` (positive turns right) with `radius` metres. With `bankDegrees`
    /// the road leans into the turn: the roll eases in over the first third, holds, and eases
    /// out over the last third.
    TrackPath& Turn(float degrees, float radius, float bankDegrees = 0);
    /// A vertical loop of `radius` metres that starts and ends level, heading on. The exit is
    /// moved `lateralShift` metres to the right (left when negative) so it passes beside the
    /// entry (use at least the track's width), and a little ahead: the loop is the helix that a
    /// car held straight runs, which leans forward by its pitch.
    TrackPath& Loop(float radius, float lateralShift);

    const std::vector<SplinePoint>& points() const { return points_; }
    /// An open spline through the points.
    Spline ToSpline() const;

    glm::vec3 position() const { return position_; }
    float heading() const { return heading_; }
    glm::vec3 forward() const;
    glm::vec3 right() const;

private:
    void Begin();
    void Add(const glm::vec3& position, float roll);

    std::vector<SplinePoint> points_;
    glm::vec3 position_;
    float heading_;
    float spacing_;
};

}  // namespace engine
