#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box, centred on `center` (local metres), `size` its full size before the node's scale.
class BoxCollider : public Collider {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};

    ColliderShape shape() const override;
};

}  // namespace engine
