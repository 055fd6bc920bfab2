#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/ImageFile.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SunShadow.h"
#include "tests/engine/render/GpuFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

class RenderGpuTest : public GpuRenderTest {
protected:
    void SetUp() override {
        GpuRenderTest::SetUp();
        if (IsSkipped()) return;
        cam = MakeCamera({0, 0, -6});
        cam->clearFlags = CameraClear::Sky;
        // The sun travels along +X, lighting faces that look towards -X.
        sun = MakeSun({0, 90, 0});
        sun->shadows = false;
        RenderSettings::Instance().fogMode = FogMode::Off;
    }
    Camera* cam = nullptr;
    Light* sun = nullptr;
};

TEST_F(RenderGpuTest, ALitBoxStandsOutOfTheSkyWithALitAndAShadedFace) {
    auto mat = std::make_shared<Material>("Lit");
    mat->SetColor({0.8f, 0.8f, 0.8f, 1});
    MeshRenderer* box = MakeRenderer(MeshBuilder::Box({2, 2, 2}), mat, {0, 0, 0});
    box->transform().SetRotation(math::Euler(0, 45, 0));
    auto frame = Frame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), kSize);

    std::set<std::uint32_t> colours;
    for (int y = 0; y < kSize; y += 4)
        for (int x = 0; x < kSize; x += 4) {
            glm::u8vec4 c = frame->GetPixel(x, y);
            colours.insert(c.r | c.g << 8 | c.b << 16);
        }
    EXPECT_GT(colours.size(), 10u) << "sky gradient and two faces, not one flat colour";

    // With a yaw of 45° the box shows its -Z face on the left (facing the sun) and its +X
    // face on the right (facing away); the camera finds them on screen.
    glm::ivec4 lit = At(*frame, cam->WorldToScreenPoint({-0.7f, 0, -0.7f}));
    glm::ivec4 shaded = At(*frame, cam->WorldToScreenPoint({0.7f, 0, -0.7f}));
    glm::ivec4 sky = At(*frame, {5, kSize - 5});
    EXPECT_GT(Brightness(lit), Brightness(shaded) + 60)
        << "lit " << lit.r << " shaded " << shaded.r;
    EXPECT_NE(lit, sky);
    EXPECT_NE(shaded, sky);
    EXPECT_NEAR(shaded.r, 0.8f * RenderSettings::Instance().ambientLight.r * 255, 3)
        << "ambient only";
}

TEST_F(RenderGpuTest, TheSkyIsAGradientFromHorizonToTop) {
    auto frame = Frame();
    ASSERT_TRUE(frame);
    const RenderSettings& rs = RenderSettings::Instance();
    glm::ivec4 horizon = At(*frame, {128, 128});
    glm::ivec4 top = At(*frame, {128, kSize - 1});
    EXPECT_NEAR(horizon.b, rs.skyHorizonColor.b * 255, 3);
    EXPECT_LT(std::abs(top.r - rs.skyTopColor.r * 255),
              std::abs(horizon.r - rs.skyTopColor.r * 255))
        << "the top of the view is nearer the top colour";
}

TEST_F(RenderGpuTest, FogPullsAFarBoxTowardsTheFogColour) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    auto mat = std::make_shared<Material>("Lit");
    mat->SetColor({0, 0, 1, 1});
    MakeRenderer(MeshBuilder::Box({20, 20, 1}), mat, {0, 0, 74});
    glm::vec2 centre(128, 128);

    auto clear = Frame();
    RenderSettings& rs = RenderSettings::Instance();
    rs.fogMode = FogMode::Linear;
    rs.fogColor = {1, 0, 0, 1};
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 110;
    auto fogged = Frame();
    ASSERT_TRUE(clear && fogged);
    glm::ivec4 a = At(*clear, centre), b = At(*fogged, centre);
    EXPECT_LT(a.r, 10);
    // 80 m of a 10..110 m linear fog: 70 % fog.
    EXPECT_NEAR(b.r, 0.7f * 255, 6);
    EXPECT_LT(b.b, a.b);
}

