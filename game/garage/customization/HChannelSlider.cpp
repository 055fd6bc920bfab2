#include "game/garage/customization/HChannelSlider.h"

#include <algorithm>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace game {

void HChannelSlider::Initalize() {
    if (areaRect) halfSize = areaRect->rect().size * 0.5f;
    if (pointerRect) pointerAnchorPosY = pointerRect->anchoredPosition().y;
}

void HChannelSlider::SetNormalizedValue(float x) {
    normalizedPositionX = x;
    const float w = halfSize.x;
    if (pointerRect)
        pointerRect->SetAnchoredPosition(
            {std::clamp(x, 0.0f, 1.0f) * 2 * w - w, pointerAnchorPosY});
    if (OnValueChanged) OnValueChanged();
}

void HChannelSlider::Evaluate(glm::vec2 screenPosition) {
    if (!areaRect) return;
    glm::vec2 local;
    if (!areaRect->ScreenPointToLocalPoint(screenPosition, local)) return;
    const float w = halfSize.x;
    const float x = std::clamp(local.x, -w, w);
    if (pointerRect) pointerRect->SetAnchoredPosition({x, pointerAnchorPosY});
    normalizedPositionX = w == 0 ? 0 : std::clamp((w + x) / (2 * w), 0.0f, 1.0f);
    if (OnValueChanged) OnValueChanged();
}

void HChannelSlider::OnPointerDown(engine::PointerEventData& event) {
    Evaluate(event.position);
}

void HChannelSlider::OnInitializePotentialDrag(engine::PointerEventData& event) {
    event.useDragThreshold = false;
}

void HChannelSlider::OnDrag(engine::PointerEventData& event) {
    Evaluate(event.position);
}

void HChannelSlider::DeclareRefs(engine::RefList& refs) {
    refs(areaRect, pointerRect);
}

}  // namespace game
