#pragma once

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Joint;
class PhysicsObject;
class RigidBody;

/// The live side of a Joint: its Bullet constraint (none for spring joints, whose force the
/// world applies itself) and the settings it was made from.
class JointConstraint {
public:
    Joint* joint = nullptr;
    /// The body the joint sits on and the one it ties to (null: the world).
    PhysicsObject* a = nullptr;
    PhysicsObject* b = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    bool built = false;
    bool broken = false;
    /// Settings the constraint was made from; a change remakes it.
    RigidBody* connected = nullptr;
    bool connectedSet = false;
    glm::vec3 anchor{0};
    glm::vec3 connectedAnchor{0};
    glm::vec3 axis{0};
    glm::vec3 secondaryAxis{0};
    bool enableCollision = false;
    float breakForce = 0;
    float breakTorque = 0;
    /// Spring joints: the force of the last step (newtons, on body a, world space).
    glm::vec3 springForce{0};
};

}  // namespace engine
