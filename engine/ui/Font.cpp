/*
 * Loads a face through FreeType and serves its metrics and rendered glyphs, caching both. Load
 * returns a Font even on failure; it then has no face, valid is false, metrics fall back to fixed
 * shares and GetGlyph gives null. Code points are first turned into glyph indices, and advances
 * and glyphs are cached by index, so characters sharing a glyph share its entries. Advance and
 * GetGlyph use the same FT_Face at different sizes, so each sets its size before loading.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "engine/core/Log.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Metrics are read at this pixel size and scaled; large enough that rounding does not show.
constexpr int kMetricsPixels = 64;
// Bold thickens outlines by this share of the em, as FreeType's own emboldening does.
constexpr float kBoldStrength = 1.f / 24.f;

std::string& SettingPath() {
    static std::string path;
    return path;
}

std::shared_ptr<Font>& DefaultFont() {
    static std::shared_ptr<Font> font;
    return font;
}

std::uint64_t GlyphKey(unsigned index, int pixels, bool bold) {
    // Bold is bit 0, the pixel size starts at bit 1 and the index at bit 20, so sizes must stay
    // below 524288 to keep keys distinct. Index 5 at 32 pixels in bold gives 5242880 + 64 + 1 =
    // 5242945.
    return (static_cast<std::uint64_t>(index) << 20) | (static_cast<std::uint64_t>(pixels) << 1) |
           (bold ? 1u : 0u);
}

}  // namespace

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int setPixels = 0;
    float ascent = 0.8f, descent = 0.2f;  // shares of the em
    std::unordered_map<char32_t, unsigned> indices;
    std::unordered_map<std::uint64_t, float> advances;  // share of the em, by index and bold
    std::unordered_map<std::uint64_t, Glyph> glyphs;

    ~Face() {
        // The face goes first, because closing the library also destroys the faces it still owns.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool SetPixels(int px) {
        if (setPixels == px) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        // Recorded only on success, so a refused size is tried again on the next call.
        setPixels = px;
        return true;
    }
};

Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    auto font = std::make_shared<Font>();
    font->path_ = path;
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        face->library = nullptr;
        Log::WarningOnce("font-freetype", "Font: FreeType did not start; texts are not drawn");
        return font;
    }
    if (FT_New_Face(face->library, path.c_str(), faceIndex, &face->face) != 0) {
        face->face = nullptr;
        Log::WarningOnce("font-load:" + path, "Font: cannot load '", path,
                         "'; texts using it are not drawn");
        return font;
    }
    if (face->face->units_per_EM > 0) {
        float em = static_cast<float>(face->face->units_per_EM);
        face->ascent = static_cast<float>(face->face->ascender) / em;
        // FreeType gives the descender as negative below the baseline, and Descent returns a
        // positive length: -200 of 1000 units becomes 0.2.
        face->descent = -static_cast<float>(face->face->descender) / em;
    }
    // Attached only once fully loaded; on the early returns the half-made Face is freed with the
    // local pointer.
    font->face_ = std::move(face);
    return font;
}

void Font::SetDefaultPath(std::string path) {
    SettingPath() = std::move(path);
    // The next call to Default loads the new path. Anyone still holding the old font keeps it
    // alive.
    DefaultFont().reset();
}

std::string Font::DefaultPath() {
    if (!SettingPath().empty()) return SettingPath();
    // A path set in code wins over the environment variable, and an empty variable counts as
    // unset.
    if (const char* env = std::getenv("KORVANE_FONT"); env && *env) return env;
    return kDebianFont;
}

std::shared_ptr<Font> Font::Default() {
    auto& font = DefaultFont();
    if (!font) font = Load(DefaultPath());
    return font;
}

bool Font::valid() const {
    return face_ && face_->face;
}

// Needs a valid face, which callers check first. Index 0 means the font lacks the character, and
// that answer is cached too.
unsigned Font::GlyphIndex(char32_t cp) {
    auto it = face_->indices.find(cp);
    if (it != face_->indices.end()) return it->second;
    unsigned index = FT_Get_Char_Index(face_->face, cp);
    face_->indices.emplace(cp, index);
    return index;
}

bool Font::HasGlyph(char32_t cp) {
    return valid() && GlyphIndex(cp) != 0;
}

float Font::Ascent(float size) {
    return (face_ ? face_->ascent : 0.8f) * size;
}

float Font::Descent(float size) {
    return (face_ ? face_->descent : 0.2f) * size;
}

float Font::Advance(char32_t cp, float size, bool bold) {
    // Without a face, text still gets plausible widths: at size 20 a CJK character takes 20 and
    // others 11.
    if (!valid()) return size * (IsCjkBreakable(cp) ? 1.f : 0.55f);
    unsigned index = GlyphIndex(cp);
    std::uint64_t key = (static_cast<std::uint64_t>(index) << 1) | (bold ? 1u : 0u);
    auto it = face_->advances.find(key);
    if (it == face_->advances.end()) {
        float share = 0;
        if (face_->SetPixels(kMetricsPixels) &&
            FT_Load_Glyph(face_->face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            share = static_cast<float>(face_->face->glyph->advance.x) / 64.f / kMetricsPixels;
        // A zero advance stays zero, so marks that take no room take none in bold either.
        if (bold && share > 0) share += kBoldStrength;
        it = face_->advances.emplace(key, share).first;
    }
    return it->second * size;
}

// Only looks: it neither adds an index nor renders a glyph.
bool Font::IsCached(char32_t cp, int pixelSize, bool bold) const {
    if (!valid()) return false;
    auto idx = face_->indices.find(cp);
    if (idx == face_->indices.end()) return false;
    return face_->glyphs.count(GlyphKey(idx->second, pixelSize, bold)) > 0;
}

const Font::Glyph* Font::GetGlyph(char32_t cp, int pixelSize, bool bold) {
    if (!valid()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    unsigned index = GlyphIndex(cp);
    std::uint64_t key = GlyphKey(index, pixelSize, bold);
    auto it = face_->glyphs.find(key);
    if (it != face_->glyphs.end()) return &it->second;

    Glyph glyph;
    FT_Face f = face_->face;
    if (face_->SetPixels(pixelSize) &&
        FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = f->glyph;
        bool ok = true;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The strength is in 64ths of a pixel: at 48 pixels it is 2 pixels, or 128. It has to
            // be applied before rendering, as it changes the outline.
            if (bold)
                FT_Outline_Embolden(
                    &slot->outline,
                    static_cast<FT_Pos>(std::lround(pixelSize * kBoldStrength * 64)));
            ok = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
        }
        const FT_Bitmap& bm = slot->bitmap;
        // A space renders to an empty bitmap, so it takes no atlas room and stays undrawable.
        if (ok && bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
            auto placed = atlas_.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows),
                                     bm.buffer, bm.pitch);
            if (placed) {
                glyph.drawable = true;
                glyph.slot = *placed;
                glyph.left = slot->bitmap_left;
                glyph.top = slot->bitmap_top;
            }
        }
    }
    // Undrawable results are stored as well, so they are not rendered again on each request. The
    // pointer stays valid as the map grows, since unordered_map does not move its elements.
    return &face_->glyphs.emplace(key, glyph).first->second;
}

}  // namespace engine
