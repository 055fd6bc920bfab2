#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

/// The edge of the ground round a course that has no fall zone: a car that gets further from
/// the road than `margin` (over the ground, whatever its height) is put back at the last
/// checkpoint it passed, or at the start, on its wheels, at rest and facing along the course.
/// LevelBuilder makes one under the level when the level's data asks for an edge.
class CourseEdge : public engine::Component {
public:
    /// Metres from the course's centre line.
    float margin = 25;
    /// The course's centre line, a point every few metres, with the way along it there.
    struct Point {
        glm::vec3 position{0};
        glm::vec3 forward{1, 0, 0};
    };
    std::vector<Point> course;

    /// Times a car has been put back in this run.
    int returns() const { return returns_; }
    /// Metres over the ground from `position` to the nearest point of the course; a large
    /// number when there is no course.
    float DistanceFromCourse(const glm::vec3& position) const;

    void FixedUpdate() override;

private:
    const Point* Nearest(const glm::vec3& position) const;
    int returns_ = 0;
};

}  // namespace game
