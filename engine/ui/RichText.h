#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// One character of a text with the look its rich-text tags give it.
struct StyledChar {
    char32_t codePoint = 0;
    float size = 0;  ///< font size in canvas units
    bool bold = false;
    bool hasColor = false;  ///< a <color> tag sets `color`; otherwise the Text's colour applies
    glm::vec4 color{1};
};

/// Decodes a UTF-8 text into styled characters. With `richText` it understands
/// <color=#RRGGBB>, <color=#RRGGBBAA>, <color=NAME> (black, blue, cyan, green, grey, magenta,
/// orange, purple, red, white, yellow), <b> and <size=N> with their closing tags, nested. A tag
/// it does not know, a malformed one and a closing tag with nothing open are kept as text,
/// so a typo shows up on screen instead of eating words. Tags left open run to the end.
std::vector<StyledChar> ParseRichText(std::string_view utf8, float baseSize, bool richText);

/// A colour written as #RRGGBB, #RRGGBBAA or one of the names above.
std::optional<glm::vec4> ParseTagColor(std::string_view value);

}  // namespace engine
