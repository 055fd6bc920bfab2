#include "engine/core/Bounds.h"

#include <cmath>

namespace engine {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    Bounds b;
    b.center = (min + max) * 0.5f;
    b.extents = glm::abs(max - min) * 0.5f;
    return b;
}

void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const glm::vec3& point) const {
    glm::vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    glm::vec3 d = glm::abs(other.center - center);
    glm::vec3 r = extents + other.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // The half sizes along each world axis are the absolute rows of the linear part applied to
    // the extents (Arvo's method): exact for the box of a box.
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(center, 1.0f));
    for (int row = 0; row < 3; ++row)
        out.extents[row] = std::fabs(m[0][row]) * extents.x + std::fabs(m[1][row]) * extents.y +
                           std::fabs(m[2][row]) * extents.z;
    return out;
}

}  // namespace engine
