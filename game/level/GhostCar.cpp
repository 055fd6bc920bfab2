#include "game/level/GhostCar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/GameManager.h"
#include "game/level/RunRecorder.h"
#include "game/profile/LevelRecords.h"
#include "vehicle/core/CarBodyParts.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarLook.h"
#include "vehicle/core/PlaceholderCarLook.h"
#include "vehicle/core/VehicleManager.h"

namespace game {
namespace {

// Drawn after the opaque world, with the transparent things.
constexpr int kTransparentQueue = 3000;
constexpr glm::vec3 kGhostTint{0.78f, 0.92f, 1.0f};

using Materials = std::vector<std::pair<std::shared_ptr<engine::Material>, float>>;

void MakeSeeThrough(engine::Node& root, Materials& out) {
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        for (std::shared_ptr<engine::Material>& m : r->sharedMaterials) {
            if (!m) continue;
            auto copy = std::make_shared<engine::Material>(*m);
            // Paler than the car, so that it reads as a ghost and not as a second car.
            glm::vec4 c = copy->color();
            c = glm::vec4(glm::mix(glm::vec3(c), kGhostTint, 0.4f), c.a * GhostCar::kAlpha);
            copy->SetColor(c);
            copy->SetBlendMode(engine::BlendMode::Alpha);
            copy->SetRenderQueue(kTransparentQueue);
            out.emplace_back(copy, c.a);
            m = std::move(copy);
        }
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

}  // namespace

void GhostCar::Show(GhostRun run) {
    run_ = std::move(run);
    if (built_) return;
    built_ = true;
    engine::Node* root = node();
    auto& vm = vehicle::VehicleManager::Instance();
    const auto& templates = vm.templates();
    if (!templates.empty()) {
        const std::size_t i =
            run_.carIndex >= 0 && static_cast<std::size_t>(run_.carIndex) < templates.size()
                ? static_cast<std::size_t>(run_.carIndex)
                : 0;
        const vehicle::CarBodyParts parts =
            vm.plainLooks ? vehicle::PlaceholderCarLook::Build(*root, templates[i].look)
                          : vehicle::CarLook::Build(*root, templates[i].look, vm.driverLook);
        for (std::size_t w = 0; w < wheels_.size(); ++w) wheels_[w] = parts.wheels[w];
        wheelRadius_ = std::max(0.05f, parts.wheelRadius);
        maxSteerDegrees_ = templates[i].physics.maxSteerAngle;
    }
    // The look has no collider of its own today; one added to it later must not make the
    // ghost solid.
    for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>(true))
        engine::DestroyImmediate(c);
    MakeSeeThrough(*root, materials_);
    PlaceAt(0);
}

void GhostCar::PlaceAt(double seconds) {
    glm::vec3 p;
    glm::quat q;
    if (!run_.PoseAt(seconds, p, q)) return;
    transform().SetPosition(p);
    transform().SetRotation(q);
    TurnWheels(seconds, p, q);
}

void GhostCar::TurnWheels(double seconds, const glm::vec3& position, const glm::quat& rotation) {
    // Rolled by the way the car went along itself since the last frame (a jump back, as on a
    // restart of the clock, rolls nothing).
    const glm::vec3 moved = placed_ ? position - lastPosition_ : glm::vec3(0);
    lastPosition_ = position;
    placed_ = true;
    const float ahead = glm::dot(moved, rotation * glm::vec3(0, 0, 1));
    if (std::fabs(ahead) < 50.0f)
        spinDegrees_ = std::fmod(spinDegrees_ + glm::degrees(ahead / wheelRadius_), 360.0f);
    const float steer = glm::clamp(run_.SteerAt(seconds), -1.0f, 1.0f) * maxSteerDegrees_;
    const glm::quat spin = glm::angleAxis(glm::radians(spinDegrees_), glm::vec3(1, 0, 0));
    for (std::size_t w = 0; w < wheels_.size(); ++w) {
        engine::Node* wheel = wheels_[w].get();
        if (!wheel) continue;
        const bool front =
            w == vehicle::CarBodyParts::kFrontLeft || w == vehicle::CarBodyParts::kFrontRight;
        const glm::quat turn =
            front ? glm::angleAxis(glm::radians(steer), glm::vec3(0, 1, 0)) : glm::quat(1, 0, 0, 0);
        wheel->transform().SetLocalRotation(turn * spin);
    }
}

void GhostCar::SetAlpha(float alpha) {
    if (alpha == alpha_) return;
    alpha_ = alpha;
    for (auto& [m, built] : materials_) {
        glm::vec4 c = m->color();
        c.a = built * alpha / kAlpha;
        m->SetColor(c);
    }
}

void GhostCar::LateUpdate() {
    bool on = LevelRecords::Current().ghostOn();
    if (on) {
        if (RunRecorder* r = RunRecorder::Instance()) PlaceAt(r->seconds());
        const glm::vec3 at = transform().position();
        auto ramp = [](float d, float near, float far) {
            return glm::clamp((d - near) / (far - near), 0.0f, 1.0f);
        };
        float fade = 1;
        if (vehicle::CarController* car = GameManager::PlayerCar())
            fade = ramp(glm::distance(car->transform().position(), at), kFadeNear, kFadeFar);
        if (GameManager* gm = GameManager::Instance())
            if (ChaseCameraController* cam = gm->chaseCamera.get())
                if (engine::Node* camera = cam->camera())
                    fade = std::min(fade, ramp(glm::distance(camera->transform().position(), at),
                                               kCameraFadeNear, kCameraFadeFar));
        SetAlpha(kAlpha * fade);
        on = fade > 0;
    }
    // Hidden through its children: this component keeps running to see the switch again.
    engine::Node* root = node();
    for (std::size_t i = 0; i < root->childCount(); ++i)
        if (root->GetChild(i)->activeSelf() != on) root->GetChild(i)->SetActive(on);
}

void GhostCar::DeclareRefs(engine::RefList& refs) {
    refs(wheels_[0], wheels_[1], wheels_[2], wheels_[3]);
}

}  // namespace game
