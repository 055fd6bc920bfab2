/*
 * Breaks styled characters into lines and places each on a baseline, with y up and the rectangle's
 * top-left corner as origin. Build measures the advances once, fills lines greedily with indices
 * into the input, then stacks them from the top until truncation stops it. Only then is the total
 * height known, so vertical alignment and the final character positions come in a last pass.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <string_view>

#include "engine/ui/TextMetrics.h"

namespace engine {
namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Punctuation that must not begin a line, and brackets that must not end one.
constexpr std::u32string_view kNoLineStart =
    U"!),.:;?]}%\u00BB\u2019\u201D\u2026\u3001\u3002"
    U"\u3009\u300B\u300D\u300F\u3011\u3015\uFF01\uFF09"
    U"\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D";
constexpr std::u32string_view kNoLineEnd =
    U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\uFF08\uFF3B\uFF5B";

bool NoLineStart(char32_t c) {
    return kNoLineStart.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
    return kNoLineEnd.find(c) != std::u32string_view::npos;
}

/// May a line break between `before` and `after`?
bool BreakBetween(char32_t before, char32_t after) {
    if (IsSpace(after)) return false;  // spaces hang at the end of the line they follow
    // The prohibitions come before the permissions: a CJK full stop counts as breakable, yet must
    // not begin a line.
    if (NoLineStart(after) || NoLineEnd(before)) return false;
    return IsSpace(before) || IsCjkBreakable(before) || IsCjkBreakable(after);
}

struct Line {
    std::vector<std::size_t> chars;  // indices into the styled characters
};

}  // namespace

bool IsCjkBreakable(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

TextLayout TextLayout::Build(const std::vector<StyledChar>& in, const TextLayoutSettings& s,
                             TextMetrics& metrics) {
    // Line breaks and carriage returns keep an advance of 0 and are never measured.
    std::vector<float> advance(in.size(), 0.f);
    for (std::size_t i = 0; i < in.size(); ++i)
        if (in[i].codePoint != U'\n' && in[i].codePoint != U'\r')
            advance[i] = metrics.Advance(in[i].codePoint, in[i].size, in[i].bold);

    // Counts trailing spaces, as wrapping needs once another character follows them; widthOf
    // leaves them out for alignment.
    auto fullWidth = [&](const std::vector<std::size_t>& line) {
        float w = 0;
        for (std::size_t k : line) w += advance[k];
        return w;
    };
    auto widthOf = [&](const std::vector<std::size_t>& line) {
        std::size_t end = line.size();
        while (end > 0 && IsSpace(in[line[end - 1]].codePoint)) --end;
        float w = 0;
        for (std::size_t k = 0; k < end; ++k) w += advance[line[k]];
        return w;
    };

    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    // The small slack keeps rounding errors from wrapping text that exactly fills the width.
    const float maxWidth = s.size.x + 0.001f;
    std::vector<Line> lines(1);
    std::size_t breakAt = 0;  // the current line may break before this position; 0 = nowhere
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i].codePoint;
        // Dropped, so "\r\n" makes a single line break.
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            lines.emplace_back();
            breakAt = 0;
            continue;
        }
        // A split can leave the moved part plus this character still too wide; the second
        // pass then cuts before this character.
        for (int pass = 0; pass < 2; ++pass) {
            // Fetched anew in each pass, because push_back below may move the lines and leave the
            // old reference dangling.
            auto& cur = lines.back().chars;
            // Spaces hang past the edge; a character after them brings them into the line.
            if (!wrap || cur.empty() || IsSpace(cp) || !(fullWidth(cur) + advance[i] > maxWidth))
                break;
            // With room for 4 characters of width 1, adding d to "ab c" finds no break before d
            // and uses breakAt = 3, which moves "c" down to be joined by d.
            std::size_t split = BreakBetween(in[cur.back()].codePoint, cp) ? cur.size() : breakAt;
            if (split == 0) {
                // No place to break: cut the word, but keep closing punctuation with the
                // character before it.
                split = cur.size();
                // With a single character in the line, taking it away would leave an empty line,
                // so the punctuation moves down alone.
                if (NoLineStart(cp) && cur.size() > 1) split = cur.size() - 1;
            }
            Line next;
            next.chars.assign(cur.begin() + static_cast<std::ptrdiff_t>(split), cur.end());
            cur.resize(split);
            lines.push_back(std::move(next));
            // The old position counted characters of the line just cut and means nothing in the
            // new one.
            breakAt = 0;
        }
        auto& line = lines.back().chars;
        // Noted before the character is added, so breakAt is the index it is about to take.
        if (!line.empty() && BreakBetween(in[line.back()].codePoint, cp)) breakAt = line.size();
        line.push_back(i);
    }

    TextLayout out;
    float y = 0;
    std::vector<std::pair<float, float>> ascentDescent;
    for (auto& line : lines) {
        float ascent = 0, descent = 0;
        // An empty line has no characters to measure and takes its height from the base size.
        if (line.chars.empty()) {
            ascent = metrics.Ascent(s.baseSize);
            descent = metrics.Descent(s.baseSize);
        }
        for (std::size_t k : line.chars) {
            ascent = std::max(ascent, metrics.Ascent(in[k].size));
            descent = std::max(descent, metrics.Descent(in[k].size));
        }
        float h = (ascent + descent) * s.lineSpacing;
        // Stops at the first line that does not fit whole, which may be the very first. The kept
        // lines are thus a prefix of `lines`, and the last pass can use one index for both.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && y + h > s.size.y + 0.001f) {
            out.truncated = true;
            break;
        }
        TextLine tl;
        tl.top = -y;
        tl.height = h;
        tl.width = widthOf(line.chars);
        out.lines.push_back(tl);
        ascentDescent.emplace_back(ascent, descent);
        y += h;
    }
    out.height = y;

    // Relies on the anchors being declared in rows of three, from the top and from the left: 5
    // gives column 2 and row 1, the middle right.
    int column = static_cast<int>(s.alignment) % 3;
    int row = static_cast<int>(s.alignment) / 3;
    float blockTop = 0;
    // With a rectangle 100 high and text 40 high, the block starts at -30 here and at -60 for the
    // bottom row. Text taller than the rectangle gives a positive start, above the top edge.
    if (row == 1) blockTop = -(s.size.y - out.height) * 0.5f;
    if (row == 2) blockTop = -(s.size.y - out.height);

    for (std::size_t n = 0; n < out.lines.size(); ++n) {
        TextLine& tl = out.lines[n];
        tl.top += blockTop;
        float x = 0;
        if (column == 1) x = (s.size.x - tl.width) * 0.5f;
        if (column == 2) x = s.size.x - tl.width;
        // Uses the unscaled ascent, so extra line spacing opens up below the text of a line.
        float baseline = tl.top - ascentDescent[n].first;
        // Indexes the placed characters, not the input, which also holds line breaks and truncated
        // text.
        tl.first = out.chars.size();
        for (std::size_t k : lines[n].chars) {
            // Trailing spaces are placed too, although the line's width excludes them.
            out.chars.push_back({k, {x, baseline}, advance[k]});
            x += advance[k];
        }
        tl.count = out.chars.size() - tl.first;
        out.width = std::max(out.width, tl.width);
    }
    return out;
}

}  // namespace engine