TEST_F(RenderGpuTest, InstancedCopiesKeepTheirOwnColours) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    RenderSettings::Instance().ambientLight = {1, 1, 1, 1};
    sun->intensity = 0;
    auto mat = std::make_shared<Material>("Lit");
    auto box = MeshBuilder::Box();
    const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    glm::vec3 spots[] = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* r = MakeRenderer(box, mat, spots[i]);
        MaterialPropertyBlock b;
        b.SetColor("_Color", colours[i]);
        r->SetPropertyBlock(b);
    }
    auto frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(renderer().stats().batches, 1);
    for (int i = 0; i < 3; ++i) {
        glm::ivec4 c = At(*frame, cam->WorldToScreenPoint(spots[i]));
        EXPECT_EQ(c, glm::ivec4(glm::vec4(colours[i]) * 255.0f)) << "box " << i;
    }
}

TEST_F(RenderGpuTest, TexturesAreTheRightWayUp) {
    cam->clearFlags = CameraClear::SolidColor;
    auto tex = std::make_shared<Texture2D>(1, 2);
    tex->SetPixel(0, 0, {255, 0, 0, 255});  // top row
    tex->SetPixel(0, 1, {0, 0, 255, 255});
    // Nearest filtering returns one texel unmixed. The quad spans y from -2 to 2, so the probes at
    // 1 and -1 fall in the middle of the upper and lower texel.
    tex->filter = TextureFilter::Nearest;
    auto mat = std::make_shared<Material>("Unlit");
    mat->SetMainTexture(tex);
    MakeRenderer(MeshBuilder::Quad(4, 4), mat, {0, 0, 0});
    auto frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(At(*frame, cam->WorldToScreenPoint({0, 1, 0})), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(At(*frame, cam->WorldToScreenPoint({0, -1, 0})), glm::ivec4(0, 0, 255, 255));
}

TEST_F(RenderGpuTest, TheSunCastsShadowsOnlyAtHighQuality) {
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetRotation(math::Euler(35, 0, 0));
    sun->transform().SetRotation(math::Euler(90, 0, 0));  // straight down
    sun->shadows = true;
    sun->shadowStrength = 1;
    auto mat = std::make_shared<Material>("Lit");
    MakeRenderer(MeshBuilder::Plane(30, 30), mat, {0, 0, 0});
    // The box spans heights 2 to 4, and a vertical sun drops its shadow on x and z from -1 to 1.
    // The view ray to the point under it reaches height 2 at z = -3.2, still in front of the box's
    // face at z = -1, so the box does not hide that ground.
    MakeRenderer(MeshBuilder::Box({2, 2, 2}), mat, {0, 3, 0});
    // Straight under the box, seen past its front edge from above, and in the open beside it.
    glm::vec3 under(0, 0, -0.8f), open(4, 0, -0.8f);

    QualitySettings::SetQualityLevel(2);
    auto high = Frame();
    // The count has to be read here, because the low quality frame below replaces the stats.
    EXPECT_GT(renderer().stats().shadowCasters, 0);
    QualitySettings::SetQualityLevel(0);
    auto low = Frame();
    ASSERT_TRUE(high && low);
    glm::ivec4 u = At(*high, cam->WorldToScreenPoint(under));
    glm::ivec4 o = At(*high, cam->WorldToScreenPoint(open));
    EXPECT_LT(Brightness(u) + 100, Brightness(o)) << "the ground under the box is in shadow";
    // With no shadow, two points on one flat plane under a directional light get the same colour,
    // so no margin is needed.
    EXPECT_EQ(At(*low, cam->WorldToScreenPoint(under)), At(*low, cam->WorldToScreenPoint(open)));
}

// The kept shadow map is only redrawn when a caster changes: each change has to show, both
// while the caster counts as moving and once it has come to rest in the kept map again.
TEST_F(RenderGpuTest, ShadowsFollowTheirCastersThroughTheKeptMap) {
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetRotation(math::Euler(35, 0, 0));
    sun->transform().SetRotation(math::Euler(90, 0, 0));
    sun->shadows = true;
    sun->shadowStrength = 1;
    auto mat = std::make_shared<Material>("Lit");
    MakeRenderer(MeshBuilder::Plane(30, 30), mat, {0, 0, 0});
    MeshRenderer* box = MakeRenderer(MeshBuilder::Box({2, 2, 2}), mat, {0, 3, 0});
    const glm::vec3 home(0, 3, 0), under(0, 0, -0.8f), open(4, 0, -0.8f);
    int lit = 0;  // the open ground before each change
    auto dark = [&](const Texture2D& f, glm::vec3 p) {
        return Brightness(At(f, cam->WorldToScreenPoint(p))) + 100 < lit;
    };
    auto settle = [&] {
        for (int i = 0; i < SunShadow::kSettleFrames; ++i) engine.Step(1.0 / 60);
        return Frame();
    };

    struct Case {
        const char* what;
        std::function<void()> change;
        bool underDark, openDark;
    } cases[] = {
        {"moved over",
         [&] {
             box->transform().SetPosition({4, 3, 0});
         },
         false, true},
        {"disabled", [&] { box->SetEnabled(false); }, false, false},
        {"no longer casting", [&] { box->castShadows = false; }, false, false},
        {"grown",
         [&] {
             box->transform().SetLocalScale({6, 1, 1});
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->transform().SetPosition(home);
        box->transform().SetLocalScale({1, 1, 1});
        box->SetEnabled(true);
        box->castShadows = true;
        auto before = settle();
        ASSERT_TRUE(before);
        EXPECT_EQ(renderer().stats().shadowPasses, 0) << "a still scene keeps its map";
        lit = Brightness(At(*before, cam->WorldToScreenPoint(open)));
        ASSERT_TRUE(dark(*before, under));

        c.change();
        auto changed = Frame();
        auto rested = settle();
        ASSERT_TRUE(changed && rested);
        EXPECT_EQ(dark(*changed, under), c.underDark) << "just changed";
        EXPECT_EQ(dark(*changed, open), c.openDark) << "just changed";
        EXPECT_EQ(dark(*rested, under), c.underDark) << "at rest";
        EXPECT_EQ(dark(*rested, open), c.openDark) << "at rest";
    }
}

// A turning caster is drawn over a copy of the kept map each frame; once it rests it goes into
// the kept map itself. Both ways have to give the same picture, and neither may keep any of
// the poses it turned through.
TEST_F(RenderGpuTest, AMovingCastersShadowMatchesTheKeptOne) {
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetRotation(math::Euler(35, 0, 0));
    sun->transform().SetRotation(math::Euler(60, 20, 0));
    sun->shadows = true;
    sun->shadowStrength = 1;
    auto mat = std::make_shared<Material>("Lit");
    MakeRenderer(MeshBuilder::Plane(30, 30), mat, {0, 0, 0});
    MakeRenderer(MeshBuilder::Box({1, 1, 1}), mat, {-2.5f, 0.5f, 1});
    MeshRenderer* spinner = MakeRenderer(MeshBuilder::Box({3, 0.5f, 0.5f}), mat, {0, 2, 0});
    // Twelve turns of 15° add up to 180°, with a frame drawn at each pose. A pose left behind in
    // the kept map would leave extra shadow on the plane.
    for (int i = 0; i < 12; ++i) {
        spinner->transform().Rotate({0, 15, 0});
        engine.Step(1.0 / 60);
    }
    // Frame() steps once more without turning the bar, so this picture and the rested one show the
    // same pose and can be compared pixel by pixel.
    auto turning = Frame();
    EXPECT_GT(renderer().stats().shadowCasters, 0);
    for (int i = 0; i < SunShadow::kSettleFrames; ++i) engine.Step(1.0 / 60);
    auto rested = Frame();
    ASSERT_TRUE(turning && rested);
    EXPECT_EQ(turning->pixels(), rested->pixels());
    // Guards the equality above: if neither the bar nor its shadow were in view, two identical
    // pictures would prove nothing.
    spinner->SetEnabled(false);
    auto without = Frame();
    ASSERT_TRUE(without);
    EXPECT_NE(without->pixels(), rested->pixels()) << "the spinner and its shadow are in view";
}

// A caster that keeps moving is drawn over the kept map every frame; none of the places it
// passed may keep its shadow, and where it stops the shadow is the one the kept map gives.
TEST_F(RenderGpuTest, AMovingCasterLeavesNoShadowBehind) {
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetRotation(math::Euler(35, 0, 0));
    sun->transform().SetRotation(math::Euler(90, 0, 0));
    sun->shadows = true;
    sun->shadowStrength = 1;
    auto mat = std::make_shared<Material>("Lit");
    MakeRenderer(MeshBuilder::Plane(30, 30), mat, {0, 0, 0});
    MeshRenderer* box = MakeRenderer(MeshBuilder::Box({1, 1, 1}), mat, {-4, 2, 0});
    for (int i = 0; i < 2 * SunShadow::kSettleFrames; ++i) engine.Step(1.0 / 60);
    auto still = Frame();
    ASSERT_TRUE(still);
    const int lit = Brightness(At(*still, cam->WorldToScreenPoint({4, 0, 0})));
    ASSERT_LT(Brightness(At(*still, cam->WorldToScreenPoint({-4, 0, 0}))) + 100, lit);

    std::shared_ptr<Texture2D> moving;
    for (float x = -3.5f; x <= 4.0f; x += 0.5f) {
        box->transform().SetPosition({x, 2, 0});
        moving = Frame();
        ASSERT_TRUE(moving);
    }
    for (float x : {-4.0f, -2.0f, 0.0f, 2.0f})
        EXPECT_NEAR(Brightness(At(*moving, cam->WorldToScreenPoint({x, 0, 0}))), lit, 6)
            << "ground at x " << x << " after the box went by";
    EXPECT_LT(Brightness(At(*moving, cam->WorldToScreenPoint({4, 0, 0}))) + 100, lit);
    for (int i = 0; i < SunShadow::kSettleFrames; ++i) engine.Step(1.0 / 60);
    auto rested = Frame();
    ASSERT_TRUE(rested);
    EXPECT_EQ(moving->pixels(), rested->pixels());
}

TEST_F(RenderGpuTest, ARenderTextureRoundTripsThroughPng) {
    TempDir dir;
    auto rt = std::make_shared<RenderTexture>(64, 48, true, "capture");
    cam->targetTexture = rt;
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    auto mat = std::make_shared<Material>("Unlit");
    mat->SetColor({1, 0, 0, 1});
    MakeRenderer(MeshBuilder::Box({1, 1, 1}), mat, {0, 0, 0});
    // Draws into the target at once, without an engine step, so that the pixels can be read
    // straight away.
    cam->Render();

    auto direct = rt->ReadPixels();
    ASSERT_TRUE(direct);
    std::string path = dir.File("rt.png");
    ASSERT_TRUE(rt->SavePng(path));
    auto back = ImageFile::ReadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 64);
    EXPECT_EQ(back->height(), 48);
    EXPECT_EQ(back->pixels(), direct->pixels());
    // The unit box covers the centre of the 64 by 48 target but not its corner, so one pixel shows
    // the background and one the box.
    EXPECT_EQ(back->GetPixel(0, 0), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(back->GetPixel(32, 24), glm::u8vec4(255, 0, 0, 255));

    // A material can sample it: the render texture's colour on a quad of the screen.
    auto show = std::make_shared<Material>("Unlit");
    show->SetMainTexture(rt->colorTexture());
    // The first camera still targets the texture, so this second one supplies the window's
    // picture. The quad at z = -14 is in front of this camera but behind the first at z = -6, so
    // the texture is not drawn into itself.
    Camera* screenCam = MakeCamera({0, 0, -20});
    screenCam->clearFlags = CameraClear::SolidColor;
    screenCam->backgroundColor = {0, 0, 0, 1};
    MakeRenderer(MeshBuilder::Quad(4, 3), show, {0, 0, -14});
    auto frame = Frame();
    ASSERT_TRUE(frame);
    // The probe is just inside the quad's corner at (2, 1.5), where the texture shows its green
    // background rather than the red box.
    EXPECT_EQ(At(*frame, screenCam->WorldToScreenPoint({1.8f, 1.3f, -14})),
              glm::ivec4(0, 255, 0, 255));
}

TEST_F(RenderGpuTest, AnOverlayQuadLandsAtItsPixelsFromTheBottomLeft) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    // The quad covers pixels 20 to 59 across and 10 to 29 up, with its far edges excluded. That is
    // why 19 and 60 must both be black; a vertically flipped quad would cover the probe at height
    // 236.
    renderer().AddOverlay([](SpriteBatch& batch, glm::ivec2 size) {
        EXPECT_EQ(size, glm::ivec2(kSize, kSize));
        glm::vec4 red(1, 0, 0, 1);
        Vertex2D q[4] = {{{20, 10}, {0, 0}, red},
                         {{20, 30}, {0, 1}, red},
                         {{60, 30}, {1, 1}, red},
                         {{60, 10}, {1, 0}, red}};
        batch.AddQuads(nullptr, q, 1);
    });
    auto frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(renderer().stats().overlayQuads, 1);
    EXPECT_EQ(At(*frame, {40, 20}), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(At(*frame, {40, kSize - 20}), glm::ivec4(0, 0, 0, 255)) << "not mirrored";
    EXPECT_EQ(At(*frame, {19, 20}), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(At(*frame, {60, 20}), glm::ivec4(0, 0, 0, 255));
}

TEST_F(RenderGpuTest, OneOverlayDrawSamplesEachQuadsOwnTexture) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    // Five flat textures: the first four share one draw, the fifth starts another.
    const glm::u8vec4 colours[5] = {{255, 0, 0, 255},
                                    {0, 255, 0, 255},
                                    {0, 0, 255, 255},
                                    {255, 255, 0, 255},
                                    {0, 255, 255, 255}};
    std::vector<std::shared_ptr<Texture2D>> textures;
    for (const auto& c : colours) {
        auto t = std::make_shared<Texture2D>(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) t->SetPixel(x, y, c);
        textures.push_back(t);
    }
    // The callback runs inside Frame() and reads the textures and colours by reference, so both
    // have to outlive that call.
    renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2) {
        for (int i = 0; i < 5; ++i) {
            // Quads are 30 wide and start every 40 pixels, so quad i has its middle at 25 + 40 ×
            // i; the last one ends at 200, inside the window.
            float x = 10.0f + 40.0f * i;
            glm::vec4 white(1);
            Vertex2D q[4] = {{{x, 10}, {0, 0}, white},
                             {{x, 40}, {0, 1}, white},
                             {{x + 30, 40}, {1, 1}, white},
                             {{x + 30, 10}, {1, 0}, white}};
            batch.AddQuads(textures[i], q, 1);
        }
        EXPECT_EQ(batch.commands().size(), 2u);
    });
    auto frame = Frame();
    ASSERT_TRUE(frame);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(*frame, {25 + 40 * i, 25}), glm::ivec4(colours[i])) << "quad " << i;
}

