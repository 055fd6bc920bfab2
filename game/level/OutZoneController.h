#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

/// A fail volume below the course: a "Player" collider entering it loses the level ("out of
/// range"). The level manager decides per mode and level whether it is active.
class OutZoneController : public engine::Component, public engine::PhysicsListener {
public:
    /// The lose title.
    static constexpr const char* kLoseTitle = "你的车超出范围了！";
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
