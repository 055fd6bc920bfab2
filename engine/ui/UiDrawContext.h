#pragma once

#include "engine/ui/Rect.h"

namespace engine {

/// What a canvas hands down its tree while it draws or raycasts: the alpha groups and the
/// masks in force at a node.
struct UiDrawContext {
    float alpha = 1;             ///< product of the alpha groups above
    bool blocksRaycasts = true;  ///< every alpha group above lets raycasts hit
    bool interactable = true;    ///< every alpha group above is interactable
    bool clipped = false;
    Rect clip;              ///< screen pixels; meaningful when clipped
    float canvasScale = 1;  ///< screen pixels per canvas unit
};

}  // namespace engine
