#pragma once

#include <string>
#include <string_view>

#include "engine/physics/LayerMask.h"

namespace engine {

/// The 32 layer names of the game, shared by every world. Layers 0 "Default",
/// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are built in and keep their
/// names; the others are free for the game to name.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;

    /// The layer with this name, -1 when no layer has it (the empty name never matches).
    static int NameToLayer(std::string_view name);
    /// The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// Names a layer 6..31 (an empty name clears it); refused and logged for built-in layers
    /// and out-of-range indices.
    static bool SetLayerName(int layer, std::string name);
};

}  // namespace engine
