#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"
#include "vehicle/core/CarSettings.h"
#include "vehicle/core/DamageHit.h"
#include "vehicle/core/MeshDeformer.h"

namespace engine {
class Collider;
class Mesh;
class MeshRenderer;
class Node;
class ParticleSystem;
}  // namespace engine

namespace vehicle {

class CarController;

/// Damage of a car, on its root node next to the RigidBody. A chassis collision whose impact
/// speed (along the contact normal, or the step's impulse over the car's mass) passes
/// `damageThreshold` dents the body mesh around the contact and calls onDamagingHit, once per
/// contact pair and step. Hits also fill a damage pool of each wheel and detachable part near
/// them; a full pool knocks it off as a loose rigid body, and a lost wheel no longer carries
/// the car. Repair puts everything back.
class CarDamage : public engine::Component, public engine::PhysicsListener {
public:
    /// A part that can come off (bumper, bonnet, spoiler), set by the car builder.
    struct Part {
        engine::Ref<engine::Node> node;
        float damage = 0;                 ///< m/s of impact taken so far
        engine::Ref<engine::Node> loose;  ///< the fallen copy while it is off
        bool lost = false;

        void DeclareRefs(engine::RefList& refs);
    };

    DeformationMode deformationMode = DeformationMode::Fast;
    /// Fast mode: clusters along the body's longest side (1..64); more is finer and slower.
    /// A change takes effect at the next hit and drops the dents made so far.
    int damageResolution = 12;
    float damageThreshold = 4;      ///< m/s of impact speed below which nothing happens
    float deformRadius = 0.6f;      ///< metres around the contact that dent
    float deformPerSpeed = 0.012f;  ///< metres of dent per m/s above the threshold
    float maxDeformation = 0.25f;   ///< metres any vertex may move from its original place
    float wheelStrength = 45;       ///< m/s of nearby impact a wheel takes before it comes off
    float partStrength = 20;        ///< m/s of nearby impact a part takes before it falls off
    /// Sparks at the contact of hits and scrapes.
    bool useCollisionParticles = true;
    /// Smooth normals follow the dents (costs a pass over the triangles per hit).
    bool recalculateNormals = true;

    std::function<void(const DamageHit&)> onDamagingHit;
    /// Index of the wheel (RaycastWheel::Corner) that came off.
    std::function<void(int)> onWheelLost;
    std::function<void(engine::Node*)> onPartLost;

    /// The renderer of the body mesh to dent; its mesh is replaced by this car's own copy.
    engine::Ref<engine::MeshRenderer> bodyRenderer;
    /// The chassis colliders, so the game can give them a physics material.
    std::vector<engine::Ref<engine::Collider>> chassis;
    std::vector<Part> parts;

    /// Copies the damage numbers of a car's tuning.
    void ApplySettings(const CarSettings& settings);
    std::vector<engine::Collider*> chassisColliders() const;

    /// Dents and feeds the pools as a collision would; for blasts and scripted crashes.
    /// `normal` points into the car; `strength` in m/s. Returns whether it passed the threshold.
    bool ApplyHit(const glm::vec3& point, const glm::vec3& normal, float strength,
                  engine::Collider* other = nullptr, const glm::vec3& impulse = glm::vec3(0),
                  const glm::vec3& relativeVelocity = glm::vec3(0));
    /// Restores the original body mesh, puts lost wheels and parts back (destroying the loose
    /// ones) and empties every damage pool.
    void Repair();

    float wheelDamage(int index) const;
    bool wheelLost(int index) const;
    /// The fallen copy of a lost wheel; null while it is on.
    engine::Node* looseWheel(int index) const;
    int damagingHitCount() const { return hits_; }
    /// The dented mesh (this car's own copy), null before the body is known.
    const engine::Mesh* bodyMesh() const;
    const MeshDeformer& deformer() const { return deformer_; }

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    struct WheelState {
        float damage = 0;
        engine::Ref<engine::Node> loose;
        bool lost = false;

        void DeclareRefs(engine::RefList& refs);
    };

    void Handle(const engine::Collision& collision, bool stay);
    bool Apply(const glm::vec3& point, const glm::vec3* touches, int touchCount,
               const glm::vec3& normal, float strength, engine::Collider* other,
               const glm::vec3& impulse, const glm::vec3& relativeVelocity);
    bool FirstThisStep(const engine::Collider* a, const engine::Collider* b);
    void BindMesh();
    void Dent(const glm::vec3& point, const glm::vec3& normal, float excess);
    void FeedPools(const glm::vec3* touches, int touchCount, const glm::vec3& normal,
                   float strength);
    void DetachWheel(int index);
    void DetachPart(Part& part);
    void Sparks(const glm::vec3& point, const glm::vec3& normal, int count);
    void IgnoreChassis(engine::Collider& collider) const;

    engine::Ref<CarController> car_;
    engine::Ref<engine::ParticleSystem> sparks_;
    std::vector<WheelState> wheels_;
    MeshDeformer deformer_;
    std::shared_ptr<engine::Mesh> mesh_;
    DeformationMode boundMode_ = DeformationMode::Fast;
    int boundResolution_ = 0;
    std::uint64_t pairStep_ = ~0ull;
    std::vector<std::pair<const engine::Collider*, const engine::Collider*>> pairsThisStep_;
    std::vector<glm::vec3> touches_;
    int hits_ = 0;
};

}  // namespace vehicle
