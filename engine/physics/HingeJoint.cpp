/*
 * Reads a hinge's angle and turning speed, in degrees, from its Bullet constraint, refreshing the
 * constraint's transforms first; both are 0 while there is none.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/JointConstraint.h"
#include "engine/physics/PhysicsObject.h"

namespace engine {
namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
}

float HingeJoint::angle() const {
    JointConstraint* j = constraint();
    if (!j || !j->constraint) return 0;
    j->constraint->calculateTransforms();
    // Bullet measures the turn the other way round.
    return -j->constraint->getAngle(0) * kRadToDeg;
}

float HingeJoint::velocity() const {
    JointConstraint* j = constraint();
    if (!j || !j->constraint) return 0;
    btGeneric6DofSpring2Constraint& c = *j->constraint;
    c.calculateTransforms();
    btVector3 axis = c.getCalculatedTransformA().getBasis().getColumn(0);
    // Only B's spin relative to A along the frame's X axis counts; pi radians per second reads as
    // 180.
    btVector3 w = c.getRigidBodyB().getAngularVelocity() - c.getRigidBodyA().getAngularVelocity();
    return w.dot(axis) * kRadToDeg;
}

}  // namespace engine
