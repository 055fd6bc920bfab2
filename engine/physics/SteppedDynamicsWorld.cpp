#include "engine/physics/SteppedDynamicsWorld.h"

namespace engine {
namespace {

// The sweep Bullet makes for its own continuous collision: a sphere from the body's centre to
// where it would end the step, stopping at the first surface with contact response it moves
// into.
class MotionSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MotionSweep(btCollisionObject* me, const btVector3& from, const btVector3& to,
                btDispatcher* dispatcher, const btOverlapFilterCallback* filter,
                btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to),
          me_(me),
          dispatcher_(dispatcher),
          filter_(filter),
          allowedPenetration_(allowedPenetration) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == me_) return 1;
        if (!result.m_hitCollisionObject->hasContactResponse()) return 1;
        btVector3 motion = m_convexToWorld - m_convexFromWorld;
        // Moving away from the surface, or only grazing into it, is left to the contacts.
        if (result.m_hitNormalLocal.dot(motion) >= -allowedPenetration_) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == me_) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (filter_ && !filter_->needBroadphaseCollision(me_->getBroadphaseHandle(), proxy))
            return false;
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return dispatcher_->needsResponse(me_, other);
    }

private:
    btCollisionObject* me_;
    btDispatcher* dispatcher_;
    const btOverlapFilterCallback* filter_;
    btScalar allowedPenetration_;
};

}  // namespace

void SteppedDynamicsWorld::StepExactly(btScalar subStep, int subSteps) {
    m_localTime = 0;
    // Half a step more than needed: the division inside stepSimulation then always yields
    // exactly `subSteps`, whatever the rounding of subStep * subSteps.
    stepSimulation(subStep * (static_cast<btScalar>(subSteps) + btScalar(0.5)), subSteps, subStep);
    m_localTime = 0;
}

void SteppedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        body->predictIntegratedTransform(timeStep, predicted);
        btScalar squareMotion =
            (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
        btScalar threshold = body->getCcdSquareMotionThreshold();
        if (getDispatchInfo().m_useContinuous && threshold > 0 && threshold < squareMotion) {
            // The sphere travels with the middle of the body's shape, not with its centre of
            // mass: game code may put that anywhere (a car's sits low between its wheels,
            // under the hull), and a sphere poking out of the shape would stop the body at
            // surfaces the shape never meets, step after step.
            btVector3 lo, hi;
            body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 middle = (lo + hi) * btScalar(0.5);
            const btTransform& now = body->getWorldTransform();
            btTransform from(now.getBasis(), now(middle));
            btTransform to(now.getBasis(), predicted(middle));
            MotionSweep sweep(body, from.getOrigin(), to.getOrigin(), getDispatcher(), sweepFilter,
                              getDispatchInfo().m_allowedCcdPenetration);
            btSphereShape sphere(body->getCcdSweptSphereRadius());
            sweep.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
            sweep.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
            convexSweepTest(&sphere, from, to, sweep);
            if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
                // Stop at the surface; the contact made there next step takes the impact.
                body->setHitFraction(sweep.m_closestHitFraction);
                body->predictIntegratedTransform(timeStep * body->getHitFraction(), predicted);
                body->setHitFraction(0);
                body->proceedToTransform(predicted);
                continue;
            }
        }
        body->proceedToTransform(predicted);
    }
}

}  // namespace engine
