#include "game/ui/SimpleSlider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SimpleSliderPointer.h"

namespace game {

void SimpleSlider::Awake() {
    EnsureInitialized();
}

void SimpleSlider::EnsureInitialized() {
    // Later changes to the track's size or to direction do not update slideDistance, because the
    // measuring below runs once.
    if (initialized_) return;
    initialized_ = true;
    if (sliderRect) {
        glm::vec2 size = sliderRect->rect().size;
        slideDistance = 0.5f * (direction == Direction::Horizontal ? size.x : size.y);
    }
    if (pointer) {
        // The callback holds a Ref instead of a bare this, so a handle that outlives its slider
        // does nothing.
        engine::Ref<SimpleSlider> self(this);
        pointer->OnDragging = [self](engine::PointerEventData& e) {
            if (self) self->OnDrag(e);
        };
    }
}

void SimpleSlider::SetNormalizedValue(float value) {
    normalizedValue = value;
    EnsureInitialized();
    // With slideDistance 100, a value of 0 lands at -100, 0.75 at 50 and 1 at 100.
    PlaceHandle(slideDistance * 2 * std::clamp(value, 0.0f, 1.0f) - slideDistance);
    if (OnValueChanged) OnValueChanged(normalizedValue);
}

float SimpleSlider::ValueAt(float coordinate, float d) {
    // A track without length would divide by zero. With d = 100, a coordinate of 50 gives 150 /
    // 200 = 0.75.
    if (d == 0) return 0;
    return std::clamp((d + coordinate) / (2 * d), 0.0f, 1.0f);
}

void SimpleSlider::OnDrag(engine::PointerEventData& event) {
    EnsureInitialized();
    if (!sliderRect) return;
    glm::vec2 local;
    if (!sliderRect->ScreenPointToLocalPoint(event.position, local)) return;
    float coordinate = direction == Direction::Horizontal ? local.x : local.y;
    float d = slideDistance;
    // std::clamp needs its lower bound not above the upper one, and slideDistance is public, hence
    // the absolute values.
    PlaceHandle(std::clamp(coordinate, -std::abs(d), std::abs(d)));
    normalizedValue = ValueAt(coordinate, d);
    if (OnValueChanged) OnValueChanged(normalizedValue);
}

void SimpleSlider::OnDragBase(engine::PointerEventData* event) {
    if (!event) {
        engine::Log::Error("SimpleSlider: OnDragBase needs a pointer event");
        return;
    }
    OnDrag(*event);
}

void SimpleSlider::OnPointerDown(engine::PointerEventData& event) {
    OnDrag(event);
}

void SimpleSlider::OnInitializePotentialDrag(engine::PointerEventData& event) {
    event.useDragThreshold = false;
}

void SimpleSlider::PlaceHandle(float along) {
    if (!pointerRect) return;
    pointerRect->SetAnchoredPosition(direction == Direction::Horizontal ? glm::vec2(along, 0)
                                                                        : glm::vec2(0, along));
}

void SimpleSlider::DeclareRefs(engine::RefList& refs) {
    refs(sliderRect, pointerRect, pointer);
}

void SimpleSlider::OnCloned() {
    // The copy measures and hooks its own handle.
    initialized_ = false;
}

}  // namespace game
