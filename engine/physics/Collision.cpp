/*
 * Checks that the collider is set and alive before asking for its node.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

Node* Collision::node() const {
    return collider && collider->IsAlive() ? collider->node() : nullptr;
}

}  // namespace engine
