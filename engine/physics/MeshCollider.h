#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

class MeshData;

/// The triangles of a mesh. Static and kinematic colliders use the triangles as they are;
/// with `convex`, or on a dynamic body, the mesh's convex hull is used instead. Editing the
/// mesh (MeshData::MarkDirty) rebuilds the shape before the next step.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider& other) = default;

    bool convex = false;

    /// A big mesh on a static or kinematic collider has its tree started on a worker at once,
    /// while the rest of the scene is made.
    void SetMesh(std::shared_ptr<const MeshData> mesh);
    const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }

    ColliderShape shape() const override;

private:
    std::shared_ptr<const MeshData> mesh_;
};

}  // namespace engine
