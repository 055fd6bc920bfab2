#include "game/cameras/CameraCollision.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Ray.h"
#include "engine/physics/Collider.h"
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

void CameraCollision::ExecuteOverlap(const glm::vec3& targetPosition) {
    glm::vec3 dir = engine::math::Normalized(transform().position() - targetPosition);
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
