#pragma once

#include <memory>
#include <string>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextMetrics.h"

namespace engine {

/// A FreeType face with its glyphs rasterised on demand into a glyph atlas. Layout uses
/// unhinted metrics scaled linearly, so a text measures the same at every screen size; glyph
/// bitmaps are made at the pixel size they are shown at. A font that failed to load measures
/// with rough fixed proportions and draws nothing.
class Font : public TextMetrics {
public:
    /// A rasterised glyph: where it lies in the atlas and where its bitmap sits against the
    /// pen, in pixels (left of the pen, top above the baseline).
    struct Glyph {
        bool drawable = false;  ///< false for spaces and glyphs that failed
        GlyphAtlas::Slot slot;
        int left = 0, top = 0;
    };

    /// The font every Text uses unless given another, shared by the process and loaded on
    /// first use from the path set by SetDefaultPath, else the environment variable
    /// KORVANE_FONT, else the Debian path of fonts-wqy-microhei.
    static std::shared_ptr<Font> Default();
    /// The game's setting for the default font file; the next Default() loads it.
    static void SetDefaultPath(std::string path);
    /// The file Default() loads (after the setting and the environment are consulted).
    static std::string DefaultPath();
    /// Loads face `faceIndex` of a font file (.ttf, .otf, .ttc); failures are logged once
    /// per path and give a font that is not valid.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);

    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const;
    const std::string& path() const { return path_; }
    bool HasGlyph(char32_t codePoint);

    float Advance(char32_t codePoint, float size, bool bold) override;
    float Ascent(float size) override;
    float Descent(float size) override;

    /// The glyph at a pixel size (1..512), rasterised into the atlas the first time; null
    /// when the font is not valid.
    const Glyph* GetGlyph(char32_t codePoint, int pixelSize, bool bold);
    /// Whether GetGlyph has already rasterised this glyph at this size.
    bool IsCached(char32_t codePoint, int pixelSize, bool bold) const;
    GlyphAtlas& atlas() { return atlas_; }

private:
    struct Face;
    unsigned GlyphIndex(char32_t codePoint);

    std::string path_;
    std::unique_ptr<Face> face_;
    GlyphAtlas atlas_{512, 2048};
};

}  // namespace engine
