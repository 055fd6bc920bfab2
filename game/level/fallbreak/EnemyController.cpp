#include "game/level/fallbreak/EnemyController.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/level/GameManager.h"
#include "game/level/LevelScreen.h"
#include "game/level/fallbreak/fallbreak_Effects.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace game {
namespace {

// The hit impulse per km/h of the car's speed (newton seconds on each body part).
constexpr float kImpulsePerKmh = 0.7f;
constexpr float kFatalitySeconds = 0.5f;

}  // namespace

void EnemyAnimator::FixedUpdate() {
    time_ += engine::Time::fixedDeltaTime();
    const engine::Transform& root = transform();
    const glm::vec3 rootPos = root.position();
    const glm::quat rootRot = root.rotation();
    const float w = glm::two_pi<float>() * frequency;
    for (const Channel& c : channels) {
        engine::RigidBody* body = c.body.get();
        if (!body || !body->isKinematic) continue;
        float angle = c.amplitude * std::sin(w * static_cast<float>(time_) + c.phase);
        glm::quat swing = glm::angleAxis(glm::radians(angle), glm::normalize(c.swingAxis));
        glm::vec3 local = c.pivot + swing * (c.restPosition - c.pivot);
        body->MovePosition(rootPos + rootRot * local);
        body->MoveRotation(rootRot * swing * engine::math::Euler(c.restEuler));
    }
}

void EnemyAnimator::Channel::DeclareRefs(engine::RefList& refs) {
    refs(body);
}

void EnemyAnimator::DeclareRefs(engine::RefList& refs) {
    refs(channels);
}

void EnemyController::Start() {
    allRig.clear();
    for (engine::RigidBody* body : node()->GetComponentsInChildren<engine::RigidBody>(true)) {
        body->SetIsKinematic(true);
        allRig.emplace_back(body);
    }
}

void EnemyController::OnTriggerEnter(engine::Collider& other) {
    if (!fallbreak::HasTag(&other, "Player")) return;
    if (engine::Component* a = anim.get()) a->SetEnabled(false);

    float speed = 0;
    if (vehicle::CarController* car = vehicle::VehicleManager::Instance().activePlayerVehicle())
        speed = car->speedKmh();
    const float magnitude = std::trunc(kImpulsePerKmh * speed);
    glm::vec3 away = transform().position() - other.transform().position();
    float length = glm::length(away);
    glm::vec3 direction = length > 0.00001f ? away / length : glm::vec3(0);
    for (auto& ref : allRig) {
        engine::RigidBody* body = ref.get();
        if (!body) continue;
        body->SetIsKinematic(false);
        body->useGravity = true;
        body->AddForce(direction * magnitude, engine::ForceMode::Impulse);
    }
    limp_ = true;

    if (LevelScreen* ui = LevelScreen::Current()) {
        if (engine::Text* text = ui->textFatality.get();
            text && !text->node()->activeInHierarchy()) {
            text->node()->SetActive(true);
            text->text.clear();
            engine::DOText(text, "FATALITY", kFatalitySeconds, true, engine::ScrambleMode::None);
        }
    }
    if (GameManager* gm = GameManager::Instance()) gm->countBonus += 1;
    fallbreak::PlaySound(engine::SynthClip::ImpactLight, 1.0f);
}

void EnemyController::DeclareRefs(engine::RefList& refs) {
    refs(anim, allRig);
}

}  // namespace game
