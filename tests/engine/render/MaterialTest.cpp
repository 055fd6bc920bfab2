/*
 * Checks how a material's values, keywords and shader are resolved, from plain property access up
 * to the instance data built for drawing. A material names its shader and looks it up when asked,
 * while renderers can override properties with a block for the whole renderer or for one slot. The
 * later tests build a DrawList directly, or step the engine, to see the outcome of those layers
 * without a GPU.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

using RenderMaterialTest = HeadlessRenderTest;

TEST_F(RenderMaterialTest, PropertiesKeepTheirLastTypeAndValue) {
    Material m("Lit");
    m.SetFloat("_Glossiness", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    // One name holds one value, so setting another type replaces the float instead of standing
    // beside it.
    m.SetVector("_Glossiness", {1, 2, 3, 4});
    EXPECT_EQ(m.GetVector("_Glossiness"), glm::vec4(1, 2, 3, 4));
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetTexture("_Glossiness", tex);
    EXPECT_EQ(m.GetTexture("_Glossiness"), tex);
    EXPECT_EQ(m.GetVector("_Glossiness"), glm::vec4(0)) << "a texture has no vector value";
    int id = Shader::PropertyToID("_Glossiness");
    EXPECT_EQ(Shader::PropertyToID("_Glossiness"), id) << "ids are stable";
    EXPECT_EQ(Shader::PropertyName(id), "_Glossiness");
}

TEST_F(RenderMaterialTest, UnsetPropertiesReadAsTheShadersDefaults) {
    Material m("Lit");
    EXPECT_EQ(m.color(), glm::vec4(1)) << "declared default";
    EXPECT_EQ(m.GetVector("_MainTex_ST"), glm::vec4(1, 1, 0, 0)) << "scale-offset default";
    EXPECT_EQ(m.GetVector("_Anything"), glm::vec4(0));
    // The vector holds scale in xy and offset in zw. Each setter has to keep the other half, also
    // when that half is still the shader's default of (1, 1).
    m.SetMainTextureOffset({0.5f, 0.25f});
    EXPECT_EQ(m.GetVector("_MainTex_ST"), glm::vec4(1, 1, 0.5f, 0.25f)) << "keeps the scale";
    m.SetMainTextureScale({3, 4});
    EXPECT_EQ(m.GetVector("_MainTex_ST"), glm::vec4(3, 4, 0.5f, 0.25f));
}

TEST_F(RenderMaterialTest, ACopyIsIndependent) {
    Material a("Lit", "a");
    a.SetColor({1, 0, 0, 1});
    a.EnableKeyword("VERTEX_COLOR");
    Material b(a);
    b.SetColor({0, 0, 1, 1});
    b.DisableKeyword("VERTEX_COLOR");
    EXPECT_EQ(a.color(), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(a.IsKeywordEnabled("VERTEX_COLOR"));
    EXPECT_FALSE(b.IsKeywordEnabled("VERTEX_COLOR"));
    EXPECT_NE(a.sortId(), b.sortId()) << "copies never merge into one batch by accident";
}

TEST_F(RenderMaterialTest, KeywordsCountOnlyWhereTheShaderDeclaresThem) {
    Material m("Lit");
    auto shader = m.shader();
    ASSERT_TRUE(shader);
    EXPECT_EQ(m.KeywordMask(*shader), 0u);
    m.EnableKeyword("NOT_A_LIT_KEYWORD");
    EXPECT_EQ(m.KeywordMask(*shader), 0u);
    m.EnableKeyword("VERTEX_COLOR");
    m.EnableKeyword("VERTEX_COLOR");
    // The undeclared keyword is kept in the set, and enabling the same one twice adds it once,
    // which makes two. The mask below has a bit only for the declared one.
    EXPECT_EQ(m.keywords().size(), 2u);
    EXPECT_EQ(m.KeywordMask(*shader), 1u << shader->KeywordIndex("VERTEX_COLOR"));
    m.DisableKeyword("VERTEX_COLOR");
    EXPECT_EQ(m.KeywordMask(*shader), 0u) << "the cached mask follows the change";
}

TEST_F(RenderMaterialTest, AReplacedShaderIsPickedUp) {
    Shader::Definition def;
    def.vertex = "void main() { gl_Position = vec4(a_position, 1.0); }";
    def.fragment = "out vec4 o; void main() { o = vec4(1.0); }";
    def.state.queue = 1000;
    // The material is made before its shader exists, so the lookup by name has to be repeated
    // later and a failed one must not stick.
    Material m("Test/Replaced");
    EXPECT_FALSE(m.shader()) << "not registered yet";
    Shader::Register("Test/Replaced", def);
    ASSERT_TRUE(m.shader());
    EXPECT_EQ(m.renderQueue(), 1000);
    def.state.queue = 3100;
    // Registering the name again swaps the definition under a live material, which must then
    // report the new queue of 3100 and not the 1000 it gave before.
    Shader::Register("Test/Replaced", def);
    EXPECT_EQ(m.renderQueue(), 3100);
    m.SetRenderQueue(2200);
    EXPECT_EQ(m.renderQueue(), 2200) << "the material's own queue wins";
}

TEST_F(RenderMaterialTest, RendererOverridesRoundTripBySlot) {
    MeshRenderer* r = MakeRenderer(MeshBuilder::Box(), std::make_shared<Material>("Lit"), {});
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_ColorA", {1, 0, 0, 1});
    r->SetPropertyBlock(block, 2);
    EXPECT_FALSE(r->slotBlock(0));
    MaterialPropertyBlock read;
    r->GetPropertyBlock(read, 2);
    EXPECT_EQ(read.GetColor("_ColorA"), glm::vec4(1, 0, 0, 1));
    // The block still holds the slot's colour from the call above, so reading has to replace its
    // contents and not merge into them.
    r->GetPropertyBlock(read);
    EXPECT_TRUE(read.isEmpty()) << "the renderer-wide block is separate from the slots";
    // Setting an empty block removes the override; afterwards the renderer counts as having none.
    r->SetPropertyBlock(MaterialPropertyBlock(), 2);
    EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(RenderMaterialTest, MaterialGivesTheRendererItsOwnCopyOnce) {
    auto shared = std::make_shared<Material>("Lit");
    MeshRenderer* a = MakeRenderer(MeshBuilder::Box(), shared, {});
    MeshRenderer* b = MakeRenderer(MeshBuilder::Box(), shared, {});
    // The first call makes the copy and later calls return it, so changes through it reach neither
    // the shared material nor the other renderer.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "made once";
    own->SetColor({0, 1, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1));
    EXPECT_EQ(b->sharedMaterial(), shared);
}

// What colour reaches the GPU for a renderer, by where "_Color" is set.
TEST_F(RenderMaterialTest, SlotBlockWinsOverRendererBlockOverMaterialOverDefault) {
    const glm::vec4 kMat{1, 0, 0, 1}, kRenderer{0, 1, 0, 1}, kSlot{0, 0, 1, 1};
    struct Case {
        const char* what;
        bool material, rendererBlock, slotBlock;
        glm::vec4 expected;
    } cases[] = {
        {"nothing set", false, false, false, glm::vec4(1)},
        {"material", true, false, false, kMat},
        {"renderer block over material", true, true, false, kRenderer},
        {"slot block over both", true, true, true, kSlot},
        {"slot block alone", false, false, true, kSlot},
    };
    MakeCamera();
    for (const Case& c : cases) {
        auto mat = std::make_shared<Material>("Lit");
        if (c.material) mat->SetColor(kMat);
        MeshRenderer* r = MakeRenderer(MeshBuilder::Box(), mat, {0, 0, 5});
        MaterialPropertyBlock b;
        b.SetColor("_Color", kRenderer);
        if (c.rendererBlock) r->SetPropertyBlock(b);
        // The same block is reused for the slot. The case with only a renderer block still expects
        // green, so the renderer must have kept its own copy of the earlier value.
        b.SetColor("_Color", kSlot);
        if (c.slotBlock) r->SetPropertyBlock(b, 0);
        DrawList list;
        // Only this renderer is passed in, so the list holds a single instance and its first
        // property is the resolved "_Color".
        list.Build({r}, Camera::main()->frustum(), ~0u, {}, DrawList::Purpose::Colour);
        ASSERT_EQ(list.instances().size(), 1u) << c.what;
        EXPECT_EQ(list.instances()[0].properties[0], c.expected) << c.what;
        engine::DestroyImmediate(r->node());
    }
}

TEST_F(RenderMaterialTest, ATextureInABlockSwitchesOnTheTexturedProgram) {
    MakeCamera();
    auto mat = std::make_shared<Material>("Lit");
    MeshRenderer* r = MakeRenderer(MeshBuilder::Box(), mat, {0, 0, 5});
    // The shader gives the keyword's index, which becomes a bit to test in the batch's mask.
    auto bit = 1u << mat->shader()->mainTextureKeyword();
    DrawList list;
    list.Build({r}, Camera::main()->frustum(), ~0u, {}, DrawList::Purpose::Colour);
    EXPECT_EQ(list.batches()[0].keywordMask & bit, 0u);
    // The texture is set on the renderer alone; the material stays untextured, so the bit has to
    // come from the block.
    MaterialPropertyBlock b;
    b.SetTexture("_MainTex", std::make_shared<Texture2D>(4, 4));
    r->SetPropertyBlock(b);
    list.Build({r}, Camera::main()->frustum(), ~0u, {}, DrawList::Purpose::Colour);
    EXPECT_EQ(list.batches()[0].keywordMask & bit, bit);
}

TEST_F(RenderMaterialTest, AMissingShaderSkipsTheDrawAndSaysSoOnce) {
    LogCapture log;
    MakeCamera();
    auto mat = std::make_shared<Material>("Test/NoSuchShader");
    MakeRenderer(MeshBuilder::Box(), mat, {0, 0, 5});
    MakeRenderer(MeshBuilder::Box(), mat, {0, 0, 6});
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().instances, 0);
    // Both boxes pass culling and are counted as visible, yet neither becomes an instance. Two
    // renderers over two frames meet the missing shader four times, and it is logged once.
    EXPECT_EQ(renderer().stats().visibleRenderers, 2);
    EXPECT_EQ(log.CountContaining("Test/NoSuchShader"), 1);
}

}  // namespace
}  // namespace engine::test
