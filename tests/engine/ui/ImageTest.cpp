/*
 * Has images generate their meshes and checks the geometry instead of rendered pixels. An image is
 * set up on the canvas, its mesh is built afresh after a change of settings, and the quads are
 * reduced to a total area, a centroid and bounds that can be compared with values worked out by
 * hand. Filled, sliced and aspect-preserving images are covered this way, with texture coordinates
 * read directly from the vertices. The last test needs no image and checks how a sprite's pixel
 * rectangle becomes texture coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/ui/UiMesh.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Image;
using engine::Sprite;
using engine::UiMesh;

namespace {

class UiImage : public test::UiTest {
protected:
    /// An image over (0, 0) to `size` on the canvas.
    Image* MakeImage(glm::vec2 size = {100, 100}) { return Box("Image", nullptr, {0, 0}, size); }
    // Starts from an empty mesh on each call, so the result reflects the image's current settings
    // and nothing piles up from earlier calls.
    UiMesh Mesh(Image* img) {
        UiMesh mesh;
        img->PopulateMesh(mesh, {});
        return mesh;
    }
};

struct Coverage {
    float area = 0;
    glm::vec2 centroid{0};
    // Starts inside out, so the first vertex sets both corners. A mesh without quads keeps lo
    // above hi.
    glm::vec2 lo{1e9f}, hi{-1e9f};
};

/// Area, centroid and bounds of the quads; each quad is two triangles (a, b, c) and (a, c, d),
/// so a quad that repeats its last corner counts as the triangle it is.
Coverage Measure(const UiMesh& mesh) {
    Coverage c;
    glm::vec2 moment(0);
    auto triangle = [&](glm::vec2 a, glm::vec2 b, glm::vec2 d) {
        // Half the cross product of two edges: (0, 0), (10, 0), (10, 10) gives 0.5 × (10 × 10 − 10
        // × 0) = 50. The sign depends on the winding, so the absolute value is used below.
        float area = 0.5f * ((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
        c.area += std::abs(area);
        // A triangle's centroid is the mean of its corners; weighting by area lets the sum be
        // divided by the total at the end.
        moment += std::abs(area) * (a + b + d) / 3.f;
    };
    // Vertices are read in fours. Writing the loop test as i + 3 < size, not i < size − 3, keeps
    // the unsigned arithmetic from wrapping on an empty part.
    for (const auto& part : mesh.parts())
        for (std::size_t i = 0; i + 3 < part.vertices.size(); i += 4) {
            const auto* v = &part.vertices[i];
            triangle(v[0].position, v[1].position, v[2].position);
            triangle(v[0].position, v[2].position, v[3].position);
            for (int k = 0; k < 4; ++k) {
                c.lo = glm::min(c.lo, v[k].position);
                c.hi = glm::max(c.hi, v[k].position);
            }
        }
    // An empty fill has no area, so its centroid stays at (0, 0) instead of dividing by zero.
    if (c.area > 0) c.centroid = moment / c.area;
    return c;
}

TEST_F(UiImage, FilledImagesCoverTheirShare) {
    using M = Image::FillMethod;
    struct Case {
        const char* what;
        M method;
        int origin;
        bool clockwise;
        float amount;
        float share;       // of the rectangle's area
        glm::vec2 centre;  // of the drawn part, rectangle from (-1, -1) to (1, 1)
    };
    // Centres follow from the shape drawn. A quarter from the right covers x from 0.5 to 1, so its
    // centre is 0.75. The eighth from the left is the triangle (0, 0), (−1, 0), (−1, 1), whose
    // mean is (−2/3, 1/3). Three quarters clockwise from the bottom leave out the lower right
    // quadrant, and the other three quadrant centres average to (−1/6, 1/6).
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, Image::Left, true, 0.5f, 0.5f, {-0.5f, 0}},
        {"horizontal from the right", M::Horizontal, Image::Right, true, 0.25f, 0.25f, {0.75f, 0}},
        {"vertical from the bottom", M::Vertical, Image::Bottom, true, 0.3f, 0.3f, {0, -0.7f}},
        {"vertical from the top", M::Vertical, Image::Top, true, 0.5f, 0.5f, {0, 0.5f}},
        {"empty", M::Horizontal, Image::Left, true, 0, 0, {0, 0}},
        {"radial quarter clockwise from the bottom",
         M::Radial360,
         Image::RadialBottom,
         true,
         0.25f,
         0.25f,
         {-0.5f, -0.5f}},
        {"radial quarter the other way",
         M::Radial360,
         Image::RadialBottom,
         false,
         0.25f,
         0.25f,
         {0.5f, -0.5f}},
        {"radial quarter from the top",
         M::Radial360,
         Image::RadialTop,
         true,
         0.25f,
         0.25f,
         {0.5f, 0.5f}},
        {"radial eighth ends at a corner",
         M::Radial360,
         Image::RadialLeft,
         true,
         0.125f,
         0.125f,
         {-2 / 3.f, 1 / 3.f}},
        {"radial half from the right",
         M::Radial360,
         Image::RadialRight,
         true,
         0.5f,
         0.5f,
         {0, -0.5f}},
        {"radial three quarters",
         M::Radial360,
         Image::RadialBottom,
         true,
         0.75f,
         0.75f,
         {-1 / 6.f, 1 / 6.f}},
        {"radial full", M::Radial360, Image::RadialTop, true, 1, 1, {0, 0}},
    };
    // A wide rectangle: the radial sweep is measured in the rectangle's own square.
    const glm::vec2 size(200, 100);
    Image* img = MakeImage(size);
    img->type = Image::Type::Filled;
    for (const auto& c : cases) {
        // One image is reused, so all four fill settings are written for each case and none
        // carries over from the one before.
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        Coverage got = Measure(Mesh(img));
        EXPECT_NEAR(got.area / (size.x * size.y), c.share, 1e-4) << c.what;
        if (c.share > 0) {
            // Maps the centroid from units to the −1 to 1 range of the table. The left half of 200
            // × 100 has its centroid at (50, 50), which becomes (0.25, 0.5) and then (−0.5, 0).
            glm::vec2 centre = (got.centroid / size) * 2.f - glm::vec2(1);
            EXPECT_NEAR(centre.x, c.centre.x, 1e-3) << c.what;
            EXPECT_NEAR(centre.y, c.centre.y, 1e-3) << c.what;
        }
    }
}

TEST_F(UiImage, FillAmountIsClampedAndTextureCoordinatesFollowTheCut) {
    Image* img = MakeImage({100, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // Values outside 0 to 1 are limited when set, so the getter returns 1 for 1.7 and 0 for −2.
    img->SetFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount(), 1);
    img->SetFillAmount(-2);
    EXPECT_EQ(img->fillAmount(), 0);
    img->SetFillAmount(0.5f);
    UiMesh mesh = Mesh(img);
    ASSERT_EQ(mesh.quadCount(), 1u);
    float maxU = 0;
    for (const auto& v : mesh.parts()[0].vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.5f) << "half the bar shows half the sprite, not all of it squeezed";
}

// Borders cut the image into three columns by three rows, hence nine quads. Corner pieces keep
// their size in pixels however large the image is, and 10 of 40 texels gives the texture
// coordinate 0.25.
TEST_F(UiImage, SlicedImagesKeepTheirBordersWhole) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<engine::Texture2D>(40, 40);
    sprite->border = {10, 10, 10, 10};
    Image* img = MakeImage({200, 60});
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    UiMesh mesh = Mesh(img);
    ASSERT_EQ(mesh.quadCount(), 9u);
    // The lower-left corner piece: 10 × 10 units showing the texture's 10 × 10 corner pixels.
    const auto& v = mesh.parts()[0].vertices;
    EXPECT_EQ(v[0].position, glm::vec2(0, 0));
    EXPECT_EQ(v[2].position, glm::vec2(10, 10));
    EXPECT_EQ(v[0].uv, glm::vec2(0, 0));
    EXPECT_EQ(v[2].uv, glm::vec2(0.25f, 0.25f));
    Coverage all = Measure(mesh);
    // Triangle areas add up without cancelling, so a gap between the pieces would make the total
    // too small and an overlap too large.
    EXPECT_NEAR(all.area, 200 * 60, 1e-2);

    img->fillCenter = false;
    EXPECT_EQ(Mesh(img).quadCount(), 8u);
    // Too narrow for both borders: they shrink together instead of overlapping.
    img->fillCenter = true;
    // Two borders of 10 need 20 units but just 12 are there, so each gets 6 and the first piece
    // ends at x = 6. The height of 60 still has room for both.
    img->rectTransform()->SetSizeDelta({12, 60});
    Coverage narrow = Measure(Mesh(img));
    EXPECT_NEAR(narrow.area, 12 * 60, 1e-2);
    EXPECT_EQ(Mesh(img).parts()[0].vertices[2].position.x, 6);
}

// A 64 × 32 sprite is twice as wide as high, so in 100 × 100 it becomes 100 × 50. Mesh positions
// are relative to the pivot: with the pivot at the bottom the picture spans y from 0 to 50, with a
// centred pivot from −25 to 25.
TEST_F(UiImage, PreserveAspectFitsTheSpriteAroundThePivot) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<engine::Texture2D>(64, 32);
    Image* img = MakeImage({100, 100});
    img->sprite = sprite;
    img->preserveAspect = true;
    Coverage c = Measure(Mesh(img));
    EXPECT_NEAR(c.lo.y, 0, 1e-4) << "the fixture's pivot is the lower-left corner";
    EXPECT_NEAR(c.hi.y - c.lo.y, 50, 1e-4);
    EXPECT_NEAR(c.hi.x - c.lo.x, 100, 1e-4);
    img->rectTransform()->SetPivot({0.5f, 0.5f});
    c = Measure(Mesh(img));
    EXPECT_NEAR(c.lo.y, -25, 1e-4);
    EXPECT_NEAR(c.hi.y, 25, 1e-4);
}

TEST_F(UiImage, SpriteRectanglesMapToTextureCoordinatesFromTheBottom) {
    Sprite s;
    s.texture = std::make_shared<engine::Texture2D>(100, 50);
    // Pixel rows count from the top but v counts from the bottom. Rows 0 to 10 of 50 therefore
    // give v from 1 − 10/50 = 0.8 up to 1, while columns 10 to 30 of 100 give u from 0.1 to 0.3.
    s.pixelRect = {10, 0, 20, 10};  // top rows of the texture
    EXPECT_NEAR(s.uvMin().x, 0.1f, 1e-6);
    EXPECT_NEAR(s.uvMin().y, 0.8f, 1e-6);
    EXPECT_NEAR(s.uvMax().x, 0.3f, 1e-6);
    EXPECT_NEAR(s.uvMax().y, 1.f, 1e-6);
    EXPECT_FLOAT_EQ(s.aspect(), 2);
}

}  // namespace
