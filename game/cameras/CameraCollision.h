#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class Collider;
}

namespace game {

/// Sits on the chase camera's pivot next to a trigger collider and pulls the pivot in front of
/// level geometry that comes between the car and the camera. It only counts what is inside
/// the trigger; the chase camera decides when to run the correction.
class CameraCollision : public engine::Component, public engine::PhysicsListener {
public:
    CameraCollision() = default;
    /// A copy keeps the settings and the rest pose, not what the original's trigger holds.
    CameraCollision(const CameraCollision& other);

    /// Metres kept between a hit surface and the pivot; below the trigger's radius, so a
    /// pulled-in pivot still touches the wall and the correction keeps running.
    float offset = 0.2f;
    /// Colliders inside the trigger now.
    int isOverlap = 0;
    /// The collider that entered the trigger last; the correction's ray tests only this one.
    engine::Ref<engine::Collider> overlapCollider;
    /// Set when the last collider left; cleared by the next correction, which puts the pivot
    /// back at rest once nothing is in the way.
    bool triggerExit = false;
    /// The pivot's rest local position, in the rig's space (metres).
    glm::vec3 localPosition{0};
    /// Length of `localPosition`: how far from the car the correction looks (metres).
    float raycastLength = 0;
    /// The last KeepInFront pulled the pivot in; the next one with a clear way puts it back.
    bool pulledIn = false;

    void ResetState();
    /// Makes `position` the rest pose and puts the pivot there with `rotation`, both local.
    void SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// Casts from `targetPosition` (world, the car) towards the rest position against the
    /// collider that entered last: on a hit the pivot moves to `offset` in front of it,
    /// otherwise back to rest. The pivot's rotation is left alone.
    void ExecuteOverlap(const glm::vec3& targetPosition);
    /// Keeps the pivot on the near side of everything on `layers` that stands between `from`
    /// (world: a point on the car) and the rest position, or lies within `offset` behind it:
    /// pulled `offset` in front of the nearest hit, else back at rest if it had been pulled in.
    /// Unlike ExecuteOverlap it also finds a wall the trigger never touched, and it looks past
    /// colliders with a rigid body (props, debris). Returns whether the pivot was pulled in.
    bool KeepInFront(const glm::vec3& from, engine::LayerMask layers);
    /// Where the pivot rests, in world space.
    glm::vec3 RestWorldPosition() const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
