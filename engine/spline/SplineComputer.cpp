/*
 * Carries a spline's local samples and positions into world space through the node's transform,
 * and world points back into local space for projection.
 */
#include "engine/spline/SplineComputer.h"

#include "engine/core/Node.h"

namespace engine {

SplineSample SplineComputer::ToWorld(const SplineSample& local) const {
    const Transform& t = transform();
    SplineSample out = local;
    out.position = t.TransformPoint(local.position);
    glm::vec3 forward = t.TransformVector(local.forward);
    glm::vec3 up = t.TransformVector(local.up);
    if (glm::length(forward) < 1e-9f || glm::length(up) < 1e-9f) return out;
    out.forward = glm::normalize(forward);
    // forward is kept and up gives way: right comes from up × forward, then up is remade as
    // forward × right, so axes skewed by the scale end at right angles.
    out.right = glm::cross(up, out.forward);
    if (glm::length(out.right) < 1e-9f) return out;
    out.right = glm::normalize(out.right);
    out.up = glm::cross(out.forward, out.right);
    return out;
}

glm::vec3 SplineComputer::WorldPosition(double percent) const {
    return transform().TransformPoint(spline.EvaluatePosition(percent));
}

double SplineComputer::ProjectWorld(const glm::vec3& worldPoint) const {
    return spline.Project(transform().InverseTransformPoint(worldPoint));
}

}  // namespace engine
