#include "engine/physics/Collider.h"

#include "engine/core/Node.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// world_, object_ and childIndex_ keep their defaults, so the copy counts as unregistered and its
// destructor removes nothing.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), material(other.material) {}

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Instance().bullet().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

RigidBody* Collider::attachedRigidbody() const {
    // Without a world object yet, the search below finds the nearest active body from this node
    // upwards.
    if (object_) return object_->owner;
    for (Node* n = node(); n; n = n->parent())
        if (auto* rb = n->GetComponent<RigidBody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds b(node() ? node()->transform().position() : glm::vec3(0), glm::vec3(0));
    if (world_) {
        world_->Flush();
        world_->ColliderBounds(*this, b);
    }
    return b;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!world_) return false;
    world_->Flush();
    return world_->ColliderRaycast(*this, ray, hit, maxDistance);
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    if (!world_) return point;
    world_->Flush();
    return world_->ColliderClosestPoint(*this, point);
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& point) const {
    Bounds b = bounds();
    return glm::clamp(point, b.min(), b.max());
}

}  // namespace engine