// Quads are drawn the cheapest way that gives the same picture: fully opaque ones unblended,
// invisible ones not at all. Each case is a quad over the blue background; where its texture
// is see-through it is green, which shows if the see-through part were drawn unblended.
TEST_F(RenderGpuTest, OverlayQuadsShowWhatIsUnderTheirSeeThroughParts) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    auto halfClear = std::make_shared<Texture2D>(8, 2);  // left half see-through green
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            halfClear->SetPixel(x, y,
                                x < 4 ? glm::u8vec4(0, 255, 0, 0) : glm::u8vec4(255, 0, 0, 255));
    auto red = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) red->SetPixel(x, y, {255, 0, 0, 255});
    auto premultiplied = std::make_shared<Material>("UI");
    premultiplied->SetBlendMode(BlendMode::Premultiplied);
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        std::shared_ptr<Material> material;
        glm::vec4 colour;
        glm::ivec4 left, right;  ///< the pixels at a quarter and three quarters across
    } cases[] = {
        {"opaque", red, nullptr, {1, 1, 1, 1}, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"half see-through", halfClear, nullptr, {1, 1, 1, 1}, {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"opaque texture, half alpha",
         red,
         nullptr,
         {1, 1, 1, 0.5f},
         {128, 0, 128, 255},
         {128, 0, 128, 255}},
        {"invisible", red, nullptr, {1, 1, 1, 0}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"premultiplied, alpha 0 adds its colour",
         red,
         premultiplied,
         {1, 1, 1, 0},
         {255, 0, 255, 255},
         {255, 0, 255, 255}},
    };
    renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2) {
        float y = 10;
        for (const Case& c : cases) {
            Vertex2D q[4] = {{{20, y}, {0, 0}, c.colour},
                             {{20, y + 30}, {0, 1}, c.colour},
                             {{220, y + 30}, {1, 1}, c.colour},
                             {{220, y}, {1, 0}, c.colour}};
            batch.AddQuads(c.texture, q, 1, c.material);
            y += 40;
        }
    });
    auto frame = Frame();
    ASSERT_TRUE(frame);
    float y = 25;
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) {
            const glm::ivec4 want = c.left, got = At(*frame, {70, y});
            EXPECT_NEAR(got[k], want[k], 1) << c.what << ", left, channel " << k;
            const glm::ivec4 want2 = c.right, got2 = At(*frame, {170, y});
            EXPECT_NEAR(got2[k], want2[k], 1) << c.what << ", right, channel " << k;
        }
        y += 40;
    }
}

