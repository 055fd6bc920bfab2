#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Node;
}  // namespace engine

namespace vehicle {

/// What a car's look made under its root, and what the physics takes from it: the body to
/// dent, the wheels to spin and the parts that can come off. Nodes belong to that root; meshes
/// and materials are this car's own (shared pointers, so a garage swatch can recolour
/// mainMaterial). Positions are in car root space: +Z forward, +Y up, +X right, origin on the
/// ground midway between the axles. The placeholder look fills only what the car builder
/// takes: the body with its renderer and box, the paint, the wheels and the detachables.
struct CarBodyParts {
    enum Wheel { kFrontLeft, kFrontRight, kRearLeft, kRearRight };

    /// "Body": the hull with windows, lamps and trim, and under it the driver and the parts
    /// that come off, so a display car's body moves as one (CarStyling::Chassis).
    engine::Node* body = nullptr;
    /// The body's mesh, the one damage deforms. Sub-meshes: paint, stripe (empty without
    /// one), glass, trim, headlights, tail lights, dark underbody and cabin lining.
    std::shared_ptr<engine::Mesh> bodyMesh;
    engine::MeshRenderer* bodyRenderer = nullptr;
    engine::Node* driver = nullptr;

    /// The paint: body, hood, painted bumpers and the spoiler's wing share it.
    std::shared_ptr<engine::Material> mainMaterial;
    std::shared_ptr<engine::Material> stripeMaterial;
    std::shared_ptr<engine::Material> trimMaterial;
    std::shared_ptr<engine::Material> glassMaterial;
    std::shared_ptr<engine::Material> headlightMaterial;
    std::shared_ptr<engine::Material> tailLightMaterial;
    std::shared_ptr<engine::Material> rimMaterial;
    std::shared_ptr<engine::Material> tyreMaterial;

    /// "WheelFL", "WheelFR", "WheelRL", "WheelRR", by Wheel. Each holds the rim as child 0
    /// (with the brake disc as its child 0) and the tyre as child 1; the wheel node itself is
    /// the one to spin (about X) and steer (about Y).
    std::array<engine::Node*, 4> wheels{};
    /// Local positions of the wheel centres: (±track/2, wheelRadius, ±wheelBase/2).
    std::array<glm::vec3, 4> wheelPositions{};
    float wheelRadius = 0.33f;  ///< metres
    float wheelWidth = 0.22f;   ///< metres

    engine::Node* frontBumper = nullptr;
    engine::Node* rearBumper = nullptr;
    engine::Node* hood = nullptr;
    /// Null when the look has no spoiler.
    engine::Node* spoiler = nullptr;
    /// The parts above that exist, each with its own MeshRenderer, centred on its node.
    std::vector<engine::Node*> detachables;

    /// The box of hull and bumpers in car root space, for the collider (no mirrors, spoiler
    /// or wheels).
    engine::Bounds bodyBounds;
};

}  // namespace vehicle
