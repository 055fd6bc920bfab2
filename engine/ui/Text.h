#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

/// A UTF-8 label laid out in its rectangle, drawn from the font's glyph atlas.
class Text : public Graphic {
public:
    std::string text;
    /// Null: Font::Default().
    std::shared_ptr<Font> font;
    /// Canvas units.
    float fontSize = 14;
    /// Multiplies each line's height.
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Reads <color>, <b> and <size> tags (see ParseRichText).
    bool richText = true;
    /// Picks the largest whole size from minSize to maxSize at which the text fits.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    /// An outline drawn behind the glyphs `outlineWidth` canvas units out; 0 draws none. Its
    /// alpha is multiplied by the glyphs' alpha, so fading the text fades the outline.
    glm::vec4 outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;

    Font& activeFont() const;
    /// Width of the text on one line per '\n', canvas units.
    float preferredWidth();
    /// Height of the text wrapped to the rectangle's width, canvas units.
    float preferredHeight();
    /// The layout for the current rectangle and settings (cached until one of them changes).
    const TextLayout& layout();
    /// The font size used by the last layout: fontSize, or what best fit chose.
    float appliedFontSize();
    /// The styled characters the layout indexes into.
    const std::vector<StyledChar>& styledChars();

    std::shared_ptr<Texture2D> mainTexture() const override;
    void PopulateMesh(UiMesh& mesh, const UiDrawContext& context) override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        glm::vec2 size{0};
        float fontSize = 0, lineSpacing = 0;
        TextAnchor alignment{};
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        bool richText = false, bestFit = false;
        int minSize = 0, maxSize = 0;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    void Refresh();
    TextLayoutSettings Settings(glm::vec2 size) const;

    Key key_;
    bool laidOut_ = false;
    float appliedSize_ = 0;
    std::vector<StyledChar> chars_;
    TextLayout layout_;
};

}  // namespace engine
