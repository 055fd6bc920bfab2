#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace vehicle {

/// Poses part of the driver on top of its animation, once per call, scaled by a global weight.
class IKConstraint : public engine::Component {
public:
    float weight = 1.0f;

    /// Applies the constraint once; `globalWeight` scales this constraint's own weight.
    virtual void UpdateIK(float globalWeight) = 0;
};

/// Bends a limb (root, mid, tip) so the tip reaches `target` and takes its rotation; the
/// optional `hint` picks the side the middle joint bends to.
class TwoBoneIKConstraint : public IKConstraint {
public:
    static constexpr float k_SqrEpsilon = 1e-8f;

    engine::Ref<engine::Node> root;
    engine::Ref<engine::Node> mid;
    engine::Ref<engine::Node> tip;
    engine::Ref<engine::Node> target;
    engine::Ref<engine::Node> hint;
    float hintWeight = 1.0f;

    void UpdateIK(float globalWeight) override;
    void DeclareRefs(engine::RefList& refs) override;

    /// One solve in world space with the limb's bone lengths `l0` (root to mid) and `l1`.
    static void Solve(engine::Node& a, engine::Node& b, engine::Node& c, const engine::Node& t,
                      const engine::Node* h, float positionWeight, float rotationWeight,
                      float hintWeight, float l0, float l1);
};

/// Pulls `constrainedObject` towards `target`'s position and rotation.
class FollowConstraint : public IKConstraint {
public:
    bool applyPosition = true;
    bool applyRotation = true;
    engine::Ref<engine::Node> constrainedObject;
    engine::Ref<engine::Node> target;

    void UpdateIK(float globalWeight) override;
    void DeclareRefs(engine::RefList& refs) override;
};

/// Blend weights for the driver's rig, set by whatever animates it; data only.
class IKDriverAnimateProxy : public engine::Component {
public:
    float weight = 1.0f;
    float weightDriveHips = 0.0f;
    float weightDriveLeftArm = 0.0f;
    float weightDriveRightArm = 0.0f;
    float weightDoorSpine = 0.0f;
    float weightDoorLeftArm = 0.0f;
};

/// The rotation taking direction `from` to direction `to`; half a turn about an axis across
/// `from` when they are opposite.
glm::quat IKFromToRotation(const glm::vec3& from, const glm::vec3& to);

}  // namespace vehicle