// A panel that hides the whole screen spares drawing the view under it; anything less than a
// full, fully opaque, unclipped panel leaves the view drawn.
TEST_F(RenderGpuTest, AFullScreenOpaquePanelSparesTheViewUnderIt) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    auto grey = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) grey->SetPixel(x, y, {90, 90, 90, 255});
    auto holed = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) holed->SetPixel(x, y, {90, 90, 90, x == 3 ? 254 : 255});
    const float n = kSize;
    const ClipRect inset{1, 0, n - 1, n};
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        glm::vec2 lo, hi;
        float alpha;
        const ClipRect* clip;
        bool viewDrawn;
    } cases[] = {
        {"the whole screen", grey, {0, 0}, {n, n}, 1, nullptr, false},
        {"past every edge", grey, {-20, -20}, {n + 20, n + 20}, 1, nullptr, false},
        {"a pixel short", grey, {0, 0}, {n - 1, n}, 1, nullptr, true},
        {"nearly opaque", grey, {0, 0}, {n, n}, 0.99f, nullptr, true},
        {"a see-through column", holed, {0, 0}, {n, n}, 1, nullptr, true},
        {"clipped short", grey, {0, 0}, {n, n}, 1, &inset, true},
    };
    const Case* current = nullptr;
    renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2) {
        const Case& c = *current;
        const glm::vec4 colour(1, 1, 1, c.alpha);
        Vertex2D q[4] = {{c.lo, {0, 0}, colour},
                         {{c.lo.x, c.hi.y}, {0, 1}, colour},
                         {c.hi, {1, 1}, colour},
                         {{c.hi.x, c.lo.y}, {1, 0}, colour}};
        batch.AddQuads(c.texture, q, 1, nullptr, c.clip);
    });
    const glm::ivec4 panel(90, 90, 90, 255), view(0, 0, 255, 255);
    for (const Case& c : cases) {
        current = &c;
        auto frame = Frame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(renderer().stats().cameras, c.viewDrawn ? 1 : 0) << c.what;
        if (!c.viewDrawn) {
            EXPECT_EQ(At(*frame, {n / 2, n / 2}), panel) << c.what;
            EXPECT_EQ(At(*frame, {0, 0}), panel) << c.what;
            EXPECT_EQ(At(*frame, {n - 1, n - 1}), panel) << c.what;
        }
        if (c.hi.x < n) {
            EXPECT_EQ(At(*frame, {n - 0.5f, n / 2}), view) << c.what;
        }
    }
}

