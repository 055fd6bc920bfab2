#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderFixture.h"
#include "vehicle/look/CarHull.h"
#include "vehicle/look/CarLookBuilder.h"
#include "vehicle/look/CarPreview.h"
#include "vehicle/look/CarStyling.h"
#include "vehicle/look/DecalMapping.h"
#include "vehicle/look/DecalPatterns.h"

namespace vehicle {
namespace {

using engine::Node;

/// A real GL context with no display (SDL's offscreen driver) and a lit showroom: ground,
/// sun, camera. Skips where no context can be made.
class CarLookGpuTest : public engine::test::HeadlessRenderTest {
protected:
    static constexpr int kWidth = 480, kHeight = 320;
    static constexpr int kColumns = 5;

    void SetUp() override {
        HeadlessRenderTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowSettings s;
        s.width = kWidth;
        s.height = kHeight;
        s.resizable = false;
        s.vsync = false;
        window = engine::Window::Create(s);
        if (!window) GTEST_SKIP() << "no OpenGL ES 3 context on this machine (offscreen driver)";
        renderer().presentEachFrame = false;
        engine::RenderSettings::Instance().fogMode = engine::FogMode::Off;
        Node* sun = Node::Create("Sun");
        // From the front left, high up.
        sun->transform().SetRotation(engine::math::Euler(45, 140, 0));
        sun->AddComponent<engine::Light>();
        auto ground = std::make_shared<engine::Material>("Lit");
        ground->SetColor({0.55f, 0.6f, 0.55f, 1});
        MakeRenderer(engine::MeshBuilder::Plane(60, 60), ground, {0, 0, 0}, "Ground");
        camera = MakeCamera();
        camera->fieldOfView = 30;
    }

    /// The car seen along `direction`, filling the frame.
    std::shared_ptr<engine::Texture2D> Shot(const CarBodyParts& parts, glm::vec3 direction) {
        engine::Bounds b = parts.bodyBounds;
        for (const glm::vec3& w : parts.wheelPositions)
            b.Encapsulate(engine::Bounds(
                w, glm::vec3(parts.wheelWidth, 2 * parts.wheelRadius, 2 * parts.wheelRadius)));
        // The bounding sphere is loose round a long, low box: frame a little tighter.
        CarPreview::FrameCamera(*camera, b, direction, 0.8f);
        engine.Step(1.0 / 60);
        return renderer().CaptureFrame();
    }
    glm::ivec4 At(const engine::Texture2D& t, glm::vec3 world) const {
        glm::vec3 s = camera->WorldToScreenPoint(world);
        int x = static_cast<int>(s.x), y = t.height() - 1 - static_cast<int>(s.y);
        return glm::ivec4(t.GetPixel(x, y));
    }
    static void Paste(engine::Texture2D& atlas, const engine::Texture2D& tile, int column,
                      int row) {
        for (int y = 0; y < tile.height(); ++y)
            std::memcpy(
                &atlas.pixels()[((row * kHeight + y) * atlas.width() + column * kWidth) * 4],
                &tile.pixels()[y * tile.width() * 4], tile.width() * 4);
    }

