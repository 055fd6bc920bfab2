#pragma once

#include <btBulletCollisionCommon.h>

namespace engine {

/// Ray tests against Bullet's collision world that cut boxes exactly. Bullet casts a ray at a
/// convex shape as a sweep of a point (sub-simplex or GJK) that stops at a tolerance the
/// box's far corners swamp: on a 16 x 1 x 20000 m road box its hit lands centimetres off the
/// face near the ends and the ray misses the box altogether near the middle. A level's ground
/// and walls are often boxes, and wheels stand on these rays, so boxes (alone or as children
/// of a compound) are cut with a slab test in the box's own space here; every other shape
/// still goes to Bullet. A ray that starts inside a box does not report that box.
class RayCaster {
public:
    /// Every object the broadphase finds along the segment, as btCollisionWorld::rayTest
    /// would report them to `callback`.
    static void RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                        btCollisionWorld::RayResultCallback& callback);
    /// One object's `shape` placed at `where`, as btCollisionWorld::rayTestSingle would report
    /// it. Hits on a compound's children carry the child's index as the triangle index of
    /// their local shape info.
    static void RayTestSingle(const btVector3& from, const btVector3& to,
                              const btCollisionObject* object, const btCollisionShape* shape,
                              const btTransform& where,
                              btCollisionWorld::RayResultCallback& callback);
};

}  // namespace engine
