#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class BulletWorld;
class PhysicsMaterial;
class PhysicsObject;
class RigidBody;

/// Base of the collider components. A collider belongs to the nearest enabled RigidBody on its
/// node or above it; without one it is static, and moving its node moves it. A trigger reports
/// overlaps (OnTriggerEnter/Exit) instead of making contacts. The node's layer decides what it
/// touches (Physics::IgnoreLayerCollision). Field changes reach the world before the next step.
class Collider : public Component {
public:
    Collider() = default;
    /// A template's instance copies the settings, not the live state.
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger = false;
    /// Null for the default material.
    std::shared_ptr<PhysicsMaterial> material;

    /// The body this collider moves with; null for a static collider.
    RigidBody* attachedRigidbody() const;
    /// World-space box around the collider; empty at the node's position while it is not in the
    /// world (disabled, or without geometry).
    Bounds bounds() const;
    /// The ray against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    /// The point of the collider nearest to `point` (world space); `point` itself when inside.
    /// Triangle meshes answer with the nearest point of their bounds.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    glm::vec3 ClosestPointOnBounds(const glm::vec3& point) const;

    /// The geometry to build, in local space before the node's scale.
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// The world object holding this collider while enabled; for the physics layer.
    PhysicsObject* physicsObject() const { return object_; }

private:
    friend class BulletWorld;
    BulletWorld* world_ = nullptr;
    PhysicsObject* object_ = nullptr;
    int childIndex_ = -1;
};

}  // namespace engine
