#include "game/cameras/CameraCollision.h"

#include <algorithm>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace game {
namespace {

/// How many bodies one look past may skip before it gives up, and how far past a body's
/// surface it looks on (metres).
constexpr int kMaxBodiesPassed = 4;
constexpr float kBodyGap = 0.05f;

}  // namespace

// The count and the exit flag are not listed, so they start from their defaults of 0 and false.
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
    const float reach = glm::length(toRest) + offset;
    bool pulled = false;
    float wallAt = 0;
    // Bodies (props, debris, other cars) are looked past: they come and go, and the view would
    // jump with each of them. The level's own roads and walls are what the camera keeps to.
    float passed = 0;
    for (int look = 0; look < kMaxBodiesPassed && dir != glm::vec3(0) && passed < reach; ++look) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(from + dir * passed, dir, hit, reach - passed, layers)) break;
        if (!hit.rigidBody()) {
            pulled = true;
            wallAt = passed + hit.distance;
            break;
        }
        passed += hit.distance + kBodyGap;
    }
    if (pulled)
        transform().SetPosition(from + dir * std::max(0.0f, wallAt - offset));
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
    // Leaving one of two overlapping colliders brings the count to 1 and raises no flag; only the
    // last exit does.
    if (isOverlap == 0) triggerExit = true;
}

void CameraCollision::DeclareRefs(engine::RefList& refs) {
    refs(overlapCollider);
}

}  // namespace game
