#pragma once

#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Queries and settings of the current engine's physics world (see PhysicsWorld). Queries see
/// the world as the last step left it plus anything added since; nodes moved by game code
/// since then are seen after the next step or after SyncTransforms. Directions need not be of
/// unit length; a zero direction finds nothing. Query results are ordered by distance.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The closest hit along the ray within `maxDistance` metres.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    /// Whether anything is hit, without the details.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider hit along the ray, nearest first, one hit per collider.
    static std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                              float maxDistance = kInfinity,
                                              LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    /// RaycastAll into `out` (up to `capacity` nearest hits); returns how many were written.
    static int RaycastNonAlloc(glm::vec3 origin, glm::vec3 direction, RaycastHit* out, int capacity,
                               float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                               QueryTriggers triggers = QueryTriggers::Ignore);
    /// Sweeps a sphere of `radius` metres from `origin`; colliders it overlaps at the start are
    /// not reported. `hit.distance` is how far the sphere's centre travelled.
    static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    /// Colliders touching or inside the sphere, in the order the world holds them.
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                LayerMask mask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    /// OverlapSphere into `out`; returns how many were written (at most `capacity`).
    static int OverlapSphereNonAlloc(glm::vec3 center, float radius, Collider** out, int capacity,
                                     LayerMask mask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
    /// Colliders touching or inside a box of `halfExtents` (metres) turned by `rotation`.
    static std::vector<Collider*> OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                             glm::quat rotation = glm::quat(1, 0, 0, 0),
                                             LayerMask mask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    static bool CheckSphere(glm::vec3 center, float radius, LayerMask mask = kAllLayers,
                            QueryTriggers triggers = QueryTriggers::Ignore);

    /// Stops (or restores) contacts between colliders of layers `a` and `b` (0..31). Applies to
    /// this engine's world; the matrix is symmetric.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Stops (or restores) contacts between two particular colliders.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    /// Metres per second squared; (0, -9.81, 0) by default.
    static glm::vec3 gravity();
    static void SetGravity(glm::vec3 gravity);
    /// Pushes node poses moved by game code into the world now, for queries.
    static void SyncTransforms();
};

}  // namespace engine
