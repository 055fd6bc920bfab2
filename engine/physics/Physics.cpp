#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

BulletWorld& World() {
    return PhysicsWorld::Instance().bullet();
}

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggers triggers) {
    return World().Raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    return World().Raycast(ray.origin, ray.direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    // The null hit pointer is what marks a yes-or-no query; the other two overloads always pass an
    // address.
    return World().Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    World().RaycastAll(origin, direction, maxDistance, mask, triggers, out);
    return out;
}

int Physics::RaycastNonAlloc(glm::vec3 origin, glm::vec3 direction, RaycastHit* out, int capacity,
                             float maxDistance, LayerMask mask, QueryTriggers triggers) {
    if (!out || capacity <= 0) return 0;
    // One list kept per thread of calls: after the first few queries nothing is allocated.
    static thread_local std::vector<RaycastHit> hits;
    World().RaycastAll(origin, direction, maxDistance, mask, triggers, hits);
    int n = std::min(capacity, static_cast<int>(hits.size()));
    std::copy(hits.begin(), hits.begin() + n, out);
    return n;
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    // Written as a negated comparison so that NaN is turned away along with negative radii; a
    // radius of zero passes.
    if (!(radius >= 0)) return out;
    btSphereShape sphere(radius);
    // A sphere looks the same however it is turned, so the identity rotation is enough and only
    // the centre matters.
    World().Overlap(sphere, btTransform(btQuaternion::getIdentity(), bt::ToBt(center)), mask,
                    triggers, out);
    return out;
}

int Physics::OverlapSphereNonAlloc(glm::vec3 center, float radius, Collider** out, int capacity,
                                   LayerMask mask, QueryTriggers triggers) {
    if (!out || capacity <= 0 || !(radius >= 0)) return 0;
    // Keeps its capacity between calls, so later queries on the same thread can reuse the memory.
    static thread_local std::vector<Collider*> found;
    // The list outlives the call, so the previous query's colliders must go before this one fills
    // it.
    found.clear();
    btSphereShape sphere(radius);
    World().Overlap(sphere, btTransform(btQuaternion::getIdentity(), bt::ToBt(center)), mask,
                    triggers, found);
    int n = std::min(capacity, static_cast<int>(found.size()));
    std::copy(found.begin(), found.begin() + n, out);
    return n;
}

std::vector<Collider*> Physics::OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                           glm::quat rotation, LayerMask mask,
                                           QueryTriggers triggers) {
    std::vector<Collider*> out;
    // Signs are dropped, so (-1, 2, 3) gives the same box as (1, 2, 3).
    glm::vec3 he = glm::abs(halfExtents);
    // After abs only NaN can fail these comparisons, so this rejects NaN extents and lets flat
    // boxes through.
    if (!(he.x >= 0 && he.y >= 0 && he.z >= 0)) return out;
    btBoxShape box(bt::ToBt(he));
    // Bullet insets a box's core by its margin; at zero the core has the full half extents.
    box.setMargin(0);
    // Bullet expects a unit quaternion, so a rotation that has drifted in length is normalised
    // first.
    World().Overlap(box, bt::ToBt(center, glm::normalize(rotation)), mask, triggers, out);
    return out;
}

bool Physics::CheckSphere(glm::vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    // Gathers the full list of overlaps just to test whether it is empty, so it costs as much as
    // OverlapSphere.
    return !OverlapSphere(center, radius, mask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    World().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return World().GetIgnoreLayerCollision(a, b);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    World().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return World().GetIgnoreCollision(a, b);
}

glm::vec3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(glm::vec3 gravity) {
    World().SetGravity(gravity);
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace engine
