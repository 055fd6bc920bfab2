#pragma once

namespace engine {

/// The measurements text layout needs from a font. All lengths are in the units of `size`
/// (canvas units for a Text).
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    /// How far the pen moves after `codePoint`.
    virtual float Advance(char32_t codePoint, float size, bool bold) = 0;
    /// Height of the tallest glyphs above the baseline.
    virtual float Ascent(float size) = 0;
    /// Depth of the lowest glyphs below the baseline, as a positive length.
    virtual float Descent(float size) = 0;
};

}  // namespace engine
