#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class RigidBody;
}

namespace game {

/// The idle motion of a ragdoll figure while it stands: swings its kinematic body parts about
/// their joints (the arms wave over the head, the head nods) by moving the kinematic bodies.
/// Disabled by EnemyController when the car hits, after which the figure hangs on its joints.
class EnemyAnimator : public engine::Component {
public:
    /// One animated part: its body, its rest pose relative to the figure's root, and a swing.
    struct Channel {
        engine::Ref<engine::RigidBody> body;
        glm::vec3 restPosition{0};     ///< local to the figure's root, metres
        glm::vec3 restEuler{0};        ///< local to the figure's root, degrees
        glm::vec3 pivot{0};            ///< point the swing turns about, local to the root
        glm::vec3 swingAxis{1, 0, 0};  ///< local to the root
        float amplitude = 0;           ///< degrees either way
        float phase = 0;               ///< radians

        void DeclareRefs(engine::RefList& refs);
    };

    /// Swings per second.
    float frequency = 0.8f;
    std::vector<Channel> channels;

    void FixedUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    double time_ = 0;
};

/// A ragdoll figure of the crash mode: body parts with rigid bodies (children of this node)
/// tied by joints, standing kinematic and animated until the player's car drives into the
/// trigger collider on this node; then every part goes limp (dynamic, gravity on) and is
/// thrown along the car's approach by an impulse of trunc(0.7 × car speed in km/h) newton
/// seconds, "FATALITY" is typed on the HUD and a bonus hit counts. Every entering "Player"
/// collider counts again.
class EnemyController : public engine::Component, public engine::PhysicsListener {
public:
    /// The figure's animation; switched off when it is hit. Optional.
    engine::Ref<engine::Component> anim;
    /// The figure's body-part rigid bodies, collected before its first frame (and made kinematic).
    std::vector<engine::Ref<engine::RigidBody>> allRig;

    /// Whether the figure has gone limp.
    bool isLimp() const { return limp_; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    bool limp_ = false;
};

}  // namespace game
