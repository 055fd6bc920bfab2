#pragma once

#include "engine/input/Input.h"

namespace game {

/// The engine's touches as game code reads them, with the question whether a finger is over
/// the UI (so a press on a button does not also turn the camera).
class TouchUtility {
public:
    /// Number of touches this frame.
    static int TouchCount();
    /// Touch `index` (0..TouchCount-1): finger id, phase and screen position in pixels.
    static engine::Touch GetTouch(int index);
    /// True when the UI event system last saw this finger over a UI element; false without
    /// an engine.
    static bool TouchedUI(int fingerId);
};

}  // namespace game
