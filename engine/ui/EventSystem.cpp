#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

template <class H>
bool HasHandler(const Node* n) {
    // Disabled components do not count, so FindHandler climbs past a node whose handlers are all
    // off.
    for (auto& c : n->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

/// The first node from `from` up that handles H.
template <class H>
Node* FindHandler(Node* from) {
    for (Node* n = from; n; n = n->parent())
        if (n->IsAlive() && HasHandler<H>(n)) return n;
    return nullptr;
}

/// Calls `fn` on every enabled H on `node`. Handlers may destroy or deactivate anything, so
/// the list is taken first and each is checked again before its call.
template <class H, class Fn>
void Execute(Node* node, Fn fn) {
    if (!node || !node->IsAlive()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : node->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    // The cast cannot give null, since the list holds only components that passed the same cast
    // above.
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
}

float Distance2(glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

EventSystem* EventSystem::Instance() {
    Engine* e = Engine::Current();
    return e ? &e->Service<EventSystem>() : nullptr;
}

Node* EventSystem::RaycastTop(glm::vec2 point) {
    UiSystem* ui = UiSystem::Instance();
    if (!ui) return nullptr;
    auto hits = ui->RaycastAll(point);
    return hits.empty() ? nullptr : hits.front().node;
}

bool EventSystem::IsPointOverUi(glm::vec2 point) {
    return RaycastTop(point) != nullptr;
}

bool EventSystem::IsPointerOverUi(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it != pointers_.end() && it->second.data.pointerCurrentRaycast;
}

const PointerEventData* EventSystem::pointer(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

EventSystem::Pointer& EventSystem::Track(int fingerId) {
    // Creates the entry on first use. References into a std::map stay valid while other fingers
    // are added or removed.
    Pointer& p = pointers_[fingerId];
    p.data.fingerId = fingerId;
    return p;
}

void EventSystem::UpdateHover(Pointer& p, Node* target) {
    p.data.pointerCurrentRaycast = target;
    std::vector<Ref<Node>> chain;
    for (Node* n = target; n; n = n->parent()) chain.emplace_back(n);
    auto contains = [](const std::vector<Ref<Node>>& list, Node* n) {
        return std::any_of(list.begin(), list.end(), [n](const Ref<Node>& r) { return r == n; });
    };
    // The new chain is stored before any call goes out, so handlers see the current state, and the
    // loops run on local copies. Exits go out before enters. A node in both chains gets neither:
    // moving between two children of a panel does not leave the panel.
    auto old = p.hovered;
    p.hovered = chain;
    for (auto& ref : old)
        if (Node* n = ref.get(); n && !contains(chain, n))
            Execute<IPointerExitHandler>(n, [&](auto& h) { h.OnPointerExit(p.data); });
    for (auto& ref : chain)
        if (Node* n = ref.get(); n && !contains(old, n))
            Execute<IPointerEnterHandler>(n, [&](auto& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::PointerDown(int fingerId, glm::vec2 point) {
    // The old press is closed first, so its nodes get their up and end-drag calls before the new
    // press starts on a fresh entry.
    if (auto it = pointers_.find(fingerId); it != pointers_.end() && it->second.data.pressed)
        Release(fingerId, false);  // a release we never saw
    Pointer& p = Track(fingerId);
    PointerEventData& e = p.data;
    e.delta = point - e.position;
    e.position = point;
    e.pressPosition = point;
    e.pressed = true;
    e.dragging = false;
    e.eligibleForClick = true;
    e.useDragThreshold = true;
    Node* hit = RaycastTop(point);
    UpdateHover(p, hit);

    e.rawPointerPress = hit;
    // Remembered so that Release can require the click to end on the same handler it began on.
    p.pressClick = FindHandler<IPointerClickHandler>(hit);
    Node* down = FindHandler<IPointerDownHandler>(hit);
    // Without a down handler the click handler stands in as the pressed node, and so gets the up
    // call if it handles one.
    e.pointerPress = down ? down : p.pressClick.get();
    if (down) Execute<IPointerDownHandler>(down, [&](auto& h) { h.OnPointerDown(e); });

    Node* drag = FindHandler<IDragHandler>(hit);
    e.pointerDrag = drag;
    // Sent before any movement. useDragThreshold was set to true above, so a handler that clears
    // it here makes the drag begin on the next move, whatever the distance.
    if (drag)
        Execute<IInitializePotentialDragHandler>(drag,
                                                 [&](auto& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::MoveTo(Pointer& p, glm::vec2 point) {
    PointerEventData& e = p.data;
    e.delta = point - e.position;
    e.position = point;
    UpdateHover(p, RaycastTop(point));
    // A pointer that is not pressed only hovers.
    if (!e.pressed) return;

    // Both sides are squared, which saves a root. With a threshold of 10, a move of (6, 8) gives
    // 36 + 64 = 100 and already counts as beyond.
    const bool beyond = Distance2(point, e.pressPosition) >= dragThreshold * dragThreshold;
    // Not given back when the pointer returns to where it was pressed.
    if (beyond) e.eligibleForClick = false;
    Node* drag = e.pointerDrag.get();
    if (drag && !e.dragging && (beyond || !e.useDragThreshold)) {
        // OnBeginDrag runs while dragging is still false; the same move then goes on to OnDrag
        // below.
        Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A drag taken by another node (a list under a button) ends the button's press.
        if (Node* press = e.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
            // Cleared so that Release does not send a second up. Clearing pressClick rules out the
            // click even when the drag began within the threshold.
            e.pointerPress = nullptr;
            p.pressClick = nullptr;
        }
    }
    // The drag node is read again because OnBeginDrag may have destroyed it.
    if (e.dragging && e.delta != glm::vec2(0))
        if (Node* d = e.pointerDrag.get()) Execute<IDragHandler>(d, [&](auto& h) { h.OnDrag(e); });
}

void EventSystem::PointerMove(int fingerId, glm::vec2 point) {
    MoveTo(Track(fingerId), point);
}

void EventSystem::PointerUp(int fingerId, glm::vec2 point) {
    auto it = pointers_.find(fingerId);
    if (it == pointers_.end() || !it->second.data.pressed) {
        // A press and release within one frame: both happened.
        PointerDown(fingerId, point);
        // Looked up again because PointerDown may just have created or replaced the entry.
        it = pointers_.find(fingerId);
    }
    // Moved or not, the UI under the finger may have changed since the last event.
    MoveTo(it->second, point);
    Release(fingerId, true);
}

void EventSystem::PointerCancel(int fingerId) {
    Release(fingerId, false);
}

void EventSystem::Release(int fingerId, bool click) {
    auto it = pointers_.find(fingerId);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    PointerEventData& e = p.data;
    if (e.pressed) {
        // Cleared before the calls below, so handlers see the pointer as released. They go out in
        // the order up, click, end-drag.
        e.pressed = false;
        if (Node* press = e.pointerPress.get())
            Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
        if (click && e.eligibleForClick) {
            Node* clicked = FindHandler<IPointerClickHandler>(e.pointerCurrentRaycast.get());
            // Pressing one button and releasing over another gives no click, as the two handlers
            // differ.
            if (clicked && p.pressClick == clicked)
                Execute<IPointerClickHandler>(clicked, [&](auto& h) { h.OnPointerClick(e); });
        }
        if (e.dragging)
            if (Node* d = e.pointerDrag.get())
                Execute<IEndDragHandler>(d, [&](auto& h) { h.OnEndDrag(e); });
    }
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.rawPointerPress = nullptr;
    p.pressClick = nullptr;
    // A finger that lifts leaves whatever it was over.
    UpdateHover(p, nullptr);
    // Erased last, because p and e refer into the entry until here.
    pointers_.erase(fingerId);
}

void EventSystem::Reset() {
    // The ids are copied first, since Release erases from the map and would invalidate a loop over
    // it.
    std::vector<int> ids;
    for (auto& [id, p] : pointers_) ids.push_back(id);
    for (int id : ids) Release(id, false);
}

void EventSystem::ProcessTouches(const std::vector<Touch>& touches) {
    std::set<int> seen;
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        auto it = pointers_.find(t.fingerId);
        bool down = it != pointers_.end() && it->second.data.pressed;
        // Ended and Canceled do not create an entry here, so cancelling an unknown finger does
        // nothing.
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            Track(t.fingerId).fromInput = true;
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger first seen in mid-touch starts its press here, so a missed Began does
                // not lose it.
                if (!down)
                    PointerDown(t.fingerId, t.position);
                else
                    PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                PointerCancel(t.fingerId);
                break;
        }
    }
    // Collected first because PointerCancel erases entries. Fingers that ended above are already
    // gone from the map.
    std::vector<int> lost;
    for (auto& [id, p] : pointers_)
        if (p.fromInput && !seen.count(id)) lost.push_back(id);
    for (int id : lost) PointerCancel(id);
}

void EventSystem::Process() {
    ProcessTouches(Input::touches());
}

}  // namespace engine
