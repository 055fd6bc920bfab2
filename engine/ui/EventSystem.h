#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Node;
struct Touch;

/// Routes pointers to the UI of one engine: press, release, click, drag, enter and exit (see
/// PointerHandlers.h). A pointer's target is the topmost raycast target under it across the
/// canvases (a transparent image that takes raycasts counts: it is how blockers swallow
/// touches). Each frame the app calls Process, which reads the engine's touches; tests and
/// the script player may call PointerDown/Move/Up directly instead. Needs no renderer.
class EventSystem {
public:
    /// The current engine's event system; null without an engine.
    static EventSystem* Instance();

    /// How far (pixels) a press may move and still be a click; beyond it a drag begins.
    float dragThreshold = 10;

    /// Feeds the engine's touches of this frame (the mouse is finger 0 there).
    void Process();
    /// Feeds touches as Input reports them: a touch's phase says what happened to it, and a
    /// finger fed here before that is no longer listed is cancelled. Pointers driven by the
    /// direct calls below are left alone, so give them finger ids Input does not use.
    void ProcessTouches(const std::vector<Touch>& touches);

    void PointerDown(int fingerId, glm::vec2 screenPoint);
    void PointerMove(int fingerId, glm::vec2 screenPoint);
    void PointerUp(int fingerId, glm::vec2 screenPoint);
    /// The pointer went away without a release (lost focus): up and end-drag go out, no click.
    void PointerCancel(int fingerId);
    /// Cancels every pointer.
    void Reset();

    /// Whether this finger was over a raycast target when last processed.
    bool IsPointerOverUi(int fingerId) const;
    /// Whether any raycast target lies under `screenPoint` now.
    bool IsPointOverUi(glm::vec2 screenPoint);
    /// The topmost raycast target under `screenPoint`; null when none.
    Node* RaycastTop(glm::vec2 screenPoint);
    /// The state of a tracked pointer; null when the finger is not tracked.
    const PointerEventData* pointer(int fingerId) const;

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<Node>> hovered;  // the target and its ancestors
        Ref<Node> pressClick;            // the click handler found from the press
        bool fromInput = false;          // fed by ProcessTouches, which may find it gone
    };
    Pointer& Track(int fingerId);
    void MoveTo(Pointer& p, glm::vec2 screenPoint);
    void UpdateHover(Pointer& p, Node* target);
    void Release(int fingerId, bool click);

    std::map<int, Pointer> pointers_;
};

}  // namespace engine
