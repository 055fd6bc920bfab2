#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "vehicle/core/CarSettings.h"

namespace vehicle {

/// Dents a mesh and puts it back. It keeps the mesh's original vertices, so a repair restores
/// them bit for bit. In Fast mode the vertices are grouped once into grid cells (clusters):
/// `resolution` cells along the mesh's longest side, and a dent moves each cluster as one,
/// measured at its centre, which costs one distance test per cluster instead of per vertex.
/// Vertices at the same place always move alike, so seams of flat-shaded meshes stay closed.
class MeshDeformer {
public:
    /// Remembers `mesh`'s current vertices as the original shape and builds the clusters.
    /// `resolution` is clamped to 1..64.
    void Bind(const engine::Mesh& mesh, DeformationMode mode, int resolution);
    bool bound() const { return !original_.empty(); }

    /// Pushes vertices within `radius` metres of `point` along `direction` (unit vector, mesh
    /// space), by up to `depth` metres at the centre fading to nothing at the radius; no vertex
    /// ends further than `maxDeformation` metres from its original place. Returns how many
    /// vertices moved. The caller marks the mesh dirty.
    int Dent(engine::Mesh& mesh, const glm::vec3& point, const glm::vec3& direction, float depth,
             float radius, float maxDeformation) const;
    /// Puts the original vertices and normals back.
    void Restore(engine::Mesh& mesh) const;

    DeformationMode mode() const { return mode_; }
    int clusterCount() const { return static_cast<int>(clusterCentre_.size()); }
    /// Largest distance (metres) of any vertex from its original place in `mesh`.
    float MaxOffset(const engine::Mesh& mesh) const;

private:
    DeformationMode mode_ = DeformationMode::Accurate;
    std::vector<glm::vec3> original_;
    std::vector<glm::vec3> originalNormals_;
    std::vector<glm::vec3> clusterCentre_;
    std::vector<std::uint32_t> clusterStart_;  // clusterCount + 1 offsets into clusterVertices_
    std::vector<std::uint32_t> clusterVertices_;
};

}  // namespace vehicle
