#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class RectTransform;
}

namespace game {

class SimpleSliderPointer;

/// A one-axis slider reporting a value from 0 to 1. The handle (`pointerRect`) moves along the
/// track (`sliderRect`) between -slideDistance and +slideDistance in the track's local
/// coordinates (origin at the track's centre). Dragging the handle, or pressing or dragging on
/// the track itself, moves it.
class SimpleSlider : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IDragHandler {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    /// Called with the value after every set and every drag; one callback only.
    std::function<void(float)> OnValueChanged;
    /// The track.
    engine::Ref<engine::RectTransform> sliderRect;
    /// The handle; a child of the track, anchored at its centre.
    engine::Ref<engine::RectTransform> pointerRect;
    engine::Ref<SimpleSliderPointer> pointer;
    Direction direction = Direction::Horizontal;
    /// Half the track's length along the axis, in track units; taken once at initialization.
    float slideDistance = 0;
    /// The value as last set or dragged; a set keeps it unclamped.
    float normalizedValue = 0;

    float NormalizedValue() const { return normalizedValue; }
    /// Stores `value` as given, places the handle at the clamped value and reports the stored
    /// value.
    void SetNormalizedValue(float value);
    /// Once: measures slideDistance and takes the handle's drags.
    void EnsureInitialized();
    bool initialized() const { return initialized_; }
    /// Moves the handle under the event's screen position and reports the value there.
    void OnDrag(engine::PointerEventData& event) override;
    /// Generic wiring: a pointer event goes to OnDrag; anything else is refused and logged.
    void OnDragBase(engine::PointerEventData* event);
    /// The value for a point `coordinate` track units from the track's centre along the axis.
    static float ValueAt(float coordinate, float slideDistance);

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnInitializePotentialDrag(engine::PointerEventData& event) override;
    void Awake() override;
    void DeclareRefs(engine::RefList& refs) override;
    void OnCloned() override;

private:
    void PlaceHandle(float along);
    bool initialized_ = false;
};

}  // namespace game
