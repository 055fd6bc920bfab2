#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

/// The draggable handle of a SimpleSlider: it only passes its drags on.
class SimpleSliderPointer : public engine::Component,
                            public engine::IInitializePotentialDragHandler,
                            public engine::IDragHandler {
public:
    /// Set by the slider that owns this handle; called with every drag event of the handle.
    std::function<void(engine::PointerEventData&)> OnDragging;

    /// Drags start on the first movement, as a slider handle should.
    void OnInitializePotentialDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
};

}  // namespace game
