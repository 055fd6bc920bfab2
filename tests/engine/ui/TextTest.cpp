/*
 * Checks the text path from bytes to quads: UTF-8 decoding, rich-text parsing into styled
 * characters, breaking and placing those characters as lines, and drawing them from a glyph atlas.
 * The early tests call each stage directly, and the layout ones use made-up metrics so that widths
 * and baselines are exact round numbers. The later ones put a Text component on a canvas and
 * measure or fill it with real fonts, so they compare sizes with each other instead of with fixed
 * values. Most tests walk a table of cases and print the input when one fails.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UiFixture.h"

using engine::DecodeUtf8;
using engine::EncodeUtf8;
using engine::HorizontalWrapMode;
using engine::ParseRichText;
using engine::StyledChar;
using engine::Text;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextLayoutSettings;
using engine::VerticalWrapMode;

namespace {

/// Latin characters half an em wide, CJK ones a whole em; 0.8 em above the baseline and
/// 0.2 below: layout numbers anyone can check by hand.
class EvenMetrics : public engine::TextMetrics {
public:
    float Advance(char32_t c, float size, bool bold) override {
        // The bold extra is a flat one unit and does not scale: at size 10 a Latin letter takes 5,
        // or 6 in bold, and a CJK one 10 or 11.
        return size * (engine::IsCjkBreakable(c) ? 1.f : 0.5f) + (bold ? 1.f : 0.f);
    }
    // Ascent and descent add up to the size, so a line of size 10 is 10 tall at normal spacing.
    float Ascent(float size) override { return 0.8f * size; }
    float Descent(float size) override { return 0.2f * size; }
};

// Turns a layout back into one string per line. Trailing spaces are dropped, so the expected lines
// hold whether or not the layout leaves the space at a break on the earlier line.
std::vector<std::string> LineTexts(const TextLayout& layout, const std::vector<StyledChar>& chars) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
        std::u32string s;
        // There are two levels of index: a line is a range in `layout.chars`, and each entry there
        // points back into the parsed characters through `index`.
        for (std::size_t i = line.first; i < line.first + line.count; ++i)
            s.push_back(chars[layout.chars[i].index].codePoint);
        while (!s.empty() && s.back() == U' ') s.pop_back();
        out.push_back(EncodeUtf8(s));
    }
    return out;
}

// Joins the characters that survive parsing, without their styles; a tag taken as markup is
// absent, a rejected one is still there letter by letter.
std::string Visible(const std::vector<StyledChar>& chars) {
    std::u32string s;
    for (const auto& c : chars) s.push_back(c.codePoint);
    return EncodeUtf8(s);
}

TEST(UiText, Utf8DecodingReplacesEachBadSequenceOnce) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string expected;
    };
    // A sequence cut short gives one U+FFFD for all its bytes, and the byte that broke it is
    // decoded afresh: in E4 E5 A5 BD the E4 is replaced and the rest is 好. C0 can never begin a
    // sequence, so C0 AF counts as two bad bytes, while E0 80 AF counts as one. The literals are
    // split before "b" and "a" because a hex escape would swallow those letters as further digits.
    const Case cases[] = {
        {"ascii", "abc", U"abc"},
        {"chinese", "你好", U"你好"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray byte",
         "a\xFF"
         "b",
         U"a\uFFFDb"},
        {"lone continuation", "\x80x", U"\uFFFDx"},
        {"cut off at the end", "a\xE4\xBD", U"a\uFFFD"},
        {"cut off by a letter",
         "\xE4\xBD"
         "a",
         U"\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"new start inside", "\xE4\xE5\xA5\xBD", U"\uFFFD好"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
    EXPECT_EQ(EncodeUtf8(U"x\U0001F600你"), "x\xF0\x9F\x98\x80你");
    // A surrogate has no UTF-8 form, so it is written as the three bytes of U+FFFD. It is built
    // from a number because a literal cannot name a surrogate.
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(UiText, RichTextTagsStyleTheTextAndUnknownOnesShow) {
    struct Case {
        const char* input;
        const char* visible;
        std::size_t probe;  // a character whose style is checked
        bool bold;
        float size;
        bool hasColor;
        glm::vec4 color;
    };
    // Fills the colour column of cases without a colour; it is not compared, since `hasColor` is
    // false there.
    const glm::vec4 none(1);
    // The probe counts visible characters, not input ones: in "<b>bold</b> x" number 5 is the x
    // after the closing tag. Where a tag is refused its letters count too, so in "<i>x</i>" the x
    // is number 3. Six hex digits leave alpha at 1, and eight set it, 80 giving 128/255.
    const Case cases[] = {
        {"plain", "plain", 0, false, 20, false, none},
        {"<b>bold</b> x", "bold x", 1, true, 20, false, none},
        {"<b>bold</b> x", "bold x", 5, false, 20, false, none},
        {"<color=#FF0000>red</color>", "red", 2, false, 20, true, {1, 0, 0, 1}},
        {"<color=#00ff0080>g</color>", "g", 0, false, 20, true, {0, 1, 0, 128 / 255.f}},
        {"<color=red>r</color>", "r", 0, false, 20, true, {1, 0, 0, 1}},
        {"<size=30>big</size>s", "bigs", 0, false, 30, false, none},
        {"<size=30>big</size>s", "bigs", 3, false, 20, false, none},
        {"<color=#0000FF><b>x</b></color>y", "xy", 0, true, 20, true, {0, 0, 1, 1}},
        {"<color=#0000FF><b>x</b></color>y", "xy", 1, false, 20, false, none},
        {"<b>left open", "left open", 5, true, 20, false, none},
        {"<i>x</i>", "<i>x</i>", 3, false, 20, false, none},
        {"a</b>", "a</b>", 1, false, 20, false, none},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", 0, false, 20, false, none},
        {"<size=-3>x", "<size=-3>x", 0, false, 20, false, none},
        {"1 < 2 > 0", "1 < 2 > 0", 2, false, 20, false, none},
        {"<B>upper</B>", "upper", 0, true, 20, false, none},
        {"你<color=#FFFFFF>的</color>车", "你的车", 1, false, 20, true, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // 20 is the size of text outside a size tag, which is why it is expected again after
        // `</size>`.
        auto chars = ParseRichText(c.input, 20, true);
        EXPECT_EQ(Visible(chars), c.visible) << c.input;
        // Fatal on purpose: the next line indexes with the probe, which would run past the end if
        // parsing gave too few characters.
        ASSERT_LT(c.probe, chars.size()) << c.input;
        const StyledChar& s = chars[c.probe];
        EXPECT_EQ(s.bold, c.bold) << c.input;
        EXPECT_EQ(s.size, c.size) << c.input;
        EXPECT_EQ(s.hasColor, c.hasColor) << c.input;
        if (c.hasColor) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.color[k], c.color[k], 1e-5) << c.input;
        }
    }
    EXPECT_EQ(Visible(ParseRichText("<b>x</b>", 20, false)), "<b>x</b>") << "rich text off";
}

TEST(UiText, LinesBreakAtSpacesAroundCjkAndInsideLongWords) {
    struct Case {
        const char* text;
        float width;
        HorizontalWrapMode wrap;
        std::vector<std::string> lines;
    };
    const auto W = HorizontalWrapMode::Wrap;
    // At size 10 a Latin letter or space is 5 wide, so "hello world" is 55: it fits in 60 but not
    // in 40. In the Chinese case at 40 the second line could hold 出范围了, but that would leave "！"
    // to open the third, so 了 moves down with it. "10,000" stays whole because a comma between
    // digits is no place to break.
    const Case cases[] = {
        {"hello world", 60, W, {"hello world"}},
        {"hello world", 40, W, {"hello", "world"}},
        {"hello world again", 60, W, {"hello world", "again"}},
        {"abcdefghij", 20, W, {"abcd", "efgh", "ij"}},
        {"a\nb", 100, W, {"a", "b"}},
        {"a\n\nb", 100, W, {"a", "", "b"}},
        {"hello world", 20, HorizontalWrapMode::Overflow, {"hello world"}},
        // Ten units a CJK character: four fit a line, and "！" never starts one.
        {"你的车超出范围了！", 40, W, {"你的车超", "出范围", "了！"}},
        {"你的车超出范围了！", 90, W, {"你的车超出范围了！"}},
        {"Reach 10,000", 40, W, {"Reach", "10,000"}},
        {"go你好", 25, W, {"go你", "好"}},
    };
    EvenMetrics metrics;
    for (const auto& c : cases) {
        auto chars = ParseRichText(c.text, 10, true);
        TextLayoutSettings s;
        // The height is far more than three lines of 10 need, so vertical truncation cannot hide a
        // wrapping mistake.
        s.size = {c.width, 1000};
        s.horizontalOverflow = c.wrap;
        s.baseSize = 10;
        TextLayout layout = TextLayout::Build(chars, s, metrics);
        EXPECT_EQ(LineTexts(layout, chars), c.lines) << c.text << " in " << c.width;
        for (const auto& line : layout.lines) {
            // A line of one character is exempt because it cannot be broken further, however
            // narrow the rectangle; Overflow lines may be wider by design.
            if (c.wrap == W && line.count > 1) {
                EXPECT_LE(line.width, c.width) << c.text;
            }
        }
    }
}

TEST(UiText, AlignmentPlacesTheBlockAndTruncationDropsWhatDoesNotFit) {
    struct Case {
        TextAnchor alignment;
        glm::vec2 firstOrigin;  // of "ab", whose line is 10 wide and 10 tall
    };
    // Rectangle 100 × 50; two lines "ab" / "cd" make a block 20 tall; baseline 8 below a top.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, -8}},      {TextAnchor::UpperCenter, {45, -8}},
        {TextAnchor::UpperRight, {90, -8}},    {TextAnchor::MiddleLeft, {0, -23}},
        {TextAnchor::MiddleCenter, {45, -23}}, {TextAnchor::LowerRight, {90, -38}},
    };
    EvenMetrics metrics;
    auto chars = ParseRichText("ab\ncd", 10, true);
    // The origin is measured from the rectangle's top-left corner with y pointing up, so it goes
    // negative downwards. Centring gives x = (100 - 10) / 2 = 45, and right alignment 100 - 10 =
    // 90. The middle block starts (50 - 20) / 2 = 15 below the top, putting the baseline at -23;
    // the lower one starts 30 below, giving -38.
    for (const auto& c : cases) {
        TextLayoutSettings s;
        s.size = {100, 50};
        s.alignment = c.alignment;
        s.baseSize = 10;
        TextLayout layout = TextLayout::Build(chars, s, metrics);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_NEAR(layout.chars[0].origin.x, c.firstOrigin.x, 1e-4) << int(c.alignment);
        EXPECT_NEAR(layout.chars[0].origin.y, c.firstOrigin.y, 1e-4) << int(c.alignment);
        EXPECT_FLOAT_EQ(layout.height, 20);
    }

    TextLayoutSettings s;
    // At 15 tall the first line ends at 10 and fits; the second would end at 20 and is dropped
    // whole.
    s.size = {100, 15};
    s.baseSize = 10;
    TextLayout cut = TextLayout::Build(chars, s, metrics);
    EXPECT_EQ(cut.lines.size(), 1u);
    EXPECT_TRUE(cut.truncated);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::Build(chars, s, metrics).lines.size(), 2u);
    // Spacing scales both lines, the last included: 2 × 10 × 1.5 = 30. Vertical overflow is still
    // on from above, so the 15-high rectangle does not cut the block.
    s.lineSpacing = 1.5f;
    EXPECT_FLOAT_EQ(TextLayout::Build(chars, s, metrics).height, 30);
}

// The atlas starts at 64 and may reach 128 a side. The 21 bitmaps cover 21 × 900 = 18,900 pixels,
// more than the 16,384 of a 128 page, so a second page is unavoidable.
TEST(UiText, GlyphAtlasGrowsThenPagesAndKeepsWhatItHolds) {
    engine::GlyphAtlas atlas(64, 128);
    // The value 200 serves as a marker that is looked up again after the atlas has grown.
    std::vector<std::uint8_t> bitmap(30 * 30, 200);
    auto first = atlas.Add(30, 30, bitmap.data(), 30);
    ASSERT_TRUE(first.has_value());
    std::vector<engine::GlyphAtlas::Slot> slots{*first};
    for (int i = 0; i < 20; ++i) {
        auto s = atlas.Add(30, 30, bitmap.data(), 30);
        ASSERT_TRUE(s.has_value());
        slots.push_back(*s);
    }
    EXPECT_EQ(atlas.texture(0)->width(), 128) << "grown to the largest size";
    EXPECT_GT(atlas.pageCount(), 1) << "then a second page";
    EXPECT_GT(atlas.generation(), 0u);
    // The first slot was handed out before the growth and is used here unchanged, so growing must
    // keep both its coordinates and its pixels.
    EXPECT_EQ(atlas.texture(0)->GetPixel(first->x + 5, first->y + 5).a, 200)
        << "pixels survive the growth";
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            const auto &a = slots[i], &b = slots[j];
            // Slots on different pages may share coordinates, so only pairs on one page are
            // compared.
            if (a.page != b.page) continue;
            // Two rectangles are apart if one ends at or before the start of the other along
            // either axis; touching edges are allowed.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "slots " << i << " and " << j << " overlap";
        }
    EXPECT_FALSE(atlas.Add(200, 10, bitmap.data(), 30).has_value()) << "wider than any page";
}

class UiTextOnCanvas : public test::UiTest {
protected:
    // The rectangle starts at the canvas origin, so `size` is both its upper corner and its
    // extent. The width matters to tests that wrap or shrink the text.
    Text* Label(const std::string& s, glm::vec2 size = {600, 100}) {
        auto* rt = Place("Label", nullptr, {0, 0}, size);
        auto* t = rt->node()->AddComponent<Text>();
        t->text = s;
        t->fontSize = 40;
        return t;
    }
};

TEST_F(UiTextOnCanvas, MeasuredWidthGrowsWithTheText) {
    Text* t = Label("");
    float previous = t->preferredWidth();
    EXPECT_EQ(previous, 0);
    for (const char* s : {"a", "ab", "abc", "abc 你", "abc 你好"}) {
        t->text = s;
        float w = t->preferredWidth();
        EXPECT_GT(w, previous) << s;
        previous = w;
    }
    t->text = "abc";
    float plain = t->preferredWidth();
    t->text = "<size=80>abc</size>";
    // Size 80 is twice the label's 40, so the width should about double; 1.9 leaves room for
    // advances that do not scale exactly.
    EXPECT_GT(t->preferredWidth(), plain * 1.9f) << "tags count in the measure";
    t->text = "abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc";
    float wide = t->preferredHeight();
    // Only the rectangle changes here, so the next height is right only if the measure follows the
    // rectangle as well as the text.
    t->rectTransform()->SetSizeDelta({100, 100});
    EXPECT_GT(t->preferredHeight(), wide * 3) << "wrapped to the narrow rectangle";
}

TEST_F(UiTextOnCanvas, BestFitShrinksTheTextUntilItFits) {
    Text* t = Label("a long line of text that cannot fit at forty", {200, 60});
    t->bestFit = true;
    t->minSize = 8;
    t->maxSize = 40;
    float chosen = t->appliedFontSize();
    EXPECT_LT(chosen, 40);
    EXPECT_GE(chosen, 8);
    // Height alone would not prove a fit, since a layout that dropped lines is also short; the
    // truncation check below closes that gap.
    EXPECT_LE(t->layout().height, 60);
    EXPECT_FALSE(t->layout().truncated);
    t->text = "ok";
    EXPECT_EQ(t->appliedFontSize(), 40) << "short text keeps the largest size";
}

TEST_F(UiTextOnCanvas, ChineseGlyphsComeFromTheSharedAtlas) {
    auto font = engine::Font::Default();
    if (!font->valid()) GTEST_SKIP() << "no font at " << engine::Font::DefaultPath();
    const std::string title = "你的车超出范围了！";
    Text* t = Label(title);
    engine::SpriteBatch batch;
    canvas->Fill(batch);
    EXPECT_EQ(batch.quadCount(), 9u) << "one quad a glyph";
    ASSERT_FALSE(batch.commands().empty());
    // Drawing from a single texture is what lets the glyphs of a text share draw commands.
    for (const auto& cmd : batch.commands()) EXPECT_EQ(cmd.texture, font->atlas().texture(0));

    // Glyphs are looked up by code point, pixel size and boldness, so this has to equal the
    // label's font size times the canvas scale.
    const int px = 40;  // canvas scale 1
    for (char32_t c : DecodeUtf8(title)) {
        EXPECT_TRUE(font->HasGlyph(c)) << std::hex << static_cast<unsigned>(c);
        // Asked before `GetGlyph`, so that the answer reflects what filling the canvas did and not
        // this loop's own lookup.
        ASSERT_TRUE(font->IsCached(c, px, false)) << std::hex << static_cast<unsigned>(c);
        const auto* g = font->GetGlyph(c, px, false);
        ASSERT_TRUE(g && g->drawable);
        const auto& tex = font->atlas().texture(g->slot.page);
        int inked = 0;
        for (int y = 0; y < g->slot.height; ++y)
            for (int x = 0; x < g->slot.width; ++x)
                inked += tex->GetPixel(g->slot.x + x, g->slot.y + y).a > 128;
        EXPECT_GT(inked, 10) << "the glyph's pixels are in the atlas";
    }

    // Outlined text draws eight copies behind each glyph, all before the glyphs.
    t->outlineWidth = 2;
    t->outlineColor = {0, 0, 0, 1};
    batch.Clear();
    canvas->Fill(batch);
    // Nine glyphs with eight outline copies each make 72 quads, and the nine glyphs themselves
    // bring it to 81. At four vertices a quad, vertex 72 × 4 is therefore the first one of the
    // text proper.
    ASSERT_EQ(batch.quadCount(), 81u);
    EXPECT_EQ(batch.vertices()[0].color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(batch.vertices()[72 * 4].color, glm::vec4(1));

    // Bold glyphs are wider and rasterised apart.
    t->text = "<b>你</b>";
    float bold = t->preferredWidth();
    t->text = "你";
    EXPECT_GT(bold, t->preferredWidth());
}

TEST_F(UiTextOnCanvas, AMissingFontDrawsNothingAndStillMeasures) {
    // Loading a bad path still returns an object; `valid()` tells the failure, not a null pointer.
    auto missing = engine::Font::Load("/nonexistent/font.ttf");
    EXPECT_FALSE(missing->valid());
    Text* t = Label("hello");
    t->font = missing;
    engine::SpriteBatch batch;
    canvas->Fill(batch);
    EXPECT_EQ(batch.quadCount(), 0u);
    // Layout must keep working without a font, so a measure above zero is expected although no
    // glyph can be fetched.
    EXPECT_GT(t->preferredWidth(), 0);
    EXPECT_EQ(missing->GetGlyph(U'h', 20, false), nullptr);
}

}  // namespace
