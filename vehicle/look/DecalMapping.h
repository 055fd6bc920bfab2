#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}

namespace vehicle {

class CarHull;

/// The one wrap space the paint's decals are drawn in, for every painted part of a car: u runs
/// along the car from its rear end (0) to its front end (1), v round the body's cross-section
/// from the left sill (0) over the roof's centre line (0.5) to the right sill (1). A point's
/// UV comes from its car-space position only, so parts made apart (hood, bumpers, spoiler)
/// carry a pattern on across their seams, and both flanks mirror each other about v = 0.5.
class DecalMapping {
public:
    /// One cross-section: its z and the right half of its outline from the sill up to the top's
    /// centre (x >= 0, the last point on x = 0).
    struct Section {
        float z = 0;
        std::vector<glm::vec2> halfOutline;
    };

    /// Sections in any order; at least two with different z make a usable mapping.
    explicit DecalMapping(std::vector<Section> sections);
    /// The sections of a lofted body, sampled along its length.
    static DecalMapping ForHull(const CarHull& hull);
    /// A box body `size` wide, high and long, centred on `centre`.
    static DecalMapping ForBox(const glm::vec3& size, const glm::vec3& centre);

    glm::vec2 UV(const glm::vec3& carPosition) const;
    /// Gives the vertices drawn by sub-mesh `subMesh` of `mesh` their UVs, their car-space
    /// positions being `offset` plus the mesh's; other vertices keep theirs (zero when the mesh
    /// had none).
    void Apply(engine::Mesh& mesh, int subMesh, const glm::vec3& offset = glm::vec3(0)) const;

private:
    struct Table {
        float z = 0;
        std::vector<glm::vec2> points;
        std::vector<float> arc;  // length from the sill to each point
    };
    /// 0 at the sill, 1 at the top's centre, for (|x|, y) in section `k`.
    float Around(const Table& t, glm::vec2 p) const;

    std::vector<Table> tables_;
    float rearZ_ = 0, frontZ_ = 1;
};

}  // namespace vehicle
