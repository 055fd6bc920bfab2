#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis; `height` runs end to end, caps included (metres).
class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  ///< 0 X, 1 Y, 2 Z

    ColliderShape shape() const override;
};

}  // namespace engine
