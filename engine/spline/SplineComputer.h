#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/spline/Spline.h"

namespace engine {

/// A Spline on a node: its points are in the node's local space, and the world queries go
/// through the node's transform. Distances stay in local metres (the same as world metres
/// while the node has no scale). Mesh generators read `spline` directly.
class SplineComputer : public Component {
public:
    Spline spline;

    /// The local sample taken to world space: position through the node's matrix, the axes
    /// turned by it and made square again (a non-uniform scale would skew them).
    SplineSample ToWorld(const SplineSample& local) const;
    SplineSample EvaluateWorld(double percent) const { return ToWorld(spline.Evaluate(percent)); }
    /// `distance` in local metres from the start.
    SplineSample EvaluateWorldAtDistance(float distance) const {
        return ToWorld(spline.EvaluateAtDistance(distance));
    }
    glm::vec3 WorldPosition(double percent) const;
    /// The percent nearest to a world point (nearest in local space, which is the same while
    /// the node's scale is uniform).
    double ProjectWorld(const glm::vec3& worldPoint) const;
};

}  // namespace engine
