#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Node;

/// One pointer (a finger, or the mouse as finger 0) as the event system tracks it; handlers
/// receive it with every event. Positions are screen pixels, origin bottom-left, y up.
struct PointerEventData {
    int fingerId = 0;
    glm::vec2 position{0};
    /// Movement since the previous event of this pointer.
    glm::vec2 delta{0};
    glm::vec2 pressPosition{0};
    /// The topmost raycast target under the pointer now.
    Ref<Node> pointerCurrentRaycast;
    /// The node whose handler took the press (it gets the up event).
    Ref<Node> pointerPress;
    /// The raycast target the press landed on, handler or not.
    Ref<Node> rawPointerPress;
    /// The node whose handlers get the drag events of this press.
    Ref<Node> pointerDrag;
    bool pressed = false;
    bool dragging = false;
    /// Still counts as a click if released now: it has not moved beyond the drag threshold.
    bool eligibleForClick = false;
    /// An initialize-potential-drag handler may clear it to have drags begin on the first
    /// movement (sliders do).
    bool useDragThreshold = true;
};

}  // namespace engine
