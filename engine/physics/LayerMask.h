#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

/// A set of layers, bit n standing for layer n (see Layers). Converts to and from its bits so
/// masks combine with the usual operators.
struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}
    constexpr operator std::uint32_t() const { return value; }

    /// The mask of the named layers; unknown names are skipped (and logged once each).
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    /// Layer 0..31 in the mask; false for anything out of range.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value >> layer) & 1u;
    }
};

inline constexpr LayerMask kAllLayers{0xFFFFFFFFu};
/// Every layer but "Ignore Raycast" (layer 2).
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

}  // namespace engine
