#pragma once

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

/// A value between minValue and maxValue set by pressing or dragging along a track. The fill
/// rectangle's anchors (or, when it holds a filled Image, its fill amount) and the handle's
/// anchors follow the value; the track is the handle's parent, else the fill's parent.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    /// Raised with the new value whenever it changes.
    Event<float> onValueChanged;

    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    /// Moves the fill and the handle to the value; call after changing the fields above.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnEnable() override;
    void DeclareRefs(RefList& refs) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(glm::vec2 screenPoint);
    RectTransform* Track() const;
    int axis() const;
    bool reversed() const;

    float value_ = 0;
    glm::vec2 grabOffset_{0};  // where on the handle it was grabbed, handle units from centre
};

}  // namespace engine
