#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; the largest axis of the node's scale scales its radius.
class SphereCollider : public Collider {
public:
    glm::vec3 center{0};
    float radius = 0.5f;  ///< metres

    ColliderShape shape() const override;
};

}  // namespace engine
