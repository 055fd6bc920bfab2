/*
 * Switches its own node off in Awake, so showing it takes a later activation.
 */
#include "game/ui/DeactivateOnAwake.h"

#include "engine/core/Node.h"

namespace game {

void DeactivateOnAwake::Awake() {
    node()->SetActive(false);
}

}  // namespace game
