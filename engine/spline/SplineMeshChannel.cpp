/*
 * Stores a channel's sample meshes in the order they are added and hands them out by index, null
 * for a bad one.
 */
#include "engine/spline/SplineMeshChannel.h"

#include "engine/render/Mesh.h"

namespace engine {

void SplineMeshChannel::AddSampleMesh(std::shared_ptr<const Mesh> mesh) {
    sampleMeshes.push_back(std::move(mesh));
}

std::shared_ptr<const Mesh> SplineMeshChannel::sampleMesh(int index) const {
    if (index < 0 || index >= static_cast<int>(sampleMeshes.size())) return nullptr;
    return sampleMeshes[static_cast<std::size_t>(index)];
}

}  // namespace engine