// The view is not drawn where an opaque panel will cover it; everywhere else, and under a
// panel that lets it show through or is clipped, it is drawn as without the panel.
TEST_F(RenderGpuTest, APanelHidesOnlyWhatItCovers) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    auto mat = std::make_shared<Material>("Lit");
    mat->SetColor({0.9f, 0.5f, 0.2f, 1});
    MeshRenderer* box = MakeRenderer(MeshBuilder::Box({6, 6, 1}), mat, {0, 0, 0});
    box->transform().SetRotation(math::Euler(0, 30, 0));
    auto grey = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) grey->SetPixel(x, y, {90, 90, 90, 255});
    const float n = kSize;
    const ClipRect leftQuarter{0, 0, n / 4, n};
    struct Case {
        const char* what;
        float alpha;
        const ClipRect* clip;
    } cases[] = {{"opaque", 1, nullptr},
                 {"half see-through", 0.5f, nullptr},
                 {"opaque, clipped to its left half", 1, &leftQuarter}};
    const Case* current = nullptr;
    renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2) {
        if (!current) return;
        const glm::vec4 colour(1, 1, 1, current->alpha);
        Vertex2D q[4] = {{{0, 0}, {0, 0}, colour},
                         {{0, n}, {0, 1}, colour},
                         {{n / 2, n}, {1, 1}, colour},
                         {{n / 2, 0}, {1, 0}, colour}};  // the left half of the screen
        batch.AddQuads(grey, q, 1, nullptr, current->clip);
    });
    auto bare = Frame();
    ASSERT_TRUE(bare);
    const glm::vec2 under(n * 3 / 8, n / 2), beside(n * 5 / 8, n / 2), edge(n / 2 + 1, n / 3);
    ASSERT_NE(At(*bare, under), glm::ivec4(0, 0, 255, 255)) << "the box is under the panel";
    for (const Case& c : cases) {
        current = &c;
        auto frame = Frame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(At(*frame, beside), At(*bare, beside)) << c.what;
        EXPECT_EQ(At(*frame, edge), At(*bare, edge)) << c.what;
        const glm::ivec4 view = At(*bare, under), got = At(*frame, under);
        for (int k = 0; k < 3; ++k) {
            const float panel = 90, want = c.clip ? static_cast<float>(view[k])
                                                  : c.alpha * panel + (1 - c.alpha) * view[k];
            EXPECT_NEAR(got[k], want, 1.5f) << c.what << ", channel " << k;
        }
    }
}

