#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Clips what the node's descendants draw to the node's rectangle (its screen bounds), through
/// the sprite batch's clip rectangle; touches outside it miss them too. Masks nest by
/// intersection. The node's own graphic is not clipped.
class RectMask : public Component {
public:
    /// Extra room around the rectangle, canvas units (negative shrinks).
    float padding = 0;
};

}  // namespace engine
