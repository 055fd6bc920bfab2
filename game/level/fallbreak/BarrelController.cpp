#include "game/level/fallbreak/BarrelController.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/tween/NodeTweens.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/CarVolumeWin.h"
#include "game/level/GameManager.h"
#include "game/level/fallbreak/fallbreak_Effects.h"

namespace game {

void BarrelController::Awake() {
    if (auto* body = GetComponent<engine::RigidBody>()) body->Sleep();
}

void BarrelController::OnCollisionEnter(const engine::Collision& collision) {
    if (isHit) return;
    if (!fallbreak::HasTag(collision.collider, "Player") &&
        !fallbreak::HasTag(collision.collider, kTag))
        return;
    engine::Node* other = collision.node();
    double step = engine::Time::fixedDeltaTime();
    float force = step > 0 ? static_cast<float>(glm::length(collision.impulse) / step) : 0.0f;
    engine::Log::Info("Barrel ", name(), " hit by ", other ? other->name() : std::string("?"),
                      ", force ", force);

    isHit = true;
    if (GameManager* gm = GameManager::Instance()) {
        gm->countBonus += 1;
        if (gm->chaseCamera) gm->chaseCamera->SetEnabled(false);
    }
    if (engine::Node* parent = node()->parent()) {
        if (auto* win = parent->GetComponentInParent<CarVolumeWin>()) {
            engine::Node* fx = win->fx_explosion.get();
            if (fx && !fx->activeSelf()) {
                if (other) fx->transform().SetPosition(other->transform().position());
                fx->SetActive(true);
            }
            if (engine::Camera* cam = engine::Camera::main())
                engine::DOLocalMove(cam->node(), {0, 15, -40}, 2.0f);
        }
    }
    fallbreak::PlaySound(engine::SynthClip::ImpactMedium, 0.8f);
}

}  // namespace game
