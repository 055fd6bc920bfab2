#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine
namespace vehicle {
class CarController;
}

namespace game {

/// A checkpoint ring with a trigger of its own. The first "Player" collider to enter marks it
/// passed: its collider goes off, the ring and the sign flash white and fade out, and
/// OnActivated reports it with the car.
class CarVolumeCheckPoint : public engine::Component, public engine::PhysicsListener {
public:
    engine::Ref<engine::MeshRenderer> ringRenderer;
    engine::Ref<engine::MeshRenderer> signRenderer;
    /// Index among the checkpoints, assigned by TrackController.
    int order = 0;
    /// (this checkpoint, the car controller on the entering collider's body, may be null).
    engine::Event<CarVolumeCheckPoint*, vehicle::CarController*> OnActivated;
    /// Copies of the two renderers' materials, made when the checkpoint wakes.
    std::shared_ptr<engine::Material> ringMaterial;
    std::shared_ptr<engine::Material> signMaterial;
    /// The materials' colours when the checkpoint woke.
    glm::vec4 ringColor{1};
    glm::vec4 signColor{1};
    bool isTriggered = false;

    /// Seconds of the flash to white, then of the fade out.
    static constexpr float kFlashSeconds = 0.15f;
    static constexpr float kFadeSeconds = 0.25f;

    /// Marks the checkpoint passed and plays its fade.
    void MarkTriggered();
    /// Collider back on, colours restored, not triggered.
    void ResetState();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
