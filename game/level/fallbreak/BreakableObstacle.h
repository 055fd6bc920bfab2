#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class AudioSource;
class Node;
class RigidBody;
}  // namespace engine

namespace game {

/// An obstacle that is swapped for its broken pieces when a "Vehicle" collider hits it faster
/// than `relativeSpeedThreshold`: its own node is deactivated, `pieceContainer` (a sibling
/// holding the pieces, usually C_Fragments, inactive until then) is activated and `sfx` plays.
/// A "Vehicle" trigger sensor of the car overlapping the obstacle counts as such a hit, at the
/// speed of the body it rides on.
///
/// The physics slows a fast body in the step before it touches (so that it meets the surface
/// instead of passing it), and the contact then reports the slowed speed. Bodies coming near
/// are therefore watched by a BreakableApproachSensor, and a hit counts at the highest relative
/// speed the body had over its last few steps.
class BreakableObstacle : public engine::Component, public engine::PhysicsListener {
public:
    /// Metres per second of relative speed the hit must pass (strictly).
    float relativeSpeedThreshold = 25;
    /// Holds the broken pieces; must not be under this node, which is switched off.
    engine::Ref<engine::Node> pieceContainer;
    /// Optional; must not be on or under this node.
    engine::Ref<engine::AudioSource> sfx;

    bool isBroken() const { return broken_; }

    /// A body came near (from the approach sensor); its speed is sampled from now on.
    void Watch(engine::RigidBody* body);
    void Unwatch(engine::RigidBody* body);

    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    /// Steps of speed history kept per watched body.
    static constexpr int kSamples = 4;
    struct Watched {
        engine::Ref<engine::RigidBody> body;
        std::array<float, kSamples> speeds{};
        int next = 0;

        void DeclareRefs(engine::RefList& refs);
    };

    /// The highest speed relative to this obstacle `body` had over its last steps, or 0.
    float RecentSpeed(const engine::RigidBody* body) const;
    float RelativeSpeedNow(const engine::RigidBody* body) const;
    void TryBreak(float relativeSpeed);

    std::vector<Watched> watched_;
    bool broken_ = false;
};

/// A trigger around a BreakableObstacle (on a child of its node) that tells it which bodies
/// come near.
class BreakableApproachSensor : public engine::Component, public engine::PhysicsListener {
public:
    engine::Ref<BreakableObstacle> obstacle;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
