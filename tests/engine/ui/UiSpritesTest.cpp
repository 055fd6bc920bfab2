#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/ShapeRaster.h"
#include "engine/ui/UiSprites.h"

using engine::UiSprites;

namespace {

// Mean alpha from 0 to 1: a texture that is half opaque and half clear gives 0.5.
float Coverage(const engine::Texture2D& t) {
    double sum = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) sum += t.GetPixel(x, y).a / 255.0;
    return static_cast<float>(sum / (t.width() * t.height()));
}

TEST(UiSprites, IconsDrawnInTheBackgroundAreTheSameAndKeptOnce) {
    UiSprites::ClearCache();
    UiSprites::MakeIconsInBackground(64);
    UiSprites::MakeIconsInBackground(64);  // a second start finds everything under way
    std::map<std::string, std::vector<std::uint8_t>> background;
    for (const auto& name : UiSprites::IconNames()) {
        auto sprite = UiSprites::Icon(name, 64);
        ASSERT_TRUE(sprite && sprite->texture) << name;
        EXPECT_EQ(UiSprites::Icon(name, 64), sprite) << name;
        // The pixels are copied because the cache is cleared before the comparison below.
        background[name] = sprite->texture->pixels();
    }
    UiSprites::ClearCache();
    for (const auto& name : UiSprites::IconNames())
        EXPECT_EQ(UiSprites::Icon(name, 64)->texture->pixels(), background[name]) << name;
}

TEST(UiSprites, IconsAreShapesInsideTheirSquare) {
    // The count is fixed, so adding or removing an icon means changing it here.
    ASSERT_EQ(UiSprites::IconNames().size(), 17u);
    for (const auto& name : UiSprites::IconNames()) {
        auto sprite = UiSprites::Icon(name, 64);
        ASSERT_TRUE(sprite && sprite->texture) << name;
        const auto& t = *sprite->texture;
        EXPECT_EQ(t.width(), 64);
        float c = Coverage(t);
        // On 64 × 64 pixels the two limits allow roughly 328 to 3,277 fully covered pixels.
        EXPECT_GT(c, 0.08f) << name << " is nearly empty";
        EXPECT_LT(c, 0.8f) << name << " fills its square";
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
            EXPECT_EQ(t.GetPixel(x, y).a, 0) << name << " touches corner " << x << "," << y;
        // Anti-aliased: some pixels are partly covered.
        int partial = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                auto a = t.GetPixel(x, y).a;
                partial += a > 20 && a < 235;
            }
        EXPECT_GT(partial, 16) << name;
        EXPECT_EQ(UiSprites::Icon(name, 64), sprite) << "cached";
    }
    EXPECT_EQ(UiSprites::Icon("no-such-icon"), nullptr);
    // The key joins kind, name and size; the loop above has already made the icon at 64.
    EXPECT_NE(UiSprites::Find("icon/coin/64"), nullptr);
}

TEST(UiSprites, ShapesCarryWhatImagesNeed) {
    auto panel = UiSprites::RoundedRect(12);
    ASSERT_TRUE(panel && panel->texture);
    const auto& t = *panel->texture;
    EXPECT_EQ(panel->border.left, 13);
    EXPECT_EQ(panel->border.top, 13);
    // Each border is the radius plus one soft pixel, 12 + 1 = 13, and two pixels between them are
    // left to stretch, 28 in all.
    EXPECT_EQ(t.width(), 2 * 13 + 2);
    EXPECT_EQ(t.GetPixel(0, 0).a, 0) << "round corner";
    EXPECT_EQ(t.GetPixel(t.width() / 2, t.height() / 2).a, 255);
    EXPECT_EQ(t.GetPixel(t.width() / 2, 1).a, 255) << "straight edge reaches the border";
    EXPECT_GT(t.GetPixel(t.width() / 2, 0).a, 100) << "with a soft outer pixel";
    EXPECT_EQ(UiSprites::RoundedRect(12), panel);

    auto circle = UiSprites::Circle(32);
    EXPECT_EQ(circle->texture->GetPixel(16, 16).a, 255);
    EXPECT_EQ(circle->texture->GetPixel(1, 1).a, 0);
    auto soft = UiSprites::SoftCircle(32);
    EXPECT_GT(soft->texture->GetPixel(16, 16).a, 240);
    EXPECT_LT(soft->texture->GetPixel(16, 2).a, 40);
    // Moving in from the edge, y = 8 is nearer the centre than y = 4, so the alpha has to rise
    // inwards.
    EXPECT_GT(soft->texture->GetPixel(16, 8).a, soft->texture->GetPixel(16, 4).a);

    auto gradient = UiSprites::LinearGradient({1, 0, 0, 1}, {0, 0, 1, 1}, true);
    const auto& g = *gradient->texture;
    // Row 0 is the top of the texture, so the bottom is the last row.
    EXPECT_EQ(g.GetPixel(0, g.height() - 1), glm::u8vec4(255, 0, 0, 255)) << "from at the bottom";
    EXPECT_EQ(g.GetPixel(0, 0), glm::u8vec4(0, 0, 255, 255)) << "to at the top";
    auto radial = UiSprites::RadialGradient({1, 1, 1, 1}, {1, 1, 1, 0});
    const auto& r = *radial->texture;
    EXPECT_GT(r.GetPixel(r.width() / 2, r.height() / 2).a, 250);
    EXPECT_EQ(r.GetPixel(0, 0).a, 0);
}

TEST(UiSprites, UnseenSpritesKeepTheirSizesAndBordersButPaintNothing) {
    using Make = std::shared_ptr<engine::Sprite> (*)();
    const std::pair<const char*, Make> cases[] = {
        {"rounded", [] { return UiSprites::RoundedRect(12); }},
        {"circle", [] { return UiSprites::Circle(32); }},
        {"soft circle", [] { return UiSprites::SoftCircle(32); }},
        {"gradient",
         [] {
             return UiSprites::LinearGradient({1, 0, 0, 1}, {0, 0, 1, 1}, false);
         }},
        {"coin", [] { return UiSprites::Icon("coin", 64); }},
        {"lock", [] { return UiSprites::Icon("lock", 48); }},
    };
    for (const auto& [name, make] : cases) {
        UiSprites::ClearCache();
        auto seen = make();
        UiSprites::ClearCache();
        engine::ShapeRaster::SetSeen(false);
        auto unseen = make();
        engine::ShapeRaster::SetSeen(true);
        UiSprites::ClearCache();
        ASSERT_TRUE(seen && seen->texture && unseen && unseen->texture) << name;
        EXPECT_EQ(unseen->texture->width(), seen->texture->width()) << name;
        EXPECT_EQ(unseen->texture->height(), seen->texture->height()) << name;
        EXPECT_EQ(unseen->border.left, seen->border.left) << name;
        EXPECT_EQ(unseen->border.top, seen->border.top) << name;
        EXPECT_GT(Coverage(*seen->texture), 0.05f) << name;
        EXPECT_EQ(Coverage(*unseen->texture), 0.0f) << name;
    }
    EXPECT_GT(Coverage(*UiSprites::Circle(32)->texture), 0.5f) << "seen again, painted again";
}

}  // namespace
