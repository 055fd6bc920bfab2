/*
 * Lays out a styled string and turns it into textured quads. Refresh compares a key of the layout
 * inputs with the last one and, when they differ, parses the text, searches for a best-fit size if
 * asked and rebuilds the characters and layout together. The accessors and PopulateMesh go through
 * Refresh first, while the preferred sizes build a separate layout on each call. PopulateMesh then
 * fetches glyphs, places them and adds outlines before fills.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool Invisible(char32_t c) {
    return c <= U' ' || c == 0x3000 || c == 0x7F;
}

// Takes the characters by value: the best-fit probe copies them, and the final scaling moves them
// in.
std::vector<StyledChar> Scaled(std::vector<StyledChar> chars, float factor) {
    for (auto& c : chars) c.size *= factor;
    return chars;
}

}  // namespace

Font& Text::activeFont() const {
    // The default font lives in a process-wide slot, so the reference outlasts this call.
    return font ? *font : *Font::Default();
}

std::shared_ptr<Texture2D> Text::mainTexture() const {
    auto& atlas = activeFont().atlas();
    return atlas.pageCount() > 0 ? atlas.texture(0) : Texture2D::White();
}

// Each setting that affects the layout must be copied here, or changing it leaves a stale layout.
// Colours and the outline are left out because PopulateMesh reads them directly.
Text::Key Text::CurrentKey() const {
    Key k;
    k.text = text;
    k.font = &activeFont();
    RectTransform* rt = rectTransform();
    k.size = rt ? rt->rect().size : glm::vec2(0);
    k.fontSize = fontSize;
    k.lineSpacing = lineSpacing;
    k.alignment = alignment;
    k.horizontal = horizontalOverflow;
    k.vertical = verticalOverflow;
    k.richText = richText;
    k.bestFit = bestFit;
    k.minSize = minSize;
    k.maxSize = maxSize;
    return k;
}

TextLayoutSettings Text::Settings(glm::vec2 size) const {
    TextLayoutSettings s;
    s.size = size;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.baseSize = fontSize;
    return s;
}

void Text::Refresh() {
    Key now = CurrentKey();
    if (laidOut_ && now == key_) return;
    // `now` is moved from here, so the code below reads the rectangle size from key_.
    key_ = std::move(now);
    laidOut_ = true;
    Font& f = activeFont();
    auto parsed = ParseRichText(text, fontSize, richText);
    appliedSize_ = fontSize;
    // A font size of zero would divide by zero in the scale factors.
    if (bestFit && fontSize > 0) {
        TextLayoutSettings probe = Settings(key_.size);
        // Truncation would drop the lines that do not fit, and their height would be missing from
        // the check.
        probe.verticalOverflow = VerticalWrapMode::Overflow;
        auto fits = [&](int size) {
            probe.baseSize = static_cast<float>(size);
            TextLayout l = TextLayout::Build(Scaled(parsed, size / fontSize), probe, f);
            return l.height <= key_.size.y + 0.001f &&
                   (horizontalOverflow == HorizontalWrapMode::Wrap ||
                    l.width <= key_.size.x + 0.001f);
        };
        // Binary search for the largest size that fits: from 10 to 40 it tries 25, then continues
        // in 26..40 or 10..24. `best` starts at the minimum, which is used even when nothing fits.
        // The search relies on smaller sizes fitting whenever a larger one does.
        int lo = std::max(1, minSize), hi = std::max(lo, maxSize), best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        appliedSize_ = static_cast<float>(best);
        // Sizes set by tags scale along: from fontSize 14 to a best fit of 28, a character of size
        // 10 becomes 20.
        parsed = Scaled(std::move(parsed), appliedSize_ / fontSize);
    }
    chars_ = std::move(parsed);
    TextLayoutSettings s = Settings(key_.size);
    s.baseSize = appliedSize_;
    layout_ = TextLayout::Build(chars_, s, f);
}

const TextLayout& Text::layout() {
    Refresh();
    return layout_;
}

const std::vector<StyledChar>& Text::styledChars() {
    Refresh();
    return chars_;
}

float Text::appliedFontSize() {
    Refresh();
    return appliedSize_;
}

// Measures at fontSize, not at the size best fit would choose. Wrapping is off, so the zero
// rectangle does not limit the width.
float Text::preferredWidth() {
    TextLayoutSettings s = Settings({0, 0});
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return TextLayout::Build(ParseRichText(text, fontSize, richText), s, activeFont()).width;
}

// Keeps the horizontal mode, so wrapping applies at the current rectangle's width, or at 0 without
// a rectangle.
float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    TextLayoutSettings s = Settings({rt ? rt->rect().size.x : 0.f, 0});
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return TextLayout::Build(ParseRichText(text, fontSize, richText), s, activeFont()).height;
}

void Text::PopulateMesh(UiMesh& mesh, const UiDrawContext& context) {
    Refresh();
    RectTransform* rt = rectTransform();
    Font& f = activeFont();
    if (!rt || !f.valid() || layout_.chars.empty()) return;
    const Rect r = rt->rect();
    const glm::vec2 topLeft(r.min.x, r.max().y);
    const float pixelsPerUnit = context.canvasScale > 0 ? context.canvasScale : 1.f;

    struct Quad {
        const Font::Glyph* glyph;
        glm::vec2 lo, hi;
        glm::vec4 color;
    };
    // Every glyph is rasterised before any quad is made: adding one may grow an atlas page,
    // which changes the texture and the texture coordinates of glyphs already placed.
    std::vector<std::pair<const Font::Glyph*, const PlacedChar*>> glyphs;
    std::vector<float> sizes;
    for (const PlacedChar& pc : layout_.chars) {
        const StyledChar& c = chars_[pc.index];
        // The layout has already counted the advance of these characters, so skipping them leaves
        // their gap intact.
        if (Invisible(c.codePoint)) continue;
        // Glyphs are rasterised at screen resolution: size 14 at a canvas scale of 1.5 asks for 21
        // pixels.
        int px = std::max(1, static_cast<int>(std::lround(c.size * pixelsPerUnit)));
        const Font::Glyph* g = f.GetGlyph(c.codePoint, px, c.bold);
        if (!g || !g->drawable) continue;
        // These pointers are used after the loop, so they must stay valid through the remaining
        // GetGlyph calls.
        glyphs.emplace_back(g, &pc);
        // Canvas units per glyph pixel, 14 / 21 in the example above; this also undoes the
        // rounding of px.
        sizes.push_back(c.size / static_cast<float>(px));
    }
    std::vector<Quad> quads;
    quads.reserve(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto& [g, pc] = glyphs[i];
        const StyledChar& c = chars_[pc->index];
        float unitsPerPixel = sizes[i];
        // The origin lies on the baseline. A glyph with top 12 and slot height 15 therefore starts
        // 3 pixels below it.
        glm::vec2 lo(topLeft.x + pc->origin.x + g->left * unitsPerPixel,
                     topLeft.y + pc->origin.y + (g->top - g->slot.height) * unitsPerPixel);
        glm::vec2 hi = lo + glm::vec2(g->slot.width, g->slot.height) * unitsPerPixel;
        // A colour from a tag replaces the label's colour but is still multiplied by its alpha, so
        // fading the label fades tagged text too.
        glm::vec4 col = c.hasColor ? glm::vec4(glm::vec3(c.color), c.color.a * color.a) : color;
        quads.push_back({g, lo, hi, col});
    }

    auto add = [&](const Quad& q, glm::vec2 offset, glm::vec4 col) {
        const auto& tex = f.atlas().texture(q.glyph->slot.page);
        if (!tex) return;
        float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
        const auto& s = q.glyph->slot;
        // Atlas slots count rows from the top; texture coordinates from the bottom.
        mesh.AddRect(tex, q.lo + offset, q.hi + offset, {s.x / w, 1 - (s.y + s.height) / h},
                     {(s.x + s.width) / w, 1 - s.y / h}, col);
    };
    // The outline is eight shifted copies of each glyph. All of them are added before the first
    // fill, so that one letter's outline does not cover its neighbour.
    if (outlineWidth > 0 && outlineColor.a > 0) {
        const float d = outlineWidth;
        const glm::vec2 offsets[8] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0},
                                      {d, 0},   {-d, d}, {0, d},  {d, d}};
        for (const Quad& q : quads)
            for (glm::vec2 o : offsets)
                add(q, o, glm::vec4(glm::vec3(outlineColor), outlineColor.a * q.color.a));
    }
    for (const Quad& q : quads) add(q, {0, 0}, q.color);
}

}  // namespace engine
