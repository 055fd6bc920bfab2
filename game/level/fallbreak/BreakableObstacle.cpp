#include "game/level/fallbreak/BreakableObstacle.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/level/fallbreak/fallbreak_Effects.h"

namespace game {

void BreakableObstacle::Watch(engine::RigidBody* body) {
    if (!body || broken_) return;
    for (const Watched& w : watched_)
        if (w.body.get() == body) return;
    Watched w;
    w.body = body;
    w.speeds.fill(RelativeSpeedNow(body));
    watched_.push_back(w);
}

void BreakableObstacle::Unwatch(engine::RigidBody* body) {
    watched_.erase(
        std::remove_if(watched_.begin(), watched_.end(),
                       [&](const Watched& w) { return !w.body || w.body.get() == body; }),
        watched_.end());
}

float BreakableObstacle::RelativeSpeedNow(const engine::RigidBody* body) const {
    glm::vec3 own(0);
    if (auto* mine = GetComponent<engine::RigidBody>()) own = mine->velocity();
    return body ? glm::length(body->velocity() - own) : 0.0f;
}

float BreakableObstacle::RecentSpeed(const engine::RigidBody* body) const {
    for (const Watched& w : watched_)
        if (w.body.get() == body) return *std::max_element(w.speeds.begin(), w.speeds.end());
    return 0;
}

void BreakableObstacle::FixedUpdate() {
    // Runs before the physics step: the speed each watched body brings into it.
    for (Watched& w : watched_) {
        if (!w.body) continue;
        w.speeds[static_cast<std::size_t>(w.next)] = RelativeSpeedNow(w.body.get());
        w.next = (w.next + 1) % kSamples;
    }
}

void BreakableObstacle::OnCollisionEnter(const engine::Collision& collision) {
    if (!fallbreak::HasTag(collision.collider, "Vehicle")) return;
    TryBreak(std::max(glm::length(collision.relativeVelocity), RecentSpeed(collision.rigidBody)));
}

void BreakableObstacle::OnTriggerEnter(engine::Collider& other) {
    // The car's "Vehicle" collider may be a trigger sensor around its hull: then it reaches
    // the obstacle as an overlap, and the speed is that of the body it rides on.
    if (!other.isTrigger || !fallbreak::HasTag(&other, "Vehicle")) return;
    const engine::RigidBody* car = other.attachedRigidbody();
    if (!car) return;
    TryBreak(std::max(RelativeSpeedNow(car), RecentSpeed(car)));
}

void BreakableObstacle::TryBreak(float relativeSpeed) {
    if (broken_ || !(relativeSpeed > relativeSpeedThreshold)) return;
    broken_ = true;
    watched_.clear();
    glm::vec3 at = transform().position();
    node()->SetActive(false);
    if (engine::Node* pieces = pieceContainer.get()) pieces->SetActive(true);
    if (engine::AudioSource* source = sfx.get()) {
        source->Play();
    } else {
        fallbreak::PlaySound(engine::SynthClip::ImpactHeavy, 1.0f);
    }
    fallbreak::PlayEffect(fallbreak::Effect::Dust, at, 1.5f);
}

void BreakableObstacle::Watched::DeclareRefs(engine::RefList& refs) {
    refs(body);
}

void BreakableObstacle::DeclareRefs(engine::RefList& refs) {
    refs(pieceContainer, sfx, watched_);
}

void BreakableApproachSensor::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger) return;
    if (BreakableObstacle* o = obstacle.get()) o->Watch(other.attachedRigidbody());
}

void BreakableApproachSensor::OnTriggerExit(engine::Collider& other) {
    if (BreakableObstacle* o = obstacle.get()) o->Unwatch(other.attachedRigidbody());
}

void BreakableApproachSensor::DeclareRefs(engine::RefList& refs) {
    refs(obstacle);
}

}  // namespace game