    std::unique_ptr<engine::Window> window;
    engine::Camera* camera = nullptr;
};

TEST_F(CarLookGpuTest, EveryStyleShowsPaintDarkGlassAndDarkTyresWhereTheyAre) {
    const glm::vec3 frontLeft(0.62f, -0.3f, -0.72f), rearRight(-0.62f, -0.3f, 0.72f),
        leftSide(1, -0.08f, 0);
    const int count = static_cast<int>(std::size(kAllCarStyles));
    const int rows = (count + kColumns - 1) / kColumns;
    engine::Texture2D atlas(kWidth * kColumns, kHeight * 3 * rows, "car looks");
    const glm::vec4 paints[] = {{0.85f, 0.1f, 0.1f, 1},
                                {0.1f, 0.35f, 0.9f, 1},
                                {0.95f, 0.75f, 0.1f, 1},
                                {0.1f, 0.7f, 0.3f, 1},
                                {0.95f, 0.45f, 0.1f, 1}};
    for (int i = 0; i < count; ++i) {
        CarLookSettings look;
        look.style = kAllCarStyles[i];
        look.paint = paints[i % 5];
        look.spoiler = i % 2 == 1;
        if (i % 3 == 0) look.stripe = glm::vec4(0.95f, 0.95f, 0.95f, 1);
        Node* root = Node::Create("Car");
        CarBodyParts parts = BuildCarLook(*root, look);
        SCOPED_TRACE(CarStyleName(look.style));

        auto front = Shot(parts, frontLeft);
        ASSERT_TRUE(front);
        const int column = i % kColumns, row = 3 * (i / kColumns);
        Paste(atlas, *front, column, row);
        Paste(atlas, *Shot(parts, rearRight), column, row + 1);
        auto side = Shot(parts, leftSide);
        Paste(atlas, *side, column, row + 2);

        // Seen from the left: the door is paint, lit by the sun on that side.
        const CarHull hull(Sanitized(look));
        CarHull::Station mid = hull.SectionAt(hull.UAt(0));
        glm::ivec4 door =
            At(*side, {-mid.p[CarHull::kBulge].x,
                       (mid.p[CarHull::kBulge].y + mid.p[CarHull::kShoulder].y) * 0.5f, 0});
        glm::ivec4 expect = glm::ivec4(look.paint * 255.0f);
        int strongest = 0, weakest = 0;
        for (int c = 1; c < 3; ++c) {
            if (look.paint[c] > look.paint[strongest]) strongest = c;
            if (look.paint[c] < look.paint[weakest]) weakest = c;
        }
        EXPECT_GT(door[strongest], door[weakest] + 60) << door.r << " " << door.g << " " << door.b;
        EXPECT_GT(door.r + door.g + door.b, (expect.r + expect.g + expect.b) / 3);

        // The tyre's tread below the hub is dark rubber.
        const glm::vec3 wheel = parts.wheelPositions[CarBodyParts::kFrontLeft];
        glm::ivec4 tyre = At(*side, {wheel.x - parts.wheelWidth * 0.5f,
                                     wheel.y - parts.wheelRadius * 0.9f, wheel.z});
        EXPECT_LT(tyre.r + tyre.g + tyre.b, 160) << tyre.r << " " << tyre.g << " " << tyre.b;

        if (look.style != CarStyle::Buggy) {
            // A side window: dark glass with the dark cabin behind it.
            float u = (std::max(hull.shape().sideGlassFrom,
                                hull.shape().ZoneStart(CarBodyShape::Zone::Roof)) +
                       hull.shape().sideGlassTo) *
                      0.5f;
            CarHull::Station s = hull.SectionAt(u);
            bool pillar = false;
            for (float p : hull.shape().pillars) pillar = pillar || std::abs(p - u) < 0.03f;
            if (pillar) u += 0.05f;
            s = hull.SectionAt(u);
            glm::vec2 lo = s.p[CarHull::kBelt], hi = s.p[CarHull::kRoofEdge];
            glm::vec2 at = lo + (hi - lo) * 0.45f;
            glm::ivec4 glass = At(*side, {-at.x, at.y, hull.ZAt(u)});
            EXPECT_LT(glass.r + glass.g + glass.b, 180)
                << glass.r << " " << glass.g << " " << glass.b;
        }
        DestroyImmediate(root);
    }
    // Kept for looking at: the ten styles from the front left, the rear right and the side.
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/korvane_car_looks.png";
    EXPECT_TRUE(engine::ImageFile::WritePng(atlas, path)) << path;
}

TEST_F(CarLookGpuTest, ADecalShowsInItsOwnColourOnBothDoors) {
    CarLookSettings look;
    const glm::vec4 red(0.85f, 0.1f, 0.1f, 1), green(0.1f, 0.8f, 0.2f, 1);
    look.paint = red;
    Node* root = Node::Create("Car");
    CarBodyParts parts = BuildCarLook(*root, look);
    const int number = CarStyling::DecalIndex("Decal_04");

    // Points on the left door's skin, found through the wrap space: one in the roundel's ring
    // on its middle, one in the paint ahead of the roundel.
    const CarHull hull(Sanitized(look));
    const DecalMapping map = DecalMapping::ForHull(hull);
    const float middle = hull.ZAt(2.05f / 4.3f);
    auto skin = [&](float t, float z) {
        const CarHull::Station s = hull.SectionAt(hull.UAt(z));
        const glm::vec2 belt = s.p[CarHull::kBelt], bulge = s.p[CarHull::kBulge];
        const glm::vec2 p = belt + (bulge - belt) * t;
        return glm::vec3(-p.x, p.y, z);
    };
    auto covered = [&](float t, float z) {
        return DecalPatterns::Covers(number, map.UV(skin(t, z)));
    };
    float inRing = -1;
    for (float t = 0.05f; t < 0.95f && inRing < 0; t += 0.01f)
        if (covered(t - 0.02f, middle) && covered(t, middle) && covered(t + 0.02f, middle))
            inRing = t;
    ASSERT_GE(inRing, 0) << "the roundel crosses the door's middle";
    const glm::vec3 ring = skin(inRing, middle), paint = skin(0.6f, middle + 0.5f);
    ASSERT_FALSE(DecalPatterns::Covers(number, map.UV(paint)));

    struct Case {
        const char* what;
        int decal;
        bool decalShows;
    };
    const Case cases[] = {{"no decal", -1, false}, {"the race number", number, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarStyling::SetPaint(*root, red, c.decal, green);
        for (float side : {1.0f, -1.0f}) {
            const char* door = side > 0 ? "left door" : "right door";
            auto shot = Shot(parts, {side, -0.08f, 0});
            ASSERT_TRUE(shot);
            const glm::vec3 flip(side, 1, 1);
            const glm::ivec4 inside = At(*shot, ring * flip), outside = At(*shot, paint * flip);
            EXPECT_GT(outside.r, outside.g + 40) << door << ": paint";
            if (c.decalShows) {
                EXPECT_GT(inside.g, inside.r + 40) << door << ": the decal's colour";
            } else {
                EXPECT_GT(inside.r, inside.g + 40) << door << ": paint";
            }
        }
    }
    DestroyImmediate(root);
}

}  // namespace
}  // namespace vehicle
