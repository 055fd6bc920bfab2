#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Texture2D;

/// Packs glyph bitmaps into textures in rows (white, coverage in alpha). A page that is full
/// grows to twice its size up to the largest size; then a new page starts. Growing replaces
/// the page's texture with a bigger copy, so draws look the texture up afresh each frame.
class GlyphAtlas {
public:
    struct Slot {
        int page = 0;
        int x = 0, y = 0;  ///< top-left pixel, rows from the top
        int width = 0, height = 0;
    };

    /// Sizes in pixels; both are rounded up to powers of two.
    explicit GlyphAtlas(int initialSize = 256, int maxSize = 2048);

    /// Copies an 8-bit coverage bitmap (`pitch` bytes a row, top row first) into the atlas.
    /// Empty bitmaps get an empty slot; a bitmap larger than a whole page gets none.
    std::optional<Slot> Add(int width, int height, const std::uint8_t* coverage, int pitch);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::shared_ptr<Texture2D>& texture(int page) const;
    /// Rises whenever a page's texture is replaced by a bigger one.
    std::uint64_t generation() const { return generation_; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<Texture2D> texture;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    std::optional<Slot> Place(Page& page, int pageIndex, int width, int height);
    void Grow(Page& page);

    int initialSize_;
    int maxSize_;
    std::vector<Page> pages_;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
