/*
 * Places active children from left to right and remembers how many there were. LateUpdate compares
 * only that count, so resizing a child, or hiding one while showing another, needs an explicit
 * Rebuild.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::size_t ActiveChildren(const Node& n) {
    std::size_t count = 0;
    for (const auto& child : n.children()) count += child->activeSelf();
    return count;
}

}  // namespace

void HorizontalLayoutGroup::Rebuild() {
    Node* n = node();
    float x = padding;
    float height = 0;
    std::size_t count = 0;
    for (const auto& child : n->children()) {
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const glm::vec2 size = rt->sizeDelta();
        if (count++ > 0) x += spacing;
        rt->SetAnchors({0, 0.5f}, {0, 0.5f});
        // Offsets by the pivot so the child's left edge lands on x: at x = 10, a child 100 wide
        // with pivot 0.5 is anchored at 60.
        rt->SetAnchoredPosition({x + size.x * rt->pivot().x, (rt->pivot().y - 0.5f) * size.y});
        x += size.x;
        height = std::max(height, size.y);
    }
    if (auto* own = n->GetComponent<RectTransform>()) {
        // A height already above zero is kept; otherwise the tallest child sets it.
        const float h = own->sizeDelta().y > 0 ? own->sizeDelta().y : height;
        own->SetSizeDelta({x + padding, h});
    }
    laidOut_ = ActiveChildren(*n);
}

void HorizontalLayoutGroup::OnEnable() {
    Rebuild();
}

void HorizontalLayoutGroup::LateUpdate() {
    if (ActiveChildren(*node()) != laidOut_) Rebuild();
}

}  // namespace engine
