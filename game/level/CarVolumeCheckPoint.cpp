#include "game/level/CarVolumeCheckPoint.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "vehicle/core/CarController.h"

namespace game {
namespace {

/// The colour goes to white (keeping its alpha), then to transparent black.
void Flash(CarVolumeCheckPoint& owner, const std::shared_ptr<engine::Material>& material,
           float alpha) {
    if (!material) return;
    // The lambdas hold the material by shared_ptr, so it stays alive for as long as the tween
    // keeps them.
    auto get = [m = material]() { return m->color(); };
    auto set = [m = material](glm::vec4 c) { m->SetColor(c); };
    engine::Tweens::Sequence()
        .Append(engine::Tweens::To<glm::vec4>(get, set, glm::vec4(1, 1, 1, alpha),
                                              CarVolumeCheckPoint::kFlashSeconds))
        .Append(engine::Tweens::To<glm::vec4>(get, set, glm::vec4(0),
                                              CarVolumeCheckPoint::kFadeSeconds))
        .SetTarget(&owner);
}

}  // namespace

void CarVolumeCheckPoint::Awake() {
    if (auto* r = ringRenderer.get()) {
        ringMaterial = r->material();
        if (ringMaterial) ringColor = ringMaterial->color();
    }
    if (auto* r = signRenderer.get()) {
        signMaterial = r->material();
        if (signMaterial) signColor = signMaterial->color();
    }
}

void CarVolumeCheckPoint::OnTriggerEnter(engine::Collider& other) {
    if (isTriggered) return;
    engine::Node* n = other.node();
    if (!n || !n->CompareTag("Player")) return;
    // The state changes before the event goes out, so a listener sees isTriggered set, and one
    // that calls ResetState is not overruled afterwards.
    MarkTriggered();
    vehicle::CarController* car = nullptr;
    if (engine::RigidBody* body = other.attachedRigidbody())
        car = body->GetComponent<vehicle::CarController>();
    OnActivated.Raise(this, car);
}

void CarVolumeCheckPoint::MarkTriggered() {
    isTriggered = true;
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    Flash(*this, ringMaterial, ringColor.a);
    Flash(*this, signMaterial, signColor.a);
}

void CarVolumeCheckPoint::ResetState() {
    // The tweens go first, since one still running would write its own colour over the restored
    // one.
    engine::Tweens::Kill(this);
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(true);
    if (ringMaterial) ringMaterial->SetColor(ringColor);
    if (signMaterial) signMaterial->SetColor(signColor);
    isTriggered = false;
}

void CarVolumeCheckPoint::DeclareRefs(engine::RefList& refs) {
    refs(ringRenderer, signRenderer);
}

}  // namespace game
