#include "game/level/fallbreak/C_Fragments.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/NodeTweens.h"

namespace game {
namespace {

// The first layer the game names itself; below it Unity-style built-ins and spares.
constexpr int kFirstFreeLayer = 8;
// A disturbed piece slower than this (m/s) counts as resting.
constexpr float kRestSpeed = 0.3f;
constexpr float kShrinkSeconds = 0.4f;
// A piece this far (metres) below where it was built has fallen off the course.
constexpr float kFallLimit = 50.0f;

std::vector<C_Fragments*>& Live() {
    static std::vector<C_Fragments*> live;
    return live;
}

bool IsAwake(const engine::RigidBody* body) {
    return body && body->isActiveAndEnabled() && !body->isKinematic && !body->IsSleeping();
}

}  // namespace

/// The shared budget of the loose pieces, run once per physics step by the first fragment
/// that gets its FixedUpdate in that step.
struct FragmentBudget {
    static void Step() {
        auto* world = engine::PhysicsWorld::Find();
        std::uint64_t step = world ? world->stepCount() : 0;
        static std::uint64_t lastStep = ~0ull;
        static const engine::PhysicsWorld* lastWorld = nullptr;
        if (step == lastStep && world == lastWorld) return;
        lastStep = step;
        lastWorld = world;

        const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
        std::vector<C_Fragments*> awake;
        std::vector<C_Fragments*> settled;
        for (C_Fragments* f : Live()) {
            if (f->retired_) continue;
            engine::RigidBody* body = f->rigid.get();
            bool isAwake = IsAwake(body);
            if ((isAwake || f->broken) && !f->disturbed_) {
                f->disturbed_ = true;
                f->disturbedAt_ = engine::Time::time();
            }
            if (!f->disturbed_) continue;
            if (isAwake) awake.push_back(f);
            bool resting = !isAwake || glm::length(body->velocity()) < kRestSpeed;
            f->restTime_ = resting ? f->restTime_ + dt : 0.0f;
            bool fellOff = f->transform().position().y < f->startHeight_ - kFallLimit;
            if (f->restTime_ >= C_Fragments::settleSeconds || fellOff) settled.push_back(f);
        }
        for (C_Fragments* f : settled) f->Retire();
        awake.erase(std::remove_if(awake.begin(), awake.end(),
                                   [](const C_Fragments* f) { return f->retired_; }),
                    awake.end());
        if (awake.size() <= C_Fragments::maxAwake) return;
        // Over budget: the pieces loosened longest ago go first; they are furthest behind the
        // car.
        std::stable_sort(awake.begin(), awake.end(),
                         [](const C_Fragments* a, const C_Fragments* b) {
                             return a->disturbedAt_ < b->disturbedAt_;
                         });
        std::size_t excess = awake.size() - C_Fragments::maxAwake;
        for (std::size_t i = 0; i < excess; ++i) awake[i]->Retire();
    }
};

int C_Fragments::FragmentLayer() {
    int layer = engine::Layers::NameToLayer(kLayerName);
    if (layer >= 0) return layer;
    for (int i = kFirstFreeLayer; i < engine::Layers::kCount; ++i) {
        if (engine::Layers::LayerToName(i).empty() && engine::Layers::SetLayerName(i, kLayerName))
            return i;
    }
    engine::Log::WarningOnce("fragment layer", "fragments: no free layer for \"", kLayerName,
                             "\"; fragments stay on the default layer");
    return engine::Layers::kDefault;
}

std::size_t C_Fragments::AwakeCount() {
    std::size_t n = 0;
    for (const C_Fragments* f : Live())
        if (!f->retired_ && IsAwake(f->rigid.get())) ++n;
    return n;
}

std::size_t C_Fragments::LiveCount() {
    return static_cast<std::size_t>(std::count_if(
        Live().begin(), Live().end(), [](const C_Fragments* f) { return !f->retired_; }));
}

void C_Fragments::Awake() {
    node()->SetLayer(FragmentLayer());
    startHeight_ = transform().position().y;
    rigid = GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = rigid.get()) body->Sleep();
}

void C_Fragments::OnEnable() {
    Live().push_back(this);
}

void C_Fragments::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void C_Fragments::FixedUpdate() {
    FragmentBudget::Step();
}

void C_Fragments::OnCollisionEnter(const engine::Collision& collision) {
    if (retired_ || glm::length(collision.relativeVelocity) < kWakeSpeed) return;
    const engine::Node* other = collision.node();
    if (!other || other->layer() == FragmentLayer()) return;
    broken = true;
    if (engine::RigidBody* body = rigid.get()) {
        if (body->isKinematic) body->SetIsKinematic(false);
    }
}

void C_Fragments::Retire() {
    if (retired_) return;
    retired_ = true;
    // Out of the world at once; only the shrinking look remains.
    if (engine::RigidBody* body = rigid.get()) body->SetEnabled(false);
    for (engine::Collider* c : node()->GetComponents<engine::Collider>()) c->SetEnabled(false);
    engine::Node* n = node();
    engine::DOScale(n, 0.0f, kShrinkSeconds).OnComplete([n] { n->SetActive(false); });
}

void C_Fragments::DeclareRefs(engine::RefList& refs) {
    refs(rigid);
}

}  // namespace game
