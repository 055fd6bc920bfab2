/*
 * Implements the click callback with an empty body, so a click changes nothing here.
 */
#include "game/audio/ButtonClickSoundEffect.h"

namespace game {

void ButtonClickSoundEffect::OnPointerClick(engine::PointerEventData&) {}

}  // namespace game
