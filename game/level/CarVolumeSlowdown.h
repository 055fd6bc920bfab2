#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class Node;
}

namespace game {

/// Switches `go` on when any collider tagged "Vehicle" enters; nothing switches it off again.
class CarVolumeSlowdown : public engine::Component, public engine::PhysicsListener {
public:
    engine::Ref<engine::Node> go;
    void OnTriggerEnter(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
