/*
 * Turns anchors, pivot and size into a node's local position and rectangle. The position is stored
 * only in the Transform; the anchored position is derived from it by subtracting a reference point
 * computed against placedIn_, the parent rectangle last used. The anchor and pivot setters
 * therefore sync first, read the anchored position, change their field, place the node again and
 * pass the change down to the children. World-space queries sync the ancestors first, because each
 * ancestor's local position feeds the world matrix.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

// The pivot picks a point between the two anchor points. For a parent spanning -100..100 on x,
// anchors 0 and 1 with pivot 0.5 give 0, and pivot 0.25 gives -50. With equal anchors, lo equals
// hi and the pivot has no effect.
glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    glm::vec2 lo = parentRect.min + anchorMin_ * parentRect.size;
    glm::vec2 hi = parentRect.min + anchorMax_ * parentRect.size;
    return lo + (hi - lo) * pivot_;
}

RectTransform* RectTransform::parentRectTransform() const {
    Node* p = node() ? node()->parent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// Recursive through rect(), which asks for its own parent's rectangle. The result depends on
// anchors, pivots and sizes up the chain, not on positions, so it is current even before a sync.
Rect RectTransform::ParentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

// Measured against placedIn_, not the live parent rectangle, so a parent that has changed since
// the last sync does not alter the value.
glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition()) - AnchorReference(placedIn_);
}

void RectTransform::PlaceAt(glm::vec2 anchored) {
    glm::vec3 local = transform().localPosition();
    glm::vec2 at = AnchorReference(placedIn_) + anchored;
    // Keeps z and skips the write when nothing moves.
    if (at.x != local.x || at.y != local.y) transform().SetLocalPosition({at, local.z});
}

void RectTransform::SyncWithParent() {
    Rect now = ParentRect();
    if (now == placedIn_) return;
    // Must be read before placedIn_ is replaced; afterwards PlaceAt would put the node back where
    // it was. With anchor x at 1 and a centred parent growing from 200 to 300 wide, the reference
    // goes from 100 to 150, so a node at 90 (anchored -10) moves to 140.
    glm::vec2 anchored = anchoredPosition();
    placedIn_ = now;
    PlaceAt(anchored);
}

void RectTransform::SyncChain() const {
    std::vector<RectTransform*> chain;
    // The const_cast lets const geometry queries bring stale positions up to date.
    for (auto* rt = const_cast<RectTransform*>(this); rt; rt = rt->parentRectTransform())
        chain.push_back(rt);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncWithParent();
}

void RectTransform::Awake() {
    SyncWithParent();
}

void RectTransform::OnEnable() {
    SyncWithParent();
}

void RectTransform::SyncChildren() {
    if (!node()) return;
    for (auto& child : node()->children()) {
        // The descent stops at a child without a RectTransform, matching parentRectTransform(),
        // which looks only one level up.
        if (auto* rt = child->GetComponent<RectTransform>()) {
            rt->SyncWithParent();
            rt->SyncChildren();
        }
    }
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    SyncWithParent();
    PlaceAt(p);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SetAnchors(v, anchorMax_);
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    SetAnchors(anchorMin_, v);
}

// sizeDelta_ is kept, so the size changes when the anchored span does: in a parent 200 wide, a
// sizeDelta of 100 is 100 wide with equal anchors and 300 wide with anchors 0 and 1.
void RectTransform::SetAnchors(glm::vec2 lo, glm::vec2 hi) {
    SyncWithParent();
    glm::vec2 anchored = anchoredPosition();
    anchorMin_ = lo;
    anchorMax_ = hi;
    PlaceAt(anchored);
    SyncChildren();
}

void RectTransform::SetPivot(glm::vec2 v) {
    SyncWithParent();
    glm::vec2 anchored = anchoredPosition();
    pivot_ = v;
    PlaceAt(anchored);
    // The pivot shifts this rectangle's min, which the children's reference points are built on.
    SyncChildren();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    SyncWithParent();
    // No PlaceAt is needed on a change: the anchor reference does not depend on sizeDelta_, so the
    // pivot stays put.
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    SyncChildren();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Moves the lower-left edge while the upper-right one stays. With size 100, pivot 0.5 and
    // anchored 0, going from -50 to -30 is a change of 20: size 80, anchored 10, and offsetMax is
    // still 50. Both results are computed before either setter runs, because they depend on the
    // old values.
    glm::vec2 change = v - offsetMin();
    glm::vec2 size = sizeDelta_ - change;
    glm::vec2 anchored = anchoredPosition() + change * (glm::vec2(1) - pivot_);
    SetSizeDelta(size);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    // The mirror case: the size grows by the change and the pivot follows by its own fraction of
    // it, which leaves offsetMin as it was.
    glm::vec2 change = v - offsetMax();
    glm::vec2 size = sizeDelta_ + change;
    glm::vec2 anchored = anchoredPosition() + change * pivot_;
    SetSizeDelta(size);
    SetAnchoredPosition(anchored);
}

RectTransform* RectTransform::Place(Node* node, glm::vec2 anchor, glm::vec2 anchoredPosition,
                                    glm::vec2 size, glm::vec2 pivot) {
    auto* rt = node->GetComponent<RectTransform>();
    if (!rt) rt = node->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

void RectTransform::Stretch(glm::vec2 offsetMinValue, glm::vec2 offsetMaxValue) {
    // Anchors come first because the offsets are measured from them. Offsets of 10 and -10 end
    // with a sizeDelta of -20, so a parent 200 wide gives a width of 180.
    SetAnchors({0, 0}, {1, 1});
    SetOffsetMin(offsetMinValue);
    SetOffsetMax(offsetMaxValue);
}

Rect RectTransform::rect() const {
    Rect parent = ParentRect();
    glm::vec2 size = parent.size * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_ * size, size};
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    int i = static_cast<int>(axis);
    glm::vec2 delta = sizeDelta_;
    // Solves the size formula in rect() for sizeDelta: a width of 150 in a parent 200 wide with
    // anchors 0 and 1 needs -50.
    delta[i] = size - ParentRect().size[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    glm::vec2 lo = r.min, hi = r.max();
    return {glm::vec3(lo.x, lo.y, 0), glm::vec3(lo.x, hi.y, 0), glm::vec3(hi.x, hi.y, 0),
            glm::vec3(hi.x, lo.y, 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    SyncChain();
    auto corners = GetLocalCorners();
    const glm::mat4& m = transform().localToWorldMatrix();
    for (auto& c : corners) c = glm::vec3(m * glm::vec4(c, 1));
    return corners;
}

Rect RectTransform::worldRect() const {
    auto corners = GetWorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    // Rotation or a negative scale can make any corner the lowest or highest, so all of them are
    // compared.
    for (auto& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return Rect::FromMinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& local) const {
    SyncChain();
    // The UI lives in the z = 0 plane of its canvas, so only the 2D part of the matrix counts.
    const glm::mat4& m = transform().localToWorldMatrix();
    // Solves screenPoint = origin + ax * x + ay * y for x and y by Cramer's rule. At scale 2 the
    // determinant is 4, and a point 10 pixels right of the origin gives x = 10 * 2 / 4 = 5.
    glm::vec2 ax(m[0]), ay(m[1]), origin(m[3]);
    float det = ax.x * ay.y - ay.x * ax.y;
    // Written as a negated test so that a NaN determinant fails too; `local` is then left
    // untouched.
    if (!(std::abs(det) > 1e-12f)) return false;
    glm::vec2 d = screenPoint - origin;
    local = {(d.x * ay.y - ay.x * d.y) / det, (ax.x * d.y - d.x * ax.y) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 local) const {
    SyncChain();
    return glm::vec2(transform().localToWorldMatrix() * glm::vec4(local, 0, 1));
}

}  // namespace engine
