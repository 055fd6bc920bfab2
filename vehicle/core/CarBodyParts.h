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

/// What a car's look gives the physics: the body to dent, the wheels to spin and the parts
/// that can come off. All nodes hang below the car root (owned by it); positions are in the
/// car root's space: origin on the ground midway between the axles, +Z forward.
struct CarBodyParts {
    struct Wheel {
        engine::Node* node = nullptr;
        glm::vec3 localPosition{0};  ///< wheel centre at rest
    };

    engine::Node* body = nullptr;
    engine::MeshRenderer* bodyRenderer = nullptr;
    std::shared_ptr<engine::Material> mainMaterial;
    /// Front-left, front-right, rear-left, rear-right.
    std::array<Wheel, 4> wheels{};
    float wheelRadius = 0.33f;  ///< metres
    float wheelWidth = 0.22f;   ///< metres
    /// Bumpers, bonnet, spoiler.
    std::vector<engine::Node*> detachable;
    /// The body's box for the chassis collider, in car root space.
    engine::Bounds bodyBounds;
};

}  // namespace vehicle
