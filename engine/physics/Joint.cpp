#include "engine/physics/Joint.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/JointConstraint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// The live pointers are left out, so a copy starts with both null and cannot unregister the
// original. A setting added to the class must be listed here too, or copies fall back to its
// default.
Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      connectedAnchor(other.connectedAnchor),
      autoConfigureConnectedAnchor(other.autoConfigureConnectedAnchor),
      axis(other.axis),
      breakForce(other.breakForce),
      breakTorque(other.breakTorque),
      enableCollision(other.enableCollision) {}

Joint::~Joint() {
    if (world_) world_->RemoveJoint(*this);
}

void Joint::OnEnable() {
    PhysicsWorld::Instance().bullet().AddJoint(*this);
}

void Joint::OnDisable() {
    // Goes to the world that holds the joint, not to PhysicsWorld::Get(), whose answer depends on
    // the engine current at this moment.
    if (world_) world_->RemoveJoint(*this);
}

void Joint::DeclareRefs(RefList& refs) {
    refs(connectedBody);
}

glm::vec3 Joint::currentForce() const {
    if (!constraint_ || !constraint_->built) return glm::vec3(0);
    // Spring joints have no Bullet constraint; their force is the one the world recorded.
    if (!constraint_->constraint) return constraint_->springForce;
    return bt::ToGlm(constraint_->feedback.m_appliedForceBodyB);
}

glm::vec3 Joint::currentTorque() const {
    if (!constraint_ || !constraint_->built || !constraint_->constraint) return glm::vec3(0);
    return bt::ToGlm(constraint_->feedback.m_appliedTorqueBodyB);
}

}  // namespace engine
