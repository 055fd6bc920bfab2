#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Joint.h"
#include "engine/physics/JointSettings.h"

namespace engine {

/// A joint with each of its six axes locked, limited or free. Its frame has X along `axis` and
/// Y along `secondaryAxis` (local to this node); angles are in degrees from the pose the joint
/// was made in. Drives pull towards the target position (metres, in the joint frame) and target
/// rotation, or the target velocities.
class ConfigurableJoint : public Joint {
public:
    glm::vec3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    /// Distance each Limited linear axis may travel either way from the start.
    SoftJointLimit linearLimit;
    SoftJointLimit lowAngularXLimit{-45.0f, 0.0f};
    SoftJointLimit highAngularXLimit{45.0f, 0.0f};
    /// Symmetric limits of the Y and Z angles.
    SoftJointLimit angularYLimit{45.0f, 0.0f};
    SoftJointLimit angularZLimit{45.0f, 0.0f};

    JointDrive xDrive, yDrive, zDrive;
    JointDrive angularXDrive;
    /// Drives the Y and Z angles.
    JointDrive angularYZDrive;
    glm::vec3 targetPosition{0};
    glm::vec3 targetVelocity{0};  ///< metres per second in the joint frame
    glm::quat targetRotation{1, 0, 0, 0};
    glm::vec3 targetAngularVelocity{0};  ///< degrees per second about the joint axes
};

}  // namespace engine
