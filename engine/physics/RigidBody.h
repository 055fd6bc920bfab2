#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class BulletWorld;
class PhysicsObject;

/// How AddForce and AddTorque values are read.
enum class ForceMode {
    Force,           ///< newtons (newton metres), spread over the next step, mass counts
    Acceleration,    ///< metres per second squared, spread over the next step, mass ignored
    Impulse,         ///< newton seconds, at once, mass counts
    VelocityChange,  ///< metres (radians) per second, at once, mass ignored
};

enum class CollisionDetectionMode {
    Discrete,    ///< swept only when it moves more than its own thickness in a step
    Continuous,  ///< swept whenever it moves more than a quarter of its thickness
};

enum class RigidbodyInterpolation { None, Interpolate };

/// Axes a body may not move along or turn about (bit flags; combine with |).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = 0x7Eu,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

/// Puts its node under physics: the node's pose follows the body after every step, and a pose
/// set on the node by game code (a teleport) moves the body before the next step. Colliders on
/// this node and on child nodes without a body of their own make up its shape. The settings
/// below may be changed at any time; they reach the body before the next step.
class RigidBody : public Component {
public:
    RigidBody() = default;
    /// A template's instance copies the settings, not the live state.
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float mass = 1.0f;  ///< kilograms, above zero
    /// Linear damping: velocity *= 1 / (1 + drag * dt) each step (dt in seconds).
    float drag = 0.0f;
    /// Angular damping, same law as drag.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved only by game code, by MovePosition or its node's pose, and pushes dynamic bodies
    /// out of its way; a node pose more than 5 m or 90 degrees from the last is a teleport.
    bool isKinematic = false;
    /// Radians per second; faster spins are slowed to this.
    float maxAngularVelocity = 7.0f;
    CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;
    /// Kept for content; node poses follow the last step.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    /// Sets mass (kilograms) and applies it at once, keeping the velocity.
    void SetMass(float kilograms);
    /// Sets isKinematic and applies it at once.
    void SetIsKinematic(bool kinematic);

    /// Centre of mass in the node's local space (metres); by default the volume-weighted centre
    /// of the colliders.
    glm::vec3 centerOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    /// Back to the automatic centre of mass.
    void ResetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;
    /// Diagonal of the inertia tensor in body space (kilogram square metres).
    glm::vec3 inertiaTensor() const;

    /// Metres per second, world space.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    /// Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    /// Force at the centre of mass, world space. Ignored on kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Force in the node's local axes.
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// World-space torque; modes read as for forces, with inertia in place of mass.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Force at a world point: it also turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// A blast at `position`: pushes from there at the point of the body's colliders closest to
    /// it, falling linearly to zero at `radius` metres (0 = no falloff). `upwardsModifier`
    /// metres lowers the blast centre for the push direction, lifting the body.
    void AddExplosionForce(float force, const glm::vec3& position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    /// Velocity of the body at a world point (metres per second).
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
    /// Velocity at a point in the node's local space.
    glm::vec3 GetRelativePointVelocity(const glm::vec3& localPoint) const;

    /// The body's pose (its node's origin), world space.
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Kinematic bodies travel there over the next step, pushing what is in the way; dynamic
    /// bodies are placed there.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void Sleep();
    void WakeUp();
    /// True while at rest and skipped by the simulation; kinematic bodies never sleep.
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    /// The world object while enabled; for the physics layer.
    PhysicsObject* physicsObject() const { return object_; }

private:
    friend class BulletWorld;
    /// The world object with pending shape changes built.
    PhysicsObject* Live() const;
    BulletWorld* world_ = nullptr;
    PhysicsObject* object_ = nullptr;
    glm::vec3 centerOfMass_{0};
    bool centerOfMassSet_ = false;
};

}  // namespace engine
