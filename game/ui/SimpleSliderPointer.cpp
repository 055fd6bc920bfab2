/*
 * Passes the handle's drag events to one callback, dropping them while none is set, and turns off
 * the drag threshold.
 */
#include "game/ui/SimpleSliderPointer.h"

#include "engine/ui/PointerEventData.h"

namespace game {

void SimpleSliderPointer::OnInitializePotentialDrag(engine::PointerEventData& event) {
    event.useDragThreshold = false;
}

void SimpleSliderPointer::OnDrag(engine::PointerEventData& event) {
    if (OnDragging) OnDragging(event);
}

}  // namespace game
