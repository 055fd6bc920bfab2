#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"

namespace {

using engine::Texture2D;

/// 8×8, opaque but for a see-through column at x = 0 and a see-through texel at (5, 1) of the
/// top-first rows, i.e. UV row 6 from the bottom.
std::shared_ptr<Texture2D> Holed() {
    auto t = std::make_shared<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel(x, y, {200, 100, 50, x == 0 ? 0 : 255});
    t->SetPixel(5, 1, {200, 100, 50, 254});
    t->MarkDirty();
    return t;
}

TEST(RenderTexture2DTest, OpaqueBetweenSeesEveryTexelALookupCanReach) {
    const float texel = 1.0f / 8;
    struct Case {
        const char* what;
        glm::vec2 lo, hi;
        bool opaque;
    } cases[] = {
        {"the middle, clear of both", {3 * texel, 0}, {4 * texel, 4 * texel}, true},
        {"the whole image", {0, 0}, {1, 1}, false},
        {"the see-through column itself", {0, 0}, {0.5f * texel, 1}, false},
        // A bilinear lookup at the left edge of texel 1 blends in texel 0.
        {"the edge next to the column", {texel, 0}, {4 * texel, 4 * texel}, false},
        {"bottom rows only, with the texel above them", {4 * texel, 0}, {1, 4 * texel}, true},
        {"up to the nearly opaque texel", {4 * texel, 4 * texel}, {1, 6 * texel}, false},
        {"past the edge, clamped to it", {4 * texel, -1}, {6 * texel, 3 * texel}, true},
        {"upside-down range", {4 * texel, 3 * texel}, {3 * texel, 0}, false},
    };
    auto t = Holed();
    for (const Case& c : cases) EXPECT_EQ(t->OpaqueBetween(c.lo, c.hi), c.opaque) << c.what;
}

TEST(RenderTexture2DTest, OpaqueBetweenFollowsTheTexturesSettingsAndChanges) {
    const glm::vec2 lo(0.4f, 0.1f), hi(0.6f, 0.4f);  // clear of both holes
    auto t = Holed();
    ASSERT_TRUE(t->OpaqueBetween(lo, hi));

    t->mipmaps = true;
    EXPECT_FALSE(t->OpaqueBetween(lo, hi)) << "smaller levels blend in the holes";
    t->mipmaps = false;

    t->wrap = engine::TextureWrap::Repeat;
    EXPECT_TRUE(t->OpaqueBetween(lo, hi));
    EXPECT_FALSE(t->OpaqueBetween(lo, {1.2f, 0.4f})) << "repeating brings the column back";
    t->wrap = engine::TextureWrap::Clamp;

    t->SetPixel(4, 5, {0, 0, 0, 0});
    t->MarkDirty();
    EXPECT_FALSE(t->OpaqueBetween(lo, hi)) << "a new hole after the change";

    auto white = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white->SetPixel(x, y, {255, 255, 255, 255});
    white->MarkDirty();
    white->mipmaps = true;
    white->wrap = engine::TextureWrap::Repeat;
    EXPECT_TRUE(white->OpaqueBetween({-3, -3}, {3, 3})) << "opaque everywhere";
    white->gpuOnly = true;
    EXPECT_FALSE(white->OpaqueBetween({0, 0}, {1, 1})) << "its pixels are not here";
}

}  // namespace
