#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class MeshData;

/// The geometry a collider gives the physics layer, in its node's local space before scale.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::None;
    glm::vec3 center{0};
    glm::vec3 size{0};  ///< box: full size, metres
    float radius = 0;   ///< sphere and capsule, metres
    float height = 0;   ///< capsule, end to end, metres
    int direction = 1;  ///< capsule axis: 0 X, 1 Y, 2 Z
    const MeshData* mesh = nullptr;
    std::uint64_t meshVersion = 0;

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace engine
