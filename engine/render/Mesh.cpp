#include "engine/render/Mesh.h"

#include "engine/render/GL.h"
#include "engine/render/SortId.h"

namespace engine {

Mesh::Mesh(std::string name) : MeshData(std::move(name)), sortId_(NextSortId()) {}

// A copy gets its own GPU copy and sort id.
Mesh::Mesh(const Mesh& other) : MeshData(other), sortId_(NextSortId()) {}

Mesh::~Mesh() {
    GL::DeferDelete(GL::ResourceKind::VertexArray, gpu.vertexArray, gpu.generation);
    GL::DeferDelete(GL::ResourceKind::Buffer, gpu.vertexBuffer, gpu.generation);
    GL::DeferDelete(GL::ResourceKind::Buffer, gpu.indexBuffer, gpu.generation);
}

}  // namespace engine
