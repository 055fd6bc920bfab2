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

/// Triangles with positions, normals, UVs and vertex colours, in local space (metres). A
/// triangle's front is where its corners run clockwise, which is where its normal points.
/// Meshes are shared between renderers (std::shared_ptr); code that edits the vertex lists
/// calls MarkDirty so the GPU copy follows.
class Mesh {
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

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
    /// After editing the lists: bounds are recomputed and the GPU copy is refreshed next draw.
    void MarkDirty();
    std::uint64_t version() const { return version_; }

    /// Small number for sorting draws; unique among live meshes.
    std::uint32_t sortId() const { return sortId_; }

    /// The renderer's GPU copy (0 handles when not uploaded, always so in headless runs).
    struct Gpu {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        std::uint32_t generation = 0;
        std::uint64_t version = 0;
    };
    Gpu gpu;

private:
    std::string name_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    std::uint32_t sortId_;
};

}  // namespace engine
