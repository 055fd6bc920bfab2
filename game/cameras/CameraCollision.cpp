#include "game/cameras/CameraCollision.h"

#include <algorithm>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace game {

CameraCollision::CameraCollision(const CameraCollision& other)
    : engine::Component(other),
      offset(other.offset),
      overlapCollider(),
      localPosition(other.localPosition),
      raycastLength(other.raycastLength) {}

void CameraCollision::ResetState() {
    isOverlap = 0;
    triggerExit = false;
}

void CameraCollision::SetLocalPositionAndRotation(const glm::vec3& position,
                                                  const glm::quat& rotation) {
    localPosition = position;
    raycastLength = glm::length(position);
    transform().SetLocalPosition(position);
    transform().SetLocalRotation(rotation);
}

glm::vec3 CameraCollision::RestWorldPosition() const {
    const engine::Node* parent = node()->parent();
    return parent ? parent->transform().TransformPoint(localPosition) : localPosition;
}

void CameraCollision::ExecuteOverlap(const glm::vec3& targetPosition) {
    // Aimed at the rest position, not at where the last correction left the pivot: from there
    // the ray would keep finding the surface it was pulled against and never let go.
    glm::vec3 dir = engine::math::Normalized(RestWorldPosition() - targetPosition);
    engine::RaycastHit hit;
    engine::Collider* wall = overlapCollider.get();
    if (wall && dir != glm::vec3(0) &&
        wall->Raycast(engine::Ray{targetPosition, dir}, hit, raycastLength)) {
        transform().SetPosition(hit.point - dir * offset);
    } else {
        transform().SetLocalPosition(localPosition);
    }
    triggerExit = false;
}

bool CameraCollision::KeepInFront(const glm::vec3& from, engine::LayerMask layers) {
    const glm::vec3 toRest = RestWorldPosition() - from;
    const glm::vec3 dir = engine::math::Normalized(toRest);
    engine::RaycastHit hit;
    bool pulled = dir != glm::vec3(0) &&
                  engine::Physics::Raycast(from, dir, hit, glm::length(toRest) + offset, layers);
    if (pulled)
        transform().SetPosition(from + dir * std::max(0.0f, hit.distance - offset));
    else if (pulledIn)
        transform().SetLocalPosition(localPosition);
    // A clear way leaves alone a pivot that nothing pulled in: the offset setters may have
    // moved it off the rest pose on purpose.
    pulledIn = pulled;
    triggerExit = false;
    return pulled;
}

void CameraCollision::OnTriggerEnter(engine::Collider& other) {
    overlapCollider = &other;
    ++isOverlap;
}

void CameraCollision::OnTriggerExit(engine::Collider& /*other*/) {
    --isOverlap;
    if (isOverlap == 0) triggerExit = true;
}

void CameraCollision::DeclareRefs(engine::RefList& refs) {
    refs(overlapCollider);
}

}  // namespace game
