#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RichText.h"

namespace engine {

class TextMetrics;

/// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
/// Truncate drops the lines that do not fit the rectangle's height.
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLayoutSettings {
    glm::vec2 size{0};  ///< the rectangle, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;  ///< multiplies each line's height
    float baseSize = 14;    ///< height of an empty line
};

/// A character placed by the layout. `origin` is the left end of its baseline, measured from
/// the rectangle's upper-left corner (x to the right, y up, so lines lie at negative y).
struct PlacedChar {
    std::size_t index = 0;  ///< into the styled characters laid out
    glm::vec2 origin{0};
    float advance = 0;
};

struct TextLine {
    std::size_t first = 0;  ///< into TextLayout::chars
    std::size_t count = 0;
    float width = 0;  ///< without trailing spaces
    float top = 0;    ///< y of the line's upper edge
    float height = 0;
};

/// Breaks styled characters into lines and places them. Lines break at '\n', and when
/// wrapping, after spaces, around CJK characters (never before closing punctuation such as
/// "！" or "，", nor after an opening bracket), and inside a word too long for a line.
class TextLayout {
public:
    static TextLayout Build(const std::vector<StyledChar>& chars,
                            const TextLayoutSettings& settings, TextMetrics& metrics);

    /// Characters of the kept lines, line by line; line breaks themselves are not included.
    std::vector<PlacedChar> chars;
    std::vector<TextLine> lines;
    float width = 0;   ///< the widest line
    float height = 0;  ///< all kept lines
    bool truncated = false;
};

/// A character after which, or before which, lines may break as in CJK text.
bool IsCjkBreakable(char32_t codePoint);

}  // namespace engine
