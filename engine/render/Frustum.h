#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

namespace engine {

/// The six planes of a camera's view volume, each (normal, d) with the normal pointing inside.
class Frustum {
public:
    Frustum() = default;
    /// From a projection × view matrix with GL's −1..1 depth range.
    explicit Frustum(const glm::mat4& viewProjection);

    /// False only when the box lies wholly outside one plane: a box near a corner may pass
    /// although it is outside, which costs a draw and never loses one.
    bool Intersects(const Bounds& bounds) const;
    bool Contains(const glm::vec3& point) const;
    const std::array<glm::vec4, 6>& planes() const { return planes_; }

private:
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
