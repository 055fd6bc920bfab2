#pragma once

#include "engine/physics/Joint.h"
#include "engine/physics/JointSettings.h"

namespace engine {

/// Lets the bodies turn about `axis` through `anchor` only. Angles are in degrees from the
/// pose the joint was made in.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;
    bool useSpring = false;
    JointSpring spring;

    /// Current angle about the axis, degrees.
    float angle() const;
    /// Current angular speed about the axis, degrees per second.
    float velocity() const;
};

}  // namespace engine
