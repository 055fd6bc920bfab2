// The world's shaders compile in every keyword set a material can ask for, and read what the
// material controllers write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/WorldShaders.h"
#include "tests/engine/render/GpuFixture.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

class WorldShadersGpuTest : public GpuRenderTest {
protected:
    void SetUp() override {
        GpuRenderTest::SetUp();
        if (IsSkipped()) return;
        cam = MakeCamera({0, 0, -4});
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
        sun = MakeSun({30, 20, 0});
        sun->shadows = true;
        RenderSettings::Instance().fogMode = FogMode::Off;
    }
    Camera* cam = nullptr;
    Light* sun = nullptr;
};

TEST_F(WorldShadersGpuTest, EveryKeywordSetCompiles) {
    auto white = std::make_shared<Texture2D>(2, 2, "w");
    for (const auto& [name, def] : WorldShaders::Definitions()) {
        const std::size_t n = def.keywords.size();
        for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
            std::string set = name + ":";
            auto mat = std::make_shared<Material>(name);
            for (std::size_t k = 0; k < n; ++k) {
                if (!(mask & (1u << k))) continue;
                mat->EnableKeyword(def.keywords[k]);
                set += " ";
                set += def.keywords[k];
            }
            if (mask & 2u) mat->SetMainTexture(white);  // MAIN_TEXTURE follows the texture
            SCOPED_TRACE(set);
            LogCapture log;
            MeshRenderer* r = MakeRenderer(MeshBuilder::Box({2, 2, 2}), mat, {0, 0, 0});
            ASSERT_TRUE(Frame());
            EXPECT_EQ(log.CountContaining("cannot"), 0);
            EXPECT_EQ(renderer().stats().batches > 0, true);
            DestroyImmediate(r->node());
        }
    }
}

TEST_F(WorldShadersGpuTest, TrackBlendsItsTwoColoursByTheMask) {
    // A mask black on its left half and white on its right, on a quad facing the camera.
    auto mask = std::make_shared<Texture2D>(2, 1, "mask");
    mask->SetPixel(0, 0, {0, 0, 0, 255});
    mask->SetPixel(1, 0, {255, 255, 255, 255});
    mask->filter = TextureFilter::Nearest;
    auto mat = std::make_shared<Material>("Track");
    mat->SetTexture("_MaskTex", mask);
    MeshRenderer* quad = MakeRenderer(MeshBuilder::Quad(3, 3), mat, {0, 0, 0});
    MaterialPropertyBlock b;
    b.SetColor("_ColorA", {1, 0, 0, 1});
    b.SetColor("_ColorB", {0, 0, 1, 1});
    quad->SetPropertyBlock(b);
    auto frame = Frame();
    ASSERT_TRUE(frame);
    glm::ivec4 left = At(*frame, {kSize * 0.35f, kSize * 0.5f});
    glm::ivec4 right = At(*frame, {kSize * 0.65f, kSize * 0.5f});
    // Which half is which depends on the quad's U direction: one is red, the other blue.
    EXPECT_NE(left.r > left.b, right.r > right.b)
        << left.r << "," << left.b << " / " << right.r << "," << right.b;
    EXPECT_EQ(left.g, 0);
}

}  // namespace
}  // namespace engine::test
