#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class RigidBody;
}

namespace game {

struct FragmentBudget;

/// A loose piece (debris, a brick of a pile, a piece of a broken obstacle) on the layer
/// "Fragment". It is put to sleep when created and costs nothing until struck; a contact at
/// 0.05 m/s or more with anything not on the "Fragment" layer makes its body dynamic (pieces
/// touching each other do not). Loose pieces are expensive, so all fragments of the world
/// share a budget: a struck piece that has come to rest is retired after `settleSeconds`, and
/// when more than `maxAwake` pieces are awake the ones struck longest ago are retired first;
/// a piece that falls 50 m below where it was made has left the course and is retired too.
/// A retired piece shrinks away and its node is deactivated.
class C_Fragments : public engine::Component, public engine::PhysicsListener {
public:
    static constexpr const char* kLayerName = "Fragment";
    /// Relative speed (m/s) a contact needs to loosen the piece.
    static constexpr float kWakeSpeed = 0.05f;

    /// The layer "Fragment", named in the first free slot from 8 up when no layer has it yet.
    static int FragmentLayer();

    /// Awake fragment bodies allowed at once in the world.
    static inline std::size_t maxAwake = 100;
    /// Seconds a struck piece rests before it is retired.
    static inline float settleSeconds = 4.0f;
    /// Enabled fragments whose bodies are awake and not kinematic.
    static std::size_t AwakeCount();
    /// Enabled fragments not retired.
    static std::size_t LiveCount();

    /// Its rigid body, taken when created.
    engine::Ref<engine::RigidBody> rigid;
    /// Struck by something that is not a fragment.
    bool broken = false;

    bool isRetired() const { return retired_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void DeclareRefs(engine::RefList& refs) override;

    /// Shrinks the piece away and deactivates it.
    void Retire();

private:
    friend struct FragmentBudget;
    /// Game time (seconds) when the piece was first awake or struck.
    double disturbedAt_ = 0;
    /// Seconds resting since it was last moving.
    float restTime_ = 0;
    float startHeight_ = 0;
    bool disturbed_ = false;
    bool retired_ = false;
};

}  // namespace game
