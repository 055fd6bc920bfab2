#pragma once

#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class BulletWorld;
class JointConstraint;
class RigidBody;

/// Base of the joints: ties the RigidBody on this node to `connectedBody`, or to the world when
/// that is null. The joint is made when it is enabled with both bodies in the world, from the
/// pose they have then; changing the fields below remakes it before the next step. A joint
/// whose force or torque passes its limit breaks: listeners on this node get OnJointBreak and
/// the component is destroyed.
class Joint : public Component {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Joint() = default;
    /// A template's instance copies the settings and the reference, not the live state.
    Joint(const Joint& other);
    ~Joint() override;

    Ref<RigidBody> connectedBody;
    /// Where the joint sits, in this node's local space (metres).
    glm::vec3 anchor{0};
    /// The same point in the connected body's local space (world space without one). Filled in
    /// from `anchor` when the joint is made while autoConfigureConnectedAnchor is set.
    glm::vec3 connectedAnchor{0};
    bool autoConfigureConnectedAnchor = true;
    /// The main axis (hinge axis; X axis of a configurable joint), local to this node.
    glm::vec3 axis{1, 0, 0};
    /// Newtons; infinity never breaks.
    float breakForce = kInfinity;
    /// Newton metres; infinity never breaks.
    float breakTorque = kInfinity;
    /// Let the two bodies collide with each other.
    bool enableCollision = false;

    /// Force the joint applied in the last step (newtons, world space, on this body).
    glm::vec3 currentForce() const;
    /// Torque the joint applied in the last step (newton metres, world space, on this body).
    glm::vec3 currentTorque() const;

    void OnEnable() override;
    void OnDisable() override;
    void DeclareRefs(RefList& refs) override;

    /// The live constraint while the joint holds; for the physics layer.
    JointConstraint* constraint() const { return constraint_; }

private:
    friend class BulletWorld;
    BulletWorld* world_ = nullptr;
    JointConstraint* constraint_ = nullptr;
};

}  // namespace engine
