#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };

/// Places a UI node inside its parent's rectangle by the anchor model: the anchors are
/// fractions (0..1) of the parent's rectangle, the pivot a fraction of this one. With equal
/// anchors the node keeps its size (sizeDelta) and sits at anchoredPosition from the anchor
/// point; with different anchors it stretches with the parent and sizeDelta is what it adds to
/// the anchored span. Lengths are in the node's local units (canvas units under a canvas whose
/// nodes are unscaled). The node's Transform keeps the scale and the z rotation and is what
/// the rectangle's world corners go through; under a Canvas, world units are screen pixels.
///
/// The anchored position is read from the node's local position, so tweening or setting the
/// Transform moves it too. When the parent's rectangle changes, the node follows at the next
/// sync (every setter here, and every canvas layout, syncs).
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    /// The pivot's offset from the anchor reference point, in parent units.
    glm::vec2 anchoredPosition() const;

    /// Each setter keeps the anchored position and lays out the children again.
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 p);
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }

    /// Lower-left corner's offset from the lower-left anchor.
    glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    /// Upper-right corner's offset from the upper-right anchor.
    glm::vec2 offsetMax() const {
        return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_);
    }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    /// The node's rect transform (added when missing), pinned at one anchor point: its pivot
    /// `anchoredPosition` from the anchor, `size` big.
    static RectTransform* Place(Node* node, glm::vec2 anchor, glm::vec2 anchoredPosition,
                                glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f));
    /// Fills the parent: anchors (0, 0) and (1, 1), edges at the given offsets.
    void Stretch(glm::vec2 offsetMinValue = glm::vec2(0), glm::vec2 offsetMaxValue = glm::vec2(0));

    /// The rectangle in local units, with the pivot at the origin.
    Rect rect() const;
    /// Sets the size along one axis by changing sizeDelta, whatever the anchors are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    /// Corners in local units: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    /// The same corners through the node's world transform (screen pixels under a canvas).
    std::array<glm::vec3, 4> GetWorldCorners() const;
    /// The axis-aligned bounds of the world corners.
    Rect worldRect() const;
    /// The point of the rectangle's plane under `screenPoint`, in local units; false when the
    /// node is scaled to nothing.
    bool ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    glm::vec2 LocalToScreenPoint(glm::vec2 local) const;

    /// The parent's RectTransform, when it has one.
    RectTransform* parentRectTransform() const;
    /// Follows a change of the parent's rectangle, keeping the anchored position.
    void SyncWithParent();
    /// SyncWithParent down the whole subtree below this node.
    void SyncChildren();

    void Awake() override;
    void OnEnable() override;

private:
    /// Syncs this node and its RectTransform ancestors, top first, so that geometry read
    /// between layouts (after an instantiation or a reparenting) is where it will be drawn.
    void SyncChain() const;
    Rect ParentRect() const;
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    void PlaceAt(glm::vec2 anchoredPosition);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.f};
    // The parent rectangle the local position was last placed against; a new node counts as
    // placed against nothing, so its local position becomes its anchored position.
    mutable Rect placedIn_;
};

}  // namespace engine