TEST_F(RenderGpuTest, UiShadersGreyAndLightTheirQuads) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    auto grey = std::make_shared<Material>("UI/Greyscale");
    auto light = std::make_shared<Material>("UI/ButtonLight");
    light->SetFloat("_Brightness", 0.5f);
    light->SetFloat("_CosAngle", 1);
    light->SetFloat("_SinAngle", 0);
    light->SetVector("_LightTilingOffset", {1, 1, 0, 0});
    // A copy with only the brightness changed, so that any difference between the two quads comes
    // from the light band.
    auto dark = std::make_shared<Material>(*light);
    dark->SetFloat("_Brightness", 0);
    renderer().AddOverlay([&](SpriteBatch& batch, glm::ivec2) {
        auto quad = [&](float x, glm::vec4 c, const std::shared_ptr<Material>& m) {
            Vertex2D q[4] = {{{x, 0}, {0, 0}, c},
                             {{x, 40}, {0, 1}, c},
                             {{x + 40, 40}, {1, 1}, c},
                             {{x + 40, 0}, {1, 0}, c}};
            batch.AddQuads(nullptr, q, 1, m);
        };
        quad(0, {1, 0, 0, 1}, grey);
        quad(50, {0.2f, 0.2f, 0.2f, 1}, light);
        quad(100, {0.2f, 0.2f, 0.2f, 1}, dark);
    });
    auto frame = Frame();
    ASSERT_TRUE(frame);
    glm::ivec4 g = At(*frame, {20, 20});
    EXPECT_EQ(g.r, g.g);
    // Pure red turns into its luma weight, 0.299 × 255 = 76, in all three channels.
    EXPECT_NEAR(g.r, 0.299f * 255, 2);
    glm::ivec4 lit = At(*frame, {70, 20}), unlit = At(*frame, {120, 20});
    // With no brightness the quad keeps its own colour, 0.2 × 255 = 51, which is the base the lit
    // quad is measured against.
    EXPECT_NEAR(unlit.r, 51, 2);
    EXPECT_GT(lit.r, unlit.r + 60) << "the band is brightest mid-way across";
    EXPECT_LT(At(*frame, {51, 20}).r, lit.r) << "and fades at the edge";
}

