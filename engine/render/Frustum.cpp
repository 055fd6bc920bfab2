/*
 * Takes the six planes straight from a view-projection matrix and tests boxes and points against
 * them; normalising makes the plane distances true lengths.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Gribb and Hartmann: each plane is the last row of the matrix plus or minus another row.
    glm::vec4 row[4];
    // glm indexes columns first, so row r gathers element r of each column.
    for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    planes_ = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
               row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (auto& p : planes_) {
        float len = glm::length(glm::vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const glm::vec4& p : planes_) {
        glm::vec3 n(p);
        // The box's half-length along the plane normal: extents (1, 2, 3) against normal (0, 1, 0)
        // give 2.
        float r = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y +
                  std::fabs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
}

bool Frustum::Contains(const glm::vec3& point) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), point) + p.w < 0) return false;
    return true;
}

}  // namespace engine
