/*
 * Casts a segment at Bullet collision objects and reports what it meets through a ray callback.
 * RayTest walks the broadphase with a BroadphaseRay, which passes the candidates that clear the
 * callback's filter to RayTestSingle; that cuts boxes itself, calls itself for the children of a
 * compound and leaves other shapes to Bullet. Hits are measured as a fraction of the way from
 * `from` to `to`. The callback's m_closestHitFraction is the shared state: it shrinks as hits are
 * accepted, and later tests are skipped or dropped against it.
 */
#include "engine/physics/RayCaster.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Where the segment a→b (fractions 0..1) enters and leaves the axis-aligned box lo..hi, and
// the axis it enters through. Worked in double: a kilometre box leaves float little room.
bool Slabs(const btVector3& lo, const btVector3& hi, const btVector3& a, const btVector3& b,
           double& enter, double& leave, int& axis) {
    enter = -std::numeric_limits<double>::infinity();
    leave = std::numeric_limits<double>::infinity();
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        double from = a[i], d = static_cast<double>(b[i]) - from;
        // No movement along this axis: dividing would give infinity or NaN, so the segment only
        // has to lie between the two planes, borders included.
        if (d == 0) {
            if (from < lo[i] || from > hi[i]) return false;
            continue;
        }
        // On one axis with lo -1, hi 1, a -3 and b 1, d is 4, so the segment enters at 0.5 and
        // leaves at 1.
        double t0 = (lo[i] - from) / d, t1 = (hi[i] - from) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // The slabs were cut with the endless line, so its interval must still overlap 0..1. `enter`
    // may be negative here, meaning the segment starts inside; RayBox rejects that, the compound's
    // bounds check accepts it.
    return leave >= 0 && enter <= 1;
}

// The box's face the segment comes in through, in the box's own space; a segment starting
// inside the box finds nothing.
bool RayBox(const btBoxShape& box, const btTransform& where, const btVector3& from,
            const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    // A rigid transform keeps ratios along the segment, so the fraction found in box space holds
    // in world space too.
    const btVector3 a = where.invXform(from), b = where.invXform(to);
    double enter = 0, leave = 0;
    int axis = -1;
    // The axis stays -1 when the segment has no length and lies within the box. A start exactly on
    // a face gives enter 0 and still counts as a hit.
    if (!Slabs(-half, half, a, b, enter, leave, axis) || axis < 0 || enter < 0) return false;
    btVector3 local(0, 0, 0);
    // The normal points against the travel: moving towards +x comes in through the -x face.
    local[axis] = b[axis] > a[axis] ? -1 : 1;
    normal = where.getBasis() * local;
    fraction = static_cast<btScalar>(enter);
    return true;
}

// Hands a child's hits on as the compound's, with the child's index and its normals turned
// into world space by the child's own pose.
class ChildResult : public btCollisionWorld::RayResultCallback {
public:
    // Bullet reads these fields straight from the callback it is given, so they are copied; the
    // closest fraction lets the child's test drop hits beyond what the user already has.
    ChildResult(btCollisionWorld::RayResultCallback& user, int child, const btTransform& where)
        : user_(user), child_(child), where_(where) {
        m_collisionFilterGroup = user.m_collisionFilterGroup;
        m_collisionFilterMask = user.m_collisionFilterMask;
        m_flags = user.m_flags;
        m_closestHitFraction = user.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return user_.needsCollision(proxy);
    }
    // `info` lives on the stack, so the user's callback may read it only during the call. With
    // nested compounds the outer ChildResult replaces the index again, so the user sees the
    // outermost child's index.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child_;
        btCollisionWorld::LocalRayResult mine(
            r.m_collisionObject, &info,
            normalInWorld ? r.m_hitNormalLocal : where_.getBasis() * r.m_hitNormalLocal,
            r.m_hitFraction);
        btScalar f = user_.addSingleResult(mine, true);
        // The user decides whether a hit shortens the ray; copying the result back makes the rest
        // of this child's test prune by the same limit.
        m_closestHitFraction = user_.m_closestHitFraction;
        return f;
    }

private:
    btCollisionWorld::RayResultCallback& user_;
    int child_;
    btTransform where_;
};

class BroadphaseRay : public btBroadphaseRayCallback {
public:
    BroadphaseRay(const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& user)
        : from_(from), to_(to), user_(user) {
        // Needs a segment with some length, which RayTest checks before making this object.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // This is the segment's length: from (0,0,0) to (3,0,4) the direction is (0.6,0,0.8) and
        // the limit 5.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0, so further objects skip the narrow test.
        if (user_.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (user_.needsCollision(object->getBroadphaseHandle()))
            RayCaster::RayTestSingle(from_, to_, object, object->getCollisionShape(),
                                     object->getWorldTransform(), user_);
        return true;
    }

private:
    btVector3 from_, to_;
    btCollisionWorld::RayResultCallback& user_;
};

}  // namespace

void RayCaster::RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                        btCollisionWorld::RayResultCallback& callback) {
    if ((to - from).length2() <= 0) return;
    BroadphaseRay ray(from, to, callback);
    // The broadphase's ray walk does not change the world; Bullet's own const rayTest makes
    // the same call.
    const_cast<btBroadphaseInterface*>(world.getBroadphase())
        ->rayTest(from, to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

void RayCaster::RayTestSingle(const btVector3& from, const btVector3& to,
                              const btCollisionObject* object, const btCollisionShape* shape,
                              const btTransform& where,
                              btCollisionWorld::RayResultCallback& callback) {
    if (!shape) return;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btScalar fraction = 1;
            btVector3 normal;
            // A hit as far away as the closest one so far is not reported, so on a tie the first
            // one stays.
            if (!RayBox(*static_cast<const btBoxShape*>(shape), where, from, to, fraction,
                        normal) ||
                !(fraction < callback.m_closestHitFraction))
                return;
            btCollisionWorld::LocalRayResult r(object, nullptr, normal, fraction);
            callback.addSingleResult(r, true);
            return;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                if (callback.m_closestHitFraction == 0) return;
                const btCollisionShape* child = compound->getChildShape(i);
                btTransform at = where * compound->getChildTransform(i);
                btVector3 lo, hi;
                child->getAabb(at, lo, hi);
                double enter = 0, leave = 0;
                int axis = -1;
                // A cheap rejection in world space before the exact test; the bounds may be larger
                // than the child, so passing here is no hit yet.
                if (!Slabs(lo, hi, from, to, enter, leave, axis)) continue;
                // Made afresh for each child that is tested, so it starts from the closest
                // fraction the earlier children left behind.
                ChildResult result(callback, i, at);
                RayTestSingle(from, to, object, child, at, result);
            }
            return;
        }
        default:
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(object), shape, where,
                                            callback);
            return;
    }
}

}  // namespace engine
