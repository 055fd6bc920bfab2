#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

namespace engine {

/// A range of the index list drawn with one material of a renderer.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// The triangles of a mesh without anything of the GPU: positions, normals, UVs and vertex
/// colours, in local space (metres). A triangle's front is where its corners run clockwise,
/// which is where its normal points. Physics reads meshes through this; the renderer's Mesh
/// adds its GPU copy. Code that edits the vertex lists calls MarkDirty.
class MeshData {
public:
    explicit MeshData(std::string name = {}) : name_(std::move(name)) {}
    /// A copy starts its own edit count.
    MeshData(const MeshData& other);
    MeshData& operator=(const MeshData&) = delete;
    virtual ~MeshData() = default;

    const std::string& name() const { return name_; }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  ///< one per position, or empty (then all face up)
    std::vector<glm::vec2> uvs;  ///< one per position, or empty; (0, 0) is an image's bottom-left
    std::vector<glm::vec4> colors;       ///< one per position, or empty (white)
    std::vector<std::uint32_t> indices;  ///< three per triangle
    /// Material slots; empty means one slot over all indices.
    std::vector<SubMesh> subMeshes;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    /// Slot `index`, the whole index list when there are no slots; empty when out of range.
    SubMesh GetSubMesh(int index) const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// Smooth normals from the triangles, weighted by their area.
    void RecalculateNormals();
    /// Drops indices that point past the vertex list and a trailing partial triangle, so a
    /// mesh built from outside data can always be drawn. Returns how many indices went.
    std::size_t Validate();
    /// After editing the lists: bounds are recomputed and the version moves on, so the GPU
    /// copy and the physics shapes built from the mesh follow.
    void MarkDirty();
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
