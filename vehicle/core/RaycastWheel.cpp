#include "vehicle/core/RaycastWheel.h"

#include <algorithm>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace vehicle {

namespace {

// Rays that start inside the car's own colliders come back with them first; this many hits
// are looked through for the road.
constexpr int kMaxHits = 8;

}  // namespace

void RaycastWheel::SetRest(const glm::vec3& position, float restCompression) {
    restPosition = position;
    mount = position + glm::vec3(0, travel - std::clamp(restCompression, 0.0f, travel), 0);
}

glm::vec3 RaycastWheel::LocalCenter() const {
    float droop = travel - std::min(compression, travel);
    return mount - glm::vec3(0, droop, 0);
}

bool RaycastWheel::Cast(const engine::Transform& car, const engine::RigidBody* own,
                        engine::LayerMask mask) {
    const glm::vec3 up = car.TransformDirection({0, 1, 0});
    // From one radius above the mount, so a wheel pressed onto its bump stop still finds the
    // road it stands on.
    const glm::vec3 origin = car.TransformPoint(mount) + up * radius;
    const float reach = travel + 2 * radius;
    engine::RaycastHit h;
    bool found = engine::Physics::Raycast(origin, -up, h, reach, mask);
    if (found && own && h.rigidBody() == own) {
        engine::RaycastHit hits[kMaxHits];
        int n = engine::Physics::RaycastNonAlloc(origin, -up, hits, kMaxHits, reach, mask);
        found = false;
        for (int i = 0; i < n && !found; ++i) {
            if (hits[i].rigidBody() == own) continue;
            h = hits[i];
            found = true;
        }
    }
    grounded = found;
    if (!found) {
        compression = 0;
        compressionSpeed = 0;
        hit = {};
        return false;
    }
    hit = h;
    compression = std::max(0.0f, reach - h.distance);
    // How fast the ray's length shrinks: the car's speed into the road's surface, seen along
    // the suspension. Driving onto a ramp or into a loop compresses the spring even when the
    // car does not move along its own up axis.
    glm::vec3 carSpeed = own ? own->GetPointVelocity(h.point) : glm::vec3(0);
    glm::vec3 roadSpeed(0);
    if (const engine::RigidBody* road = h.rigidBody()) roadSpeed = road->GetPointVelocity(h.point);
    float facing = std::max(0.2f, glm::dot(up, h.normal));
    compressionSpeed = -glm::dot(carSpeed - roadSpeed, h.normal) / facing;
    return true;
}

void RaycastWheel::PoseVisual(const engine::Transform& car) const {
    engine::Node* v = visual.get();
    if (!v) return;
    glm::quat steer = engine::math::AngleAxis(steerAngle, {0, 1, 0});
    glm::quat roll = engine::math::AngleAxis(spinAngle, {1, 0, 0});
    v->transform().SetPositionAndRotation(car.TransformPoint(LocalCenter()),
                                          car.rotation() * steer * roll * visualRotation);
}

void RaycastWheel::ResetState() {
    grounded = false;
    hit = {};
    compression = 0;
    compressionSpeed = 0;
    load = 0;
    spin = 0;
    slipRatio = 0;
    slipTan = 0;
    sliding = false;
}

}  // namespace vehicle
