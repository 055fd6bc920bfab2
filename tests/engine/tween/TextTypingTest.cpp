/*
 * Tests typing one text over another, first through TypedText alone and then as a tween. TypedText
 * turns a progress from 0 to 1 into the typed start of the new text, followed by the rest of the
 * old text or by random characters. The tween test adds when the old text is read and how often
 * the setter runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/tween/TextTyping.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::ScrambleMode;
using engine::TypedText;

namespace {

// An empty string passes too, so the callers check the size as well.
bool AllDigits(const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(TweenTextTest, TypesOverTheOldText) {
    engine::Random random(1);
    struct Case {
        const char* from;
        const char* to;
        float progress;
        bool rich;
        const char* expected;
    };
    // Progress times the number of characters is rounded down: 0.34 * 3 types one character, 0.67
    // * 3 types two, and 0.5 * 5 types "he". In the last case the typed "a" replaces the visible
    // "o" and the old tags stay.
    const Case cases[] = {
        {"abcdef", "XYZ", 0, false, "abcdef"},
        {"abcdef", "XYZ", 0.34f, false, "Xbcdef"},
        {"abcdef", "XYZ", 0.67f, false, "XYcdef"},
        {"abcdef", "XYZ", 1, false, "XYZ"},
        {"", "hello", 0.5f, false, "he"},
        // Multi-byte characters count once and are never split.
        {"", "\xe4\xbd\xa0\xe5\xa5\xbd", 0.5f, false, "\xe4\xbd\xa0"},
        // Tags are copied whole and take no time; without rich text they are characters.
        {"", "<b>42</b>", 0.5f, true, "<b>4"},
        {"", "<b>42</b>", 0.99f, true, "<b>4"},
        {"", "<b>42</b>", 1, true, "<b>42</b>"},
        {"", "<b>42</b>", 0.34f, false, "<b>"},
        {"<i>old</i>", "ab", 0.5f, true, "a<i>ld</i>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedText(c.from, c.to, c.progress, c.rich, ScrambleMode::None, random),
                  c.expected)
            << c.to << " at " << c.progress;
}

TEST(TweenTextTest, ScramblingFillsTheRestWithRandomCharacters) {
    engine::Random random(7);
    // 0.4 of five characters types "1," and leaves three to scramble.
    std::string s = TypedText("old", "1,234", 0.4f, true, ScrambleMode::Numerals, random);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s.substr(0, 2), "1,");
    EXPECT_TRUE(AllDigits(s.substr(2))) << s;
    // With nothing typed yet, the length is already that of the new text, five, and not that of
    // the old one, three.
    std::string early = TypedText("old", "1,234", 0, true, ScrambleMode::Numerals, random);
    EXPECT_EQ(early.size(), 5u);
    EXPECT_TRUE(AllDigits(early)) << early;
    std::string upper = TypedText("", "abcd", 0, false, ScrambleMode::Uppercase, random);
    EXPECT_EQ(upper.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << upper;
    EXPECT_EQ(TypedText("old", "1,234", 1, true, ScrambleMode::Numerals, random), "1,234");
}

class TweenTextTweenTest : public test::TweenTest {};

TEST_F(TweenTextTweenTest, ATextTweenTypesFromWhatTheTextIsWhenItBegins) {
    std::string text = "-----";
    int writes = 0;
    // The getter is read when typing begins after the delay and not when the tween is made, which
    // the change to `text` below brings out.
    engine::Tweens::Text([&] { return text; },
                         [&](std::string s) {
                             text = std::move(s);
                             ++writes;
                         },
                         "12345", 1, true, ScrambleMode::None)
        .SetEase(engine::Ease::Linear)
        .SetDelay(0.25f);
    text = "abcde";  // changed before typing begins
    Frames(1);
    EXPECT_EQ(text, "abcde");
    // 0.75 s minus the delay is half of the duration: 0.5 * 5 types two characters.
    Frames(2);
    EXPECT_EQ(text, "12cde");
    Frames(2);
    EXPECT_EQ(text, "12345");
    Frames(1);
    // One write in each of the first five frames, at progress 0, 0.25, 0.5, 0.75 and 1; the sixth
    // frame adds none.
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

}  // namespace