TEST_F(RenderGpuTest, AdditiveParticlesBrightenTheView) {
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    Node* n = Node::Create("fx");
    auto* p = n->AddComponentWith<ParticleSystem>([](ParticleSystem& s) {
        // No particles come from the rate, so the two emitted by hand are the whole count. With
        // zero speed and a point shape they stay on top of each other at the view's centre.
        s.rateOverTime = 0;
        s.startSpeed = {0, 0};
        s.startSize = {3, 3};
        s.shape = ParticleSystem::Shape::Point;
        s.blend = BlendMode::Additive;
        s.startColorA = s.startColorB = {1, 0.5f, 0, 1};
    });
    p->Emit(2);
    auto frame = Frame();
    ASSERT_TRUE(frame);
    glm::ivec4 c = At(*frame, {128, 128});
    EXPECT_GT(c.r, 250) << "two additive quads at the centre";
    EXPECT_EQ(At(*frame, {2, 2}), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(renderer().stats().particles, 2);
}

TEST_F(RenderGpuTest, ABrokenShaderIsLoggedAndSkipped) {
    LogCapture log;
    Shader::Definition def;
    // The undeclared name makes the vertex shader fail to compile, while registering the
    // definition is still accepted.
    def.vertex = "void main() { gl_Position = nonsense; }";
    def.fragment = "out vec4 o; void main() { o = vec4(1.0); }";
    Shader::Register("Test/Broken", def);
    MakeRenderer(MeshBuilder::Box(), std::make_shared<Material>("Test/Broken"), {0, 0, 0});
    ASSERT_TRUE(Frame());
    // The second frame meets the same broken shader again; the count of one below shows that the
    // failure is not logged per frame.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(log.CountContaining("Test/Broken"), 1);
}

TEST_F(RenderGpuTest, AScreenshotIsWrittenAndHeadlessCaptureFails) {
    TempDir dir;
    std::string path = dir.File("shot.png");
    engine.Step(1.0 / 60);
    ASSERT_TRUE(renderer().CaptureScreenshot(path));
    auto shot = ImageFile::ReadPng(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), kSize);
    // Destroying the window takes the GL context with it while the engine and renderer live on, so
    // the next step has to fall back to the headless path.
    window.reset();
    EXPECT_FALSE(renderer().hasContext());
    engine.Step(1.0 / 60);  // headless from here: no GL call may happen
    EXPECT_FALSE(renderer().stats().drewToGpu);
    EXPECT_FALSE(renderer().CaptureScreenshot(dir.File("none.png")));
}

}  // namespace
}  // namespace engine::test
