#include "engine/physics/MeshCollider.h"

#include "engine/core/MeshData.h"
#include "engine/core/Node.h"
#include "engine/physics/MeshTreeCache.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeFactory.h"

namespace engine {
namespace {

// Smaller trees take well under a millisecond where they are asked for.
constexpr std::size_t kPrefetchTriangles = 1024;

}  // namespace

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
    mesh_ = std::move(mesh);
    if (!mesh_ || convex || mesh_->triangleCount() < kPrefetchTriangles || !node()) return;
    // A dynamic body collides with the mesh's hull, not its triangles.
    for (Node* n = node(); n; n = n->parent())
        if (const auto* body = n->GetComponent<RigidBody>()) {
            if (!body->isKinematic) return;
            break;
        }
    MeshTreeCache::Prefetch(ShapeFactory::Triangles(*mesh_, node()->transform().lossyScale()));
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    if (!mesh_) return s;
    s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    s.mesh = mesh_.get();
    s.meshVersion = mesh_->version();
    return s;
}

}  // namespace engine
