#pragma once

#include <cstdint>
#include <string>

#include "engine/core/MeshData.h"

namespace engine {

/// A mesh the renderer draws: the triangles of MeshData and their GPU copy. Meshes are shared
/// between renderers (std::shared_ptr); code that edits the vertex lists calls MarkDirty so the
/// GPU copy follows.
class Mesh : public MeshData {
public:
    explicit Mesh(std::string name = {});
    ~Mesh() override;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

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
    std::uint32_t sortId_;
};

}  // namespace engine
