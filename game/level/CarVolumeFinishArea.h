#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class PhysicsMaterial;
}

namespace game {

/// Pins the car once it is past the finish: a "Player" collider entering makes the body it
/// belongs to 100 000 kg and gives every mesh collider under that body's node
/// `matMaxFriction`. (Our cars carry their hull on the root node, next to the body.)
class CarVolumeFinishArea : public engine::Component, public engine::PhysicsListener {
public:
    std::shared_ptr<engine::PhysicsMaterial> matMaxFriction;
    static constexpr float kPinnedMass = 100000.0f;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
