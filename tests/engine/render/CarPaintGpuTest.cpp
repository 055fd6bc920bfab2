#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MaterialPropertyBlock.h"
#include "tests/engine/render/GpuFixture.h"

namespace engine::test {
namespace {

// Boxes lit by a white ambient light only, so a pixel shows its albedo exactly.
class CarPaintGpuTest : public GpuRenderTest {
protected:
    void SetUp() override {
        GpuRenderTest::SetUp();
        if (IsSkipped()) return;
        cam = MakeCamera({0, 0, -8});
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
        Light* sun = MakeSun({0, 90, 0});
        sun->shadows = false;
        sun->intensity = 0;
        RenderSettings::Instance().fogMode = FogMode::Off;
        RenderSettings::Instance().ambientLight = {1, 1, 1, 1};
    }

    static std::shared_ptr<Texture2D> Mask(std::uint8_t alpha) {
        auto t = std::make_shared<Texture2D>(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) t->SetPixel(x, y, {255, 255, 255, alpha});
        return t;
    }
    static glm::ivec4 Bytes(const glm::vec4& c) { return glm::ivec4(c * 255.0f + 0.5f); }
    static bool Near(const glm::ivec4& a, const glm::ivec4& b) {
        glm::ivec4 d = glm::abs(a - b);
        return d.r <= 1 && d.g <= 1 && d.b <= 1;
    }

    Camera* cam = nullptr;
};

// Where an override sits: on the material itself, the whole renderer or the renderer's slot.
enum class Where { Material, Renderer, Slot };

struct PaintCase {
    const char* name;
    Where where;
    glm::vec4 main;
    glm::vec4 decal;
    int maskAlpha;  ///< -1: no mask texture set
    glm::vec4 expected;
};

TEST_F(CarPaintGpuTest, RenderersSharingOnePaintDrawTheirOwnOverrides) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), yellow(1, 1, 0, 1);
    const glm::vec4 halfway(0.5f, 0.5f, 0, 1);
    const std::vector<PaintCase> cases = {
        {"paint on the renderer", Where::Renderer, green, blue, -1, green},
        {"paint on the slot", Where::Slot, blue, red, -1, blue},
        {"empty mask keeps the paint", Where::Slot, yellow, blue, 0, yellow},
        {"full mask shows the decal", Where::Renderer, red, green, 255, green},
        {"half mask blends", Where::Slot, red, green, 128, halfway},
    };
    // The shared material says white paint and a white decal; every box overrides it.
    auto shared = std::make_shared<Material>("CarPaint");
    shared->SetColor("_MainColor", {1, 1, 1, 1});
    auto box = MeshBuilder::Box({1, 1, 1});
    std::vector<glm::vec3> spots;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PaintCase& c = cases[i];
        glm::vec3 at(-3.0f + 1.5f * static_cast<float>(i), 0, 0);
        spots.push_back(at);
        MeshRenderer* r = MakeRenderer(box, shared, at);
        MaterialPropertyBlock b;
        b.SetColor("_MainColor", c.main);
        b.SetColor("_DecalColor", c.decal);
        if (c.maskAlpha >= 0)
            b.SetTexture("_MainTex", Mask(static_cast<std::uint8_t>(c.maskAlpha)));
        if (c.where == Where::Slot)
            r->SetPropertyBlock(b, 0);
        else
            r->SetPropertyBlock(b);
    }
    // One box without overrides shows the material's paint.
    glm::vec3 plain(0, 2, 0);
    MakeRenderer(box, shared, plain);

    auto frame = Frame();
    ASSERT_TRUE(frame);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        glm::ivec4 got = At(*frame, cam->WorldToScreenPoint(spots[i]));
        glm::ivec4 want = Bytes(cases[i].expected);
        EXPECT_TRUE(Near(got, want))
            << cases[i].name << ": got " << got.r << "," << got.g << "," << got.b << " want "
            << want.r << "," << want.g << "," << want.b;
    }
    EXPECT_EQ(At(*frame, cam->WorldToScreenPoint(plain)), glm::ivec4(255, 255, 255, 255));
}

TEST_F(CarPaintGpuTest, MaterialPropertiesPaintAndTheTintMultiplies) {
    // Set on the material: paint, decal colour and mask, and the vertex tint of "Lit".
    auto decalled = std::make_shared<Material>("CarPaint");
    decalled->SetColor("_MainColor", {1, 0, 0, 1});
    decalled->SetColor("_DecalColor", {0, 0, 1, 1});
    decalled->SetTexture("_MainTex", Mask(255));
    auto tinted = std::make_shared<Material>("CarPaint");
    tinted->SetColor("_MainColor", {1, 1, 0, 1});
    tinted->SetColor({0.5f, 1, 1, 1});
    auto box = MeshBuilder::Box({1, 1, 1});
    MakeRenderer(box, decalled, {-1, 0, 0});
    MakeRenderer(box, tinted, {1, 0, 0});
    auto frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(At(*frame, cam->WorldToScreenPoint({-1, 0, 0})), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(*frame, cam->WorldToScreenPoint({1, 0, 0})), {128, 255, 0, 255}));
}

TEST_F(CarPaintGpuTest, PaintWithAnEmptyMaskLooksExactlyLikeLit) {
    // Sunlit, shaded shapes of many triangles: the paint shader must light every pixel of them
    // to the very same bytes as "Lit" with the paint as its colour.
    RenderSettings::Instance().ambientLight = {0.3f, 0.32f, 0.35f, 1};
    Light* sun = MakeSun({40, 30, 0});
    sun->shadows = false;
    sun->intensity = 1;
    const glm::vec4 colour(0.62f, 0.17f, 0.09f, 1);
    auto lit = std::make_shared<Material>("Lit");
    lit->SetColor(colour);
    auto paint = std::make_shared<Material>("CarPaint");
    paint->SetColor("_MainColor", colour);
    paint->SetTexture("_MainTex", Mask(0));
    MeshRenderer* box = MakeRenderer(MeshBuilder::Box({1.6f, 1.6f, 1.6f}), lit, {-1.3f, 0, 0});
    box->transform().SetRotation(math::Euler(20, 35, 0));
    MeshRenderer* ball = MakeRenderer(MeshBuilder::Sphere(1.1f, 32, 24), lit, {1.3f, 0, 0});

    auto before = Frame();
    ASSERT_TRUE(before);
    box->SetSharedMaterial(paint);
    ball->SetSharedMaterial(paint);
    auto after = Frame();
    ASSERT_TRUE(after);
    int shown = 0, differ = 0;
    for (int y = 0; y < before->height(); ++y)
        for (int x = 0; x < before->width(); ++x) {
            const glm::ivec4 a(before->GetPixel(x, y)), b(after->GetPixel(x, y));
            shown += Brightness(a) > 0 ? 1 : 0;
            differ += a != b ? 1 : 0;
        }
    EXPECT_GT(shown, kSize * kSize / 20) << "the shapes are in view";
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace engine::test
