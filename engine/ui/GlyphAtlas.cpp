/*
 * Packs glyph bitmaps onto horizontal shelves in square, power-of-two textures. Add tries the last
 * page, doubling it through Grow until Place finds room or the page reaches maxSize_, and then
 * opens another page. Slots stay correct across growth because pixels keep their coordinates,
 * while a texture pointer held from before goes stale; generation_ counts those replacements.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours into a glyph

// Doubling stops at 16384: 300 gives 512, and anything above 16384 still gives 16384.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n && p < (1 << 14)) p <<= 1;
    return p;
}

std::shared_ptr<Texture2D> NewPage(int size, int index) {
    auto t = std::make_shared<Texture2D>(size, size, "glyphs" + std::to_string(index));
    // White everywhere, so the quad's colour alone decides the glyph's colour; coverage goes
    // to alpha.
    auto& px = t->pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    t->filter = TextureFilter::Linear;
    return t;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : initialSize_(PowerOfTwoAtLeast(std::max(initialSize, 16))),
      maxSize_(std::max(initialSize_, PowerOfTwoAtLeast(maxSize))) {}

const std::shared_ptr<Texture2D>& GlyphAtlas::texture(int page) const {
    static const std::shared_ptr<Texture2D> none;
    if (page < 0 || page >= pageCount()) return none;
    return pages_[static_cast<std::size_t>(page)].texture;
}

// Reserves space without touching pixels. A failed call changes nothing on the page, so Add can
// grow it and try again.
std::optional<GlyphAtlas::Slot> GlyphAtlas::Place(Page& page, int pageIndex, int w, int h) {
    const int size = page.texture->width();
    const int pw = w + kPadding, ph = h + kPadding;
    // The lowest shelf that fits, wasting little height.
    Shelf* best = nullptr;
    // A glyph 20 pixels high needs 21 rows with padding and accepts shelves 21 to 33 high; taller
    // shelves are left for taller glyphs.
    for (auto& shelf : page.shelves)
        if (shelf.height >= ph && shelf.height <= ph + ph / 2 + 2 && shelf.x + pw <= size)
            if (!best || shelf.height < best->height) best = &shelf;
    if (!best) {
        if (page.nextY + ph > size || pw > size) return std::nullopt;
        page.shelves.push_back({page.nextY, ph, 0});
        page.nextY += ph;
        best = &page.shelves.back();
    }
    Slot slot{pageIndex, best->x, best->y, w, h};
    best->x += pw;
    return slot;
}

// `page` must be an element of pages_, since its index is worked out from its address.
void GlyphAtlas::Grow(Page& page) {
    const auto& old = page.texture;
    const int size = old->width() * 2;
    auto bigger = NewPage(size, static_cast<int>(&page - pages_.data()));
    // Copied row by row because the row length doubles; each pixel keeps its x and y, so shelves
    // and slots handed out earlier still hold.
    for (int y = 0; y < old->height(); ++y)
        std::memcpy(&bigger->pixels()[static_cast<std::size_t>(y) * size * 4],
                    &old->pixels()[static_cast<std::size_t>(y) * old->width() * 4],
                    static_cast<std::size_t>(old->width()) * 4);
    page.texture = std::move(bigger);
    ++generation_;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Add(int w, int h, const std::uint8_t* coverage,
                                                int pitch) {
    // The slot names page 0 even when no page exists yet; its zero size is what marks it as empty.
    if (w <= 0 || h <= 0) return Slot{0, 0, 0, 0, 0};
    if (w + kPadding > maxSize_ || h + kPadding > maxSize_) {
        Log::WarningOnce("glyph-too-large", "GlyphAtlas: a glyph of ", w, "x", h,
                         " pixels does not fit a page; it is not drawn");
        return std::nullopt;
    }
    std::optional<Slot> slot;
    if (!pages_.empty()) {
        Page& last = pages_.back();
        int index = pageCount() - 1;
        slot = Place(last, index, w, h);
        while (!slot && last.texture->width() < maxSize_) {
            Grow(last);
            slot = Place(last, index, w, h);
        }
    }
    // Earlier pages are not searched again, so space left on them stays unused.
    if (!slot) {
        pages_.push_back({NewPage(initialSize_, pageCount()), {}, 0});
        slot = Place(pages_.back(), pageCount() - 1, w, h);
        while (!slot && pages_.back().texture->width() < maxSize_) {
            Grow(pages_.back());
            slot = Place(pages_.back(), pageCount() - 1, w, h);
        }
        if (!slot) return std::nullopt;
    }
    Texture2D& t = *texture(slot->page);
    auto& px = t.pixels();
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            std::size_t at =
                (static_cast<std::size_t>(slot->y + row) * t.width() + slot->x + col) * 4;
            // Only alpha is written, as NewPage already made the colour white; null coverage
            // reserves a transparent slot.
            px[at + 3] = coverage ? coverage[row * pitch + col] : 0;
        }
    t.MarkDirty();
    return slot;
}

}  // namespace engine
