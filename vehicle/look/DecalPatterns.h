#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {
class Texture2D;
}

namespace vehicle {

/// The decal patterns, drawn by code in the paint's wrap space (see DecalMapping): u along the
/// car, v round it with the roof's centre line at 0.5.
class DecalPatterns {
public:
    static constexpr int kCount = 9;
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;

    /// How much of the point `uv` pattern `index` covers: 0 or 1, sharp edged (the texture
    /// smooths its edges).
    static bool Covers(int index, glm::vec2 uv);
    /// A new kWidth x kHeight mask of pattern `index`: white, its alpha the coverage with
    /// anti-aliased edges; mipmapped. Null for an index out of range.
    static std::shared_ptr<engine::Texture2D> Make(int index);
    /// A small fully transparent mask: paint everywhere.
    static std::shared_ptr<engine::Texture2D> MakeEmpty();
};

}  // namespace vehicle
