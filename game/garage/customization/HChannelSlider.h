#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class RectTransform;
}

namespace game {

/// The colour picker's hue bar: a pointer that slides across `areaRect` (local coordinates,
/// origin at its centre); its position from the left edge is the hue as 0 to 1.
class HChannelSlider : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IInitializePotentialDragHandler,
                       public engine::IDragHandler {
public:
    engine::Ref<engine::RectTransform> areaRect;
    /// The handle, a child of the area anchored at its centre.
    engine::Ref<engine::RectTransform> pointerRect;
    /// Half the area's size, taken by Initalize.
    glm::vec2 halfSize{0};
    /// The handle's height, kept while it slides.
    float pointerAnchorPosY = 0;
    /// The hue as 0 to 1 (a set keeps it unclamped).
    float normalizedPositionX = 0;
    /// After every set and every touch.
    std::function<void()> OnValueChanged;

    float normalizedValue() const { return normalizedPositionX; }
    /// Stores `x` unchanged, puts the handle at the clamped place and notifies.
    void SetNormalizedValue(float x);
    void Initalize();
    /// The handle goes under the screen point (held to the area) and the hue follows.
    void Evaluate(glm::vec2 screenPosition);

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnInitializePotentialDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
