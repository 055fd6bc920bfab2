#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "game/visuals/MaterialControllers.h"

namespace game {
namespace {

using engine::MaterialPropertyBlock;
using engine::MeshRenderer;
using engine::Node;

class ControllersTest : public ::testing::Test {
protected:
    MeshRenderer* Renderer(const std::string& name, Node* parent = nullptr) {
        return Node::Create(name, parent)->AddComponent<MeshRenderer>();
    }
    static MaterialPropertyBlock Block(MeshRenderer* r, int slot = -1) {
        MaterialPropertyBlock b;
        if (slot < 0)
            r->GetPropertyBlock(b);
        else
            r->GetPropertyBlock(b, slot);
        return b;
    }
    engine::Engine engine;
};

TEST_F(ControllersTest, GutterTrackTilesItsMaskByTheBumpTiling) {
    struct Case {
        glm::vec2 bump;
        float mask;
        glm::vec4 maskSt, mainSt;
    } cases[] = {
        {{1, 2}, 10, {1, 5, 0, 0}, {1, 1, 0, 0}},
        {{3, 4}, 2, {1, 0.5f, 0, 0}, {3, 1, 0, 0}},
        {{2, 0}, 7, {1, 1, 0, 0}, {2, 1, 0, 0}},  // no V tiling: the mask keeps one repeat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        MeshRenderer* r = Renderer("Gutter");
        auto* g = r->node()->AddComponent<engine::SplineMeshGenerator>();
        auto* ctl = r->node()->AddComponent<MPCGutterTrack>();
        ctl->surfaceRenderer = r;
        ctl->bumpTiling = c.bump;
        ctl->maskTiling = c.mask;
        ctl->UpdateMaterialProperty();
        MaterialPropertyBlock b = Block(r);
        EXPECT_EQ(b.GetVector("_MaskTex_ST"), c.maskSt);
        EXPECT_EQ(b.GetVector("_MainTex_ST"), c.mainSt);
        EXPECT_FLOAT_EQ(b.GetFloat("_NormalStrenth"), -1);
        EXPECT_FALSE(b.HasProperty("_NormalStrength")) << "the gutter names it its own way";
        EXPECT_FALSE(b.HasProperty("_MaskTex")) << "no texture set, none written";
        EXPECT_EQ(g->channel(0).vTiling(), glm::vec2(1, c.bump.y));
    }
}

TEST_F(ControllersTest, TargetPlatformEmptiesEachSlotFirst) {
    const glm::vec4 a{1, 0, 0, 1}, b{0, 0, 1, 1};
    for (bool tiling : {false, true}) {
        SCOPED_TRACE(tiling ? "tiling" : "no tiling");
        MeshRenderer* r = Renderer("Target");
        for (int slot = 0; slot < 4; ++slot) {
            MaterialPropertyBlock old;
            old.SetVector("_MainTex_ST", {9, 9, 9, 9});
            old.SetFloat("_Old", 1);
            r->SetPropertyBlock(old, slot);
        }
        auto* t = r->node()->AddComponent<MPCTargetPlatform>();
        t->renderer = r;
        t->colorA = a;
        t->colorB = b;
        t->useTiling = tiling;
        t->tiling = 3;
        t->UpdateMaterialProperty();
        struct Want {
            const char* property;
            glm::vec4 colour;
        } want[4] = {{"_Color", a}, {"_Color", b}, {"_ColorB", a}, {"_ColorB", b}};
        for (int slot = 0; slot < 4; ++slot) {
            MaterialPropertyBlock got = Block(r, slot);
            EXPECT_EQ(got.GetColor(want[slot].property), want[slot].colour) << slot;
            EXPECT_FALSE(got.HasProperty("_Old")) << slot;
            const bool st = tiling && slot >= 2;
            EXPECT_EQ(got.HasProperty("_MainTex_ST"), st) << slot;
            if (st) {
                EXPECT_EQ(got.GetVector("_MainTex_ST"), glm::vec4(3, 3, 0, 0));
            }
            EXPECT_EQ(got.values().size(), st ? 2u : 1u) << slot;
        }
    }
}

TEST_F(ControllersTest, ApplyKeepsOtherOverridesAndClearEmptiesThem) {
    MeshRenderer* r = Renderer("Arrow");
    MaterialPropertyBlock old;
    old.SetFloat("_Kept", 2);
    r->SetPropertyBlock(old);
    auto* arrow = r->node()->AddComponent<MPCArrow>();
    arrow->renderer = r;
    arrow->colorA = {0.5f, 0.5f, 0.5f, 1};
    arrow->UpdateMaterialProperty();
    MaterialPropertyBlock b = Block(r);
    EXPECT_FLOAT_EQ(b.GetFloat("_Kept"), 2);
    EXPECT_EQ(b.GetColor("_ColorA"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(b.GetColor("_ColorB"), glm::vec4(1));
    EXPECT_EQ(b.GetVector("_MainTex_ST"), glm::vec4(27, 27, 0, 0));
    arrow->Clear();
    EXPECT_TRUE(Block(r).isEmpty());
}

TEST_F(ControllersTest, ColorControlWritesOneSlotOfThePresentRenderers) {
    MeshRenderer* a = Renderer("A");
    MeshRenderer* b = Renderer("B");
    Node* n = Node::Create("Control");
    auto* c = n->AddComponent<MaterialColorControl>();
    c->UpdateMaterialProperty();  // an empty list: nothing, no error
    c->renderers = {engine::Ref<MeshRenderer>(), a, b};
    c->materialIndex = 2;
    c->property = "_Tint";
    c->color = {0, 1, 0, 1};
    engine::DestroyImmediate(b->node());
    c->UpdateMaterialProperty();
    EXPECT_EQ(Block(a, 2).GetColor("_Tint"), glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(Block(a, 0).isEmpty()) << "the other slots keep nothing";
    EXPECT_TRUE(Block(a).isEmpty()) << "nor the whole renderer";
    c->Clear();
    EXPECT_TRUE(Block(a, 2).isEmpty());
}

TEST_F(ControllersTest, MetalPlatformWritesOnlyTheTexturesThatAreSet) {
    MeshRenderer* r = Renderer("Deck");
    auto* m = r->node()->AddComponent<MPCMetalPlatform>();
    m->renderer = r;
    m->normalMap = std::make_shared<engine::Texture2D>(2, 2, "n");
    m->maskTexTiling = {2, 3, 0.5f, 0};
    m->UpdateMaterialProperty();
    MaterialPropertyBlock b = Block(r);
    EXPECT_EQ(b.GetTexture("_BumpMap"), m->normalMap);
    EXPECT_FALSE(b.HasProperty("_MaskTex"));
    EXPECT_FALSE(b.HasProperty("_MainTex"));
    EXPECT_EQ(b.GetVector("_MaskTex_ST"), glm::vec4(2, 3, 0.5f, 0));
    EXPECT_FLOAT_EQ(b.GetFloat("_NormalStrength"), 1);
    EXPECT_FLOAT_EQ(b.GetFloat("_Shininess"), 1);
}

TEST_F(ControllersTest, AsphaltWallSetsTheWidthsOfItsPiecesFromItsScale) {
    Node* n = Node::Create("Wall");
    std::vector<engine::SplineMeshGenerator*> g;
    for (const char* name : {"surf", "edge_left", "edge_right", "wall"})
        g.push_back(Node::Create(name, n)->AddComponent<engine::SplineMeshGenerator>());
    auto* w = n->AddComponent<MPCTrackAsphaltWall>();
    w->scale = 1.5f;
    w->count = 7;
    w->edgeTiling = 2;
    w->OnValidate(true);
    EXPECT_EQ(g[1]->offset, glm::vec3(0)) << "the game running: no tuning";
    std::vector<std::uint64_t> builds(g.size());
    for (std::size_t k = 0; k < g.size(); ++k) builds[k] = g[k]->buildCount();
    w->OnValidate(false);
    EXPECT_FLOAT_EQ(g[0]->channel(0).minScale.x, 15);
    EXPECT_FLOAT_EQ(g[3]->channel(0).minScale.x, 15);
    EXPECT_NEAR(g[1]->offset.x, -(15 - 1.02f), 1e-5f);
    EXPECT_NEAR(g[2]->offset.x, 15 - 1.02f, 1e-5f);
    for (auto* gen : g) EXPECT_EQ(gen->channel(0).repeatCount, 7);
    EXPECT_FLOAT_EQ(g[1]->channel(0).vTiling().y, 2);
    EXPECT_FLOAT_EQ(g[0]->channel(0).vTiling().y, 1);
    for (std::size_t k = 0; k < g.size(); ++k)
        EXPECT_EQ(g[k]->buildCount(), builds[k] + 1) << "each rebuilt once";
}

TEST_F(ControllersTest, AsphaltWallColoursSurfaceWallAndCaps) {
    MeshRenderer* surf = Renderer("surf");
    MeshRenderer* cap = Renderer("cap");
    Node* n = Node::Create("Wall");
    auto* w = n->AddComponent<MPCTrackAsphaltWall>();
    w->surfaceRenderer = surf;
    w->fillLastRenderer = cap;
    w->fillLastColor = {0.2f, 0.3f, 0.4f, 1};
    w->Start();
    EXPECT_NEAR(Block(surf).GetColor("_ColorA").r, 0.5098f, 1e-5f);
    EXPECT_NEAR(Block(surf).GetColor("_ColorB").r, 0.60392f, 1e-5f);
    EXPECT_EQ(Block(cap).GetColor("_ColorB"), glm::vec4(0.2f, 0.3f, 0.4f, 1));
    EXPECT_FALSE(Block(cap).HasProperty("_ColorA"));
}

/// The colour cycle in the renderer's override as the game plays: each step blends one colour
/// into the next over `duration` with the tweening library's default ease (out quad).
TEST_F(ControllersTest, AnimateColorCyclesThroughItsColours) {
    const glm::vec4 c0{1, 0, 0, 1}, c1{0, 1, 0, 1}, c2{0, 0, 1, 1};
    MeshRenderer* r = Renderer("Lamp");
    auto* a = r->node()->AddComponentWith<MPCAnimateColor>([&](MPCAnimateColor& m) {
        m.property = "_EmissionColor";
        m.duration = 1;
        m.meshRenderer = r;
        m.colors = {c0, c1, c2};
    });
    struct Case {
        double at;  // seconds since enabled
        float time;
    } cases[] = {
        {0.5, 0.75f},  // out quad: three quarters of the way at half the time
        {1.0, 1.0f},  {1.5, 1.75f}, {2.5, 2.75f}, {3.5, 0.75f},  // looped
    };
    double now = 0;
    const double dt = 1.0 / 100;
    for (const Case& c : cases) {
        while (now + 1e-9 < c.at) {
            engine.Step(dt);
            now += dt;
        }
        SCOPED_TRACE(c.at);
        EXPECT_NEAR(a->time, c.time, 0.02f);
        glm::vec4 want = a->ColorAt(c.time);
        glm::vec4 got = Block(r).GetColor("_EmissionColor");
        EXPECT_NEAR(glm::distance(got, want), 0, 0.03f);
    }
    // What the colour is at a value of the cycle.
    struct At {
        float time;
        glm::vec4 colour;
    } ats[] = {{0, c0},
               {0.5f, (c0 + c1) * 0.5f},
               {1, c1},
               {2.5f, (c2 + c0) * 0.5f},
               {2.75f, c2 * 0.25f + c0 * 0.75f}};
    for (const At& at : ats) EXPECT_EQ(a->ColorAt(at.time), at.colour) << at.time;
    r->node()->SetActive(false);  // disabled: the cycle stops
    const float stopped = a->time;
    for (int i = 0; i < 20; ++i) engine.Step(dt);
    EXPECT_EQ(a->time, stopped);
}

TEST_F(ControllersTest, AnimateColorWithOneColourHoldsItAndWithNoneDoesNothing) {
    struct Case {
        std::vector<glm::vec4> colours;
        bool written;
    } cases[] = {{{}, false}, {{{0.3f, 0.2f, 0.1f, 1}}, true}};
    for (const Case& c : cases) {
        MeshRenderer* r = Renderer("Lamp");
        r->node()->AddComponentWith<MPCAnimateColor>([&](MPCAnimateColor& m) {
            m.property = "_Color";
            m.meshRenderer = r;
            m.colors = c.colours;
        });
        for (int i = 0; i < 50; ++i) engine.Step(0.02);
        MaterialPropertyBlock b = Block(r);
        EXPECT_EQ(b.HasProperty("_Color"), c.written);
        if (c.written) {
            EXPECT_EQ(b.GetColor("_Color"), c.colours[0]);
        }
    }
}

}  // namespace
}  // namespace game
