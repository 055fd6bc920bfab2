#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

/// Takes the pointer clicks of its UI element and does nothing with them: the click sound is
/// played by the screen that handles the button, through OneShotUIAudioHandler.
class ButtonClickSoundEffect : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& event) override;
};

}  // namespace game
