#include "engine/physics/MeshCollider.h"

#include "engine/core/MeshData.h"

namespace engine {

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    if (!mesh_) return s;
    s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    s.mesh = mesh_.get();
    s.meshVersion = mesh_->version();
    return s;
}

}  // namespace engine
