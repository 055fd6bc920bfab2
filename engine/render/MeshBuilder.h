#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

/// The built-in shapes, all centred on their bounds' centre at the origin, sizes in metres,
/// normals pointing out, one flat-shaded face per side where a shape has edges.
class MeshBuilder {
public:
    /// 24 vertices, 36 indices; UVs span each face.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1));
    /// A wedge that rises along +Z: floor at −y, full height at the +Z end, the slope facing
    /// up and back. 18 vertices, 24 indices.
    static std::shared_ptr<Mesh> Ramp(const glm::vec3& size = glm::vec3(1));
    /// Along Y; `segments` (at least 3) around, capped at both ends.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f,
                                          int segments = 16);
    /// Rings of latitude (at least 2) and meridians (at least 3); poles at ±Y.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int meridians = 16, int rings = 12);
    /// In the XZ plane facing +Y, split into `cellsX` × `cellsZ` squares.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int cellsX = 1,
                                       int cellsZ = 1);
    /// In the XY plane facing −Z (towards a camera that looks along +Z at it).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    /// From outside data: bad indices are dropped, missing normals are computed, lists of the
    /// wrong length are ignored.
    static std::shared_ptr<Mesh> FromData(std::vector<glm::vec3> positions,
                                          std::vector<std::uint32_t> indices,
                                          std::vector<glm::vec3> normals = {},
                                          std::vector<glm::vec2> uvs = {},
                                          std::vector<glm::vec4> colors = {});
};

}  // namespace engine
