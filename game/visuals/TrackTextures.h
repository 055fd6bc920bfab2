#pragma once

#include <memory>

namespace engine {
class Texture2D;
}

namespace game {

/// Small textures the world's materials read, made by code once per process and shared:
/// repeating, mipmapped. Masks are black and white in every channel (the track shader blends
/// "_ColorA" at black into "_ColorB" at white); normal maps keep the surface's slope in red and
/// green around mid-grey.
class TrackTextures {
public:
    /// Bands along V: white for the first half of each unit of V, black for the second.
    static const std::shared_ptr<engine::Texture2D>& Bands();
    /// A ramp over U, black at 0 to white at 1 (a gradient across a piece).
    static const std::shared_ptr<engine::Texture2D>& Ramp();
    /// White round dots on black, one a unit.
    static const std::shared_ptr<engine::Texture2D>& Dots();
    /// A checker of two squares a side.
    static const std::shared_ptr<engine::Texture2D>& Checker();
    /// Asphalt grain around mid-grey, for the detail texture.
    static const std::shared_ptr<engine::Texture2D>& Grain();
    /// Bumps of the grain as a normal map.
    static const std::shared_ptr<engine::Texture2D>& GrainNormals();
    /// A steel deck's tread plate as a normal map.
    static const std::shared_ptr<engine::Texture2D>& TreadNormals();
    /// A flat normal map (no slope), for the normal input a material does not use.
    static const std::shared_ptr<engine::Texture2D>& FlatNormals();
    /// Ripples: slopes in red and green, a foam grain in blue.
    static const std::shared_ptr<engine::Texture2D>& Ripples();

    /// The value at (x, y) of the smooth tileable noise the grain and ripples are made from
    /// (0..1; period `period` texels).
    static float Noise(int x, int y, int period, unsigned seed);
};

}  // namespace game
