/*
 * Checks the tween shortcuts for interface components: position, size, colour, fades, fill, slider
 * value, typed text, outline and scale. A test starts a tween lasting one second and steps the
 * engine by quarter seconds, looking at the target half-way and at the end. Other tests cover
 * typing with scrambled digits and tweens whose target is destroyed or null.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Tween;

namespace {

class UiTweening : public test::UiTest {};

TEST_F(UiTweening, ShortcutsReachTheirEndValues) {
    auto* img = Box("Image", nullptr, {0, 0}, {100, 100});
    auto* rt = img->rectTransform();
    auto* group = img->node()->AddComponent<engine::AlphaGroup>();
    img->type = engine::Image::Type::Filled;
    auto* text = Place("Label", nullptr, {0, 0}, {100, 100})->node()->AddComponent<engine::Text>();
    auto* slider =
        Box("Slider", nullptr, {0, 200}, {100, 220})->node()->AddComponent<engine::Slider>();
    // Outside the values used below, so the slider case passes only if the change event really
    // fired.
    float heard = -1;
    slider->onValueChanged.Add([&](float v) { heard = v; });

    struct Case {
        const char* what;
        std::function<Tween()> start;
        std::function<bool()> reached;
    };
    // The order matters, because the cases share their targets and build on earlier results:
    // "anchored x" expects the y of 60 left by the case before it, and "graphic fade" the red set
    // by "colour".
    const Case cases[] = {
        {"anchored position",
         [&] {
             return engine::DOAnchorPos(rt, {40, 60}, 1);
         },
         [&] { return rt->anchoredPosition() == glm::vec2(40, 60); }},
        {"anchored x", [&] { return engine::DOAnchorPosX(rt, -5, 1); },
         [&] { return rt->anchoredPosition() == glm::vec2(-5, 60); }},
        {"anchored y", [&] { return engine::DOAnchorPosY(rt, 7, 1); },
         [&] { return rt->anchoredPosition() == glm::vec2(-5, 7); }},
        {"size",
         [&] {
             // The rectangle's size equals the size delta here because `Place` puts both anchors
             // at one point.
             return engine::DOSizeDelta(rt, {30, 20}, 1);
         },
         [&] { return rt->rect().size == glm::vec2(30, 20); }},
        {"colour",
         [&] {
             return engine::DOColor(img, {1, 0, 0, 0.5f}, 1);
         },
         [&] { return img->color == glm::vec4(1, 0, 0, 0.5f); }},
        {"graphic fade", [&] { return engine::DOFade(img, 0, 1); },
         [&] { return img->color == glm::vec4(1, 0, 0, 0); }},
        {"group fade", [&] { return engine::DOFade(group, 0.25f, 1); },
         [&] { return group->alpha == 0.25f; }},
        {"fill", [&] { return engine::DOFillAmount(img, 0.3f, 1); },
         [&] { return img->fillAmount() == 0.3f; }},
        {"slider", [&] { return engine::DOValue(slider, 0.8f, 1); },
         [&] { return slider->value() == 0.8f && heard == 0.8f; }},
        {"text", [&] { return engine::DOText(text, "12345", 1); },
         [&] { return text->text == "12345"; }},
        {"outline",
         [&] {
             return engine::DOOutlineColor(text, {0, 1, 0, 1}, 1);
         },
         [&] { return text->outlineColor == glm::vec4(0, 1, 0, 1); }},
        {"outline fade", [&] { return engine::DOOutlineFade(text, 0, 1); },
         [&] { return text->outlineColor == glm::vec4(0, 1, 0, 0); }},
        {"scale", [&] { return engine::DOScale(img->node(), 1.5f, 1); },
         [&] { return img->transform().localScale() == glm::vec3(1.5f); }},
    };
    for (const auto& c : cases) {
        Tween t = c.start();
        ASSERT_TRUE(t.IsActive()) << c.what;
        // Two steps of 0.25 reach half of the second and two more complete it. Quarters add up
        // exactly in binary, so no rounding leaves the tween just short of its end.
        Frames(2, 0.25);
        EXPECT_FALSE(c.reached()) << c.what << " is there half-way";
        Frames(2, 0.25);
        // The conditions compare floats exactly, so a tween has to land on its end value, not
        // merely near it.
        EXPECT_TRUE(c.reached()) << c.what;
        EXPECT_FALSE(t.IsActive()) << c.what;
    }
}

TEST_F(UiTweening, TypingScramblesNumeralsAndKeepsTags) {
    auto* text = Place("Score", nullptr, {0, 0}, {300, 50})->node()->AddComponent<engine::Text>();
    text->text = "0";
    engine::DOText(text, "<color=#FF0000>12,345</color>", 1, true, engine::ScrambleMode::Numerals);
    Frames(2, 0.25);
    // A reference, not a copy: it follows the text and must be read before the next frames run.
    const std::string& half = text->text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(half.rfind("<color=#FF0000>", 0), 0u) << half;
    std::string shown;
    // Parsed characters leave the tag out, and the ones shown are digits and a comma, so the cast
    // to `char` loses nothing.
    for (const auto& c : text->styledChars()) shown.push_back(static_cast<char>(c.codePoint));
    EXPECT_EQ(shown.size(), 6u) << "typed part plus one digit a character still to come";
    // At half time the last character is still to come, so a scrambled digit stands in its place.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(shown.back()))) << shown;
    Frames(2, 0.25);
    EXPECT_EQ(text->text, "<color=#FF0000>12,345</color>");
}

TEST_F(UiTweening, ATweenDiesWithItsComponent) {
    auto* img = Box("Image", nullptr, {0, 0}, {100, 100});
    Tween t = engine::DOFade(img, 0, 1);
    Frames(1, 0.25);
    engine::DestroyImmediate(img->node());
    // These frames run past the tween's full length, so it would have been stepped to its end had
    // it outlived the image.
    Frames(4, 0.25);
    EXPECT_FALSE(t.IsActive());
    // The cast picks the image version, since `DOFade` also takes a group. A null target gives a
    // tween that is not active.
    EXPECT_FALSE(engine::DOFade(static_cast<engine::Image*>(nullptr), 0, 1).IsActive());
}

}  // namespace
