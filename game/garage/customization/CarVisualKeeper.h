#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class MeshRenderer;
class Node;
class PhysicsMaterial;
}  // namespace engine

namespace game {

/// The parts of a car model the customization editors work on, filled from the car's nodes
/// when a garage model is built. Under each wheel position child 0 is the rim (its child 0 the
/// brake disc) and child 1 the tyre; positions 0 and 1 are the front wheels.
class CarVisualKeeper : public engine::Component {
public:
    std::vector<engine::Ref<engine::Collider>> meshColliders;
    engine::Ref<engine::MeshRenderer> shadowRenderer;
    /// The renderers that draw the paint.
    std::vector<engine::Ref<engine::MeshRenderer>> mainRenderers;
    std::array<engine::Ref<engine::Node>, 4> wheelPositions;

    /// Finds the wheels ("WheelFL", "WheelFR", "WheelRL", "WheelRR", each given a WheelVisual),
    /// the colliders and the paint's renderers under `carRoot` and adds the keeper there (a
    /// second call refreshes it, as after new wheel models).
    static CarVisualKeeper* Attach(engine::Node& carRoot);

    /// The rim, tyre and disc renderers of wheel position `idx`; null where one is missing.
    void GetWheelRenderer(int idx, engine::MeshRenderer*& rimRenderer,
                          engine::MeshRenderer*& tireRenderer,
                          engine::MeshRenderer*& discRenderer) const;
    void SetColliderMaterial(const std::shared_ptr<engine::PhysicsMaterial>& material);

    void DeclareRefs(engine::RefList& refs) override;
};

/// Size and renderers of one wheel model; data only.
class WheelVisual : public engine::Component {
public:
    float radius = 0;
    float width = 0;
    engine::Ref<engine::MeshRenderer> shadow;
    engine::Ref<engine::MeshRenderer> brake;
    engine::Ref<engine::MeshRenderer> wheel;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
