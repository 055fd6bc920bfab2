#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "vehicle/rig/DriverLook.h"
#include "vehicle/rig/IKConstraint.h"

namespace vehicle {

/// A seated driver built by code, with a steering wheel in front: each frame, after the car
/// has posed its wheels, it turns the steering wheel by the front wheels' steer and lets the
/// arms' IK keep the hands on the rim and the head look, a little late, into the turn.
class DriverRig : public engine::Component {
public:
    /// Steering-wheel degrees per degree of road-wheel steer.
    float steerRatio = 2.5f;
    /// The steering wheel turns at most this far either way (degrees).
    float maxWheelTurn = 90.0f;
    /// How quickly the head catches up with where it looks (per second).
    float headFollowRate = 12.0f;
    /// Head yaw per degree of road-wheel steer.
    float headLook = 0.6f;

    /// Builds the driver under `parent`, the head's centre at the node's origin and facing +Z;
    /// `steeredWheel` (may be null) is the car's front wheel node whose steer the driver
    /// follows. Returns the rig on the new "Driver" node.
    static DriverRig* Build(engine::Node& parent, const glm::vec3& headPosition,
                            const DriverLook& look, engine::Node* steeredWheel);

    /// The road-wheel steer (degrees, + to the right) read off the steered wheel's axle.
    float SteerDegrees() const;
    /// Poses the steering wheel for `steerDegrees` and solves the arms and head once.
    void Pose(float steerDegrees, float dt);

    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

    engine::Ref<engine::Node> steeringWheel;
    engine::Ref<engine::Node> steeredWheel;
    engine::Ref<engine::Node> head;
    engine::Ref<engine::Node> headTarget;
    std::array<engine::Ref<TwoBoneIKConstraint>, 2> arms;  ///< left, right
    engine::Ref<FollowConstraint> headFollow;
    engine::Ref<IKDriverAnimateProxy> proxy;
    /// The steering wheel's tilt towards the driver, applied before its turn.
    glm::quat wheelTilt{1, 0, 0, 0};
    /// The arms' joints (upper arm, forearm of each side) and their rest rotations, put back
    /// before each solve so the pose never drifts.
    std::array<engine::Ref<engine::Node>, 4> joints;
    std::array<glm::quat, 4> restRotations{};
};

}  // namespace vehicle
