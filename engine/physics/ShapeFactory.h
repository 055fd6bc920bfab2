#pragma once

#include <glm/glm.hpp>

#include "engine/physics/MeshTreeCache.h"
#include "engine/physics/PhysicsObject.h"

namespace engine {

class MeshData;

/// Builds the Bullet leaf of a collider part from its ColliderShape and node scale. Values
/// from content that make no sense (negative or non-finite sizes, empty meshes, indices past
/// the vertex list) are repaired where possible and logged once.
class ShapeFactory {
public:
    /// Fills part.leaf (null when there is nothing to collide with), the mesh data it points
    /// into, part.leafOffset and part.volume. `convexOnly` turns triangle meshes into hulls.
    static void Build(ColliderPart& part, bool convexOnly);
    /// Diagonal inertia (kilogram square metres) of `mass` spread evenly over the leaf,
    /// about its own origin and axes.
    static glm::vec3 LeafInertia(const ColliderPart& part, float mass);
    /// The mesh's triangles at `scale` as a triangle-mesh leaf is built from them (vertices
    /// that are not numbers at 0, triangles with indices past the vertex list dropped).
    static MeshTriangles Triangles(const MeshData& mesh, glm::vec3 scale);
};

}  // namespace engine
