#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

/// Scrolls a content rectangle inside a viewport by dragging, with inertia after release and
/// elastic or hard bounds. The content is a child of the viewport (its anchored position is
/// what moves); put a RectMask on the viewport to clip it. Time is real time, so lists scroll
/// on while the game is paused.
class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType {
        Unrestricted,  ///< the content may go anywhere
        Elastic,       ///< it may be pulled past the bounds and springs back
        Clamped,       ///< it stops at the bounds
    };

    Ref<RectTransform> content;
    /// Null: this node's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds the spring back into bounds roughly takes.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the speed kept after one second of coasting.
    float decelerationRate = 0.135f;
    /// Raised with normalizedPosition() when the content moved.
    Event<glm::vec2> onValueChanged;

    /// Content units per second.
    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0); }
    bool dragging() const { return dragging_; }

    /// 0..1 on each axis: 0 shows the content's left / bottom end, 1 its right / top end; 0
    /// when the content does not overhang the viewport on that axis.
    glm::vec2 normalizedPosition();
    void SetNormalizedPosition(glm::vec2 position);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

    void OnEnable() override;
    void LateUpdate() override;
    void DeclareRefs(RefList& refs) override;

private:
    RectTransform* View() const;
    /// Bounds of the viewport and of the content, in viewport units.
    void Bounds(Rect& view, Rect& contentBounds) const;
    /// How far the content must move to sit inside the bounds after moving by `delta`.
    glm::vec2 OffsetToBounds(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 anchored);
    void SetNormalizedAxis(int axis, float value);

    glm::vec2 velocity_{0};
    bool dragging_ = false;
    glm::vec2 pointerStart_{0};
    glm::vec2 contentStart_{0};
    glm::vec2 previousPosition_{0};
    bool hasPrevious_ = false;
};

}  // namespace engine
