#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {
class Node;
}

namespace game {

/// A list entry's emphasis by scale: up to `shownScale` (x, y) when shown, back to 1 when not.
/// Animated, the time is the share of the way still to go (0.4 s with an overshoot up, 0.2 s
/// easing down), so a reversed emphasis never runs long. Returns the tween; empty when set at
/// once.
engine::Tween EmphasizeEntry(engine::Node* entry, bool shown, bool animate, glm::vec2 shownScale);

}  // namespace game
