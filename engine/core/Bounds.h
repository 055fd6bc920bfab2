#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box, by centre and half size (metres).
class Bounds {
public:
    Bounds() = default;
    /// `size` is the full size; extents are half of it.
    Bounds(const glm::vec3& center, const glm::vec3& size) : center(center), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    /// Grows to include the point.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    /// The box around this one after `matrix` (an affine transform), e.g. local to world.
    Bounds Transformed(const glm::mat4& matrix) const;

    glm::vec3 center{0};
    glm::vec3 extents{0};
};

}  // namespace engine
