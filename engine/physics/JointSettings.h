#pragma once

#include <limits>

namespace engine {

/// Angular limits of a hinge, in degrees from the pose the joint was made in.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;  ///< 0..1
};

/// A hinge motor: turns towards `targetVelocity` (degrees per second) with at most `force`
/// (newton metres).
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    bool freeSpin = false;  ///< only speeds up, never brakes
};

/// A hinge spring pulling towards `targetPosition` degrees; `spring` in newton metres per
/// radian, `damper` in newton metre seconds per radian.
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

/// Freedom of one axis of a ConfigurableJoint.
enum class ConfigurableJointMotion { Locked, Limited, Free };

/// A limit of a ConfigurableJoint: metres for the linear one, degrees for angular ones.
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
};

/// A drive of a ConfigurableJoint: `spring` (newtons per metre, or newton metres per radian),
/// `damper` (per metre or radian per second) and at most `maxForce`.
struct JointDrive {
    float spring = 0.0f;
    float damper = 0.0f;
    float maxForce = std::numeric_limits<float>::infinity();
};

}  // namespace engine
