#pragma once

#include <memory>

#include "engine/ui/Sprite.h"

namespace vehicle {

/// The driving controls' sprites, drawn by code once and kept for the whole process. Shapes
/// are white with grey shading so an Image's colour tints them; the dial carries its own red
/// zone.
class ControlSprites {
public:
    /// A steering wheel: rim, three spokes and a hub, upright.
    static std::shared_ptr<engine::Sprite> SteeringWheel();
    /// A ribbed pedal, taller than wide.
    static std::shared_ptr<engine::Sprite> Pedal();
    /// A ring, for the joystick's base.
    static std::shared_ptr<engine::Sprite> Ring();
    /// A ring band, as a filled image for the rev counter's bar.
    static std::shared_ptr<engine::Sprite> Band();
    /// The rev counter's scale: 240° of ticks with a red zone at the top end, open below.
    static std::shared_ptr<engine::Sprite> Dial();
    /// A needle pointing up, its pivot a tenth of the way up from the bottom.
    static std::shared_ptr<engine::Sprite> Needle();
    /// Icons for the buttons.
    static std::shared_ptr<engine::Sprite> CameraIcon();
    static std::shared_ptr<engine::Sprite> HeadlightIcon();
    static std::shared_ptr<engine::Sprite> HandbrakeIcon();
};

}  // namespace vehicle
