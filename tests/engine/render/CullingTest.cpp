/*
 * Checks which renderers a camera sees and how the visible ones are grouped into batches. The
 * first tests ask the frustum and the bounds directly. The later ones place renderers, advance the
 * engine by a frame with Step and read the renderer's statistics, which are filled even though
 * nothing reaches a GPU. Statistics must therefore be read after a Step that follows the change
 * being tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

class RenderCullingTest : public HeadlessRenderTest {
protected:
    void SetUp() override {
        HeadlessRenderTest::SetUp();
        // A square screen makes the horizontal view angle equal to the vertical one, so 30 degrees
        // to each side holds in both directions.
        Screen::SetSize(100, 100);
        cam = MakeCamera();
        cam->fieldOfView = 60;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 100;
    }
    Camera* cam = nullptr;
};

TEST_F(RenderCullingTest, BoundsAgainstTheViewVolume) {
    // At 10 m the view is 10·tan 30° = 5.77 m to each side.
    struct Case {
        const char* what;
        glm::vec3 centre;
        glm::vec3 size;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 101}, {1, 1, 1}, false},
        {"across the far plane", {0, 0, 100}, {4, 4, 4}, true},
        {"around the camera", {0, 0, 0}, {2, 2, 2}, true},
        {"far left", {-50, 0, 10}, {1, 1, 1}, false},
        {"above", {0, 20, 10}, {1, 1, 1}, false},
        {"grazing the right side", {6.2f, 0, 10}, {1, 1, 1}, true},
        {"just past the right side", {6.7f, 0, 10}, {1, 1, 1}, false},
        {"huge and behind but reaching in", {0, 0, -30}, {60, 60, 62}, true},
    };
    // The close cases turn on the box faces. The grazing box starts at x = 5.7, inside the 5.77
    // limit at its centre depth. The next starts at 6.2, outside even the 6.06 limit at its back
    // face, z = 10.5. The huge box reaches z = -30 + 31 = 1, past the near plane at 0.3.
    Frustum f = cam->frustum();
    for (const Case& c : cases)
        EXPECT_EQ(f.Intersects(Bounds(c.centre, c.size)), c.visible) << c.what;
}

TEST_F(RenderCullingTest, ATurnedCameraCullsByItsOwnView) {
    cam->transform().SetRotation(math::Euler(0, 90, 0));  // looking along +X
    Frustum f = cam->frustum();
    EXPECT_TRUE(f.Intersects(Bounds({10, 0, 0}, glm::vec3(1))));
    EXPECT_FALSE(f.Intersects(Bounds({0, 0, 10}, glm::vec3(1))));
}

TEST_F(RenderCullingTest, RotatedBoundsGrowToHoldTheTurnedBox) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    Bounds turned = b.Transformed(glm::mat4_cast(math::Euler(0, 45, 0)));
    // Turned by 45 degrees about Y, a corner of the box points along X, at cos 45° + sin 45° = √2
    // from the centre. The height does not change.
    float half = std::sqrt(2.0f);
    EXPECT_NEAR(turned.extents.x, half, 1e-5f);
    EXPECT_NEAR(turned.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.extents.z, half, 1e-5f);
}

TEST_F(RenderCullingTest, TheRendererCullsByFrustumAndLayerEvenHeadless) {
    auto box = MeshBuilder::Box();
    auto mat = std::make_shared<Material>("Lit");
    MakeRenderer(box, mat, {0, 0, 10}, "ahead");
    MakeRenderer(box, mat, {0, 0, -10}, "behind");
    MeshRenderer* hidden = MakeRenderer(box, mat, {1, 0, 10}, "other layer");
    hidden->node()->SetLayer(5);
    // Clears bit 5 and leaves the other layers visible.
    cam->cullingMask = ~(1u << 5);
    engine.Step(1.0 / 60);
    const FrameStats& s = renderer().stats();
    EXPECT_FALSE(s.drewToGpu);
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.visibleRenderers, 1);
    // Only "behind" counts as culled; the renderer on the masked layer appears in neither number.
    EXPECT_EQ(s.culledRenderers, 1);
    EXPECT_EQ(s.instances, 1);
}

TEST_F(RenderCullingTest, RepeatedPiecesBecomeOneBatchPerMeshAndMaterial) {
    auto box = MeshBuilder::Box();
    auto ramp = MeshBuilder::Ramp();
    auto grey = std::make_shared<Material>("Lit");
    auto red = std::make_shared<Material>("Lit");
    red->SetColor({1, 0, 0, 1});
    for (int i = 0; i < 300; ++i) {
        // The grid spans x from -10 to 9 and z from 20 to 34. Even in the nearest row the view
        // reaches 11.5 to each side, so the 300 pieces are in sight.
        glm::vec3 p(static_cast<float>(i % 20) - 10.0f, 0, 20.0f + static_cast<float>(i / 20));
        // The remainders by 2 and by 3 run through the four pairs of mesh and material within six
        // steps.
        MakeRenderer(i % 2 ? box : ramp, i % 3 ? grey : red, p);
    }
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().instances, 300);
    EXPECT_EQ(renderer().stats().batches, 4) << "two meshes by two materials";
}

TEST_F(RenderCullingTest, OnlyNonInstancedOverridesSplitABatch) {
    auto box = MeshBuilder::Box();
    auto mat = std::make_shared<Material>("Lit");
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 10; ++i) rs.push_back(MakeRenderer(box, mat, {0, 0, 5.0f + i}));
    MaterialPropertyBlock colour;
    colour.SetColor("_Color", {0, 1, 0, 1});
    rs[1]->SetPropertyBlock(colour);
    // Sets the same override for material index 0 only, so both forms of the call are covered.
    rs[2]->SetPropertyBlock(colour, 0);
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().batches, 1) << "_Color travels per instance";

    MaterialPropertyBlock emission;
    emission.SetColor("_EmissionColor", {1, 1, 1, 1});
    rs[3]->SetPropertyBlock(emission);
    rs[4]->SetPropertyBlock(emission);
    engine.Step(1.0 / 60);
    // Eight renderers still share a batch, and the two with an emission override get one each
    // although their values are equal.
    EXPECT_EQ(renderer().stats().batches, 3) << "a uniform override needs its own draw";
}

TEST_F(RenderCullingTest, DisabledAndDestroyedRenderersAreNotDrawn) {
    auto box = MeshBuilder::Box();
    auto mat = std::make_shared<Material>("Lit");
    MeshRenderer* a = MakeRenderer(box, mat, {0, 0, 10});
    MeshRenderer* b = MakeRenderer(box, mat, {0, 0, 11});
    MakeRenderer(box, mat, {0, 0, 12});
    a->SetEnabled(false);
    // b must not be used from here on. Two steps run before the count, so the check does not rely
    // on the node being gone within the first.
    engine::Destroy(b->node());
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().instances, 1);
    a->SetEnabled(true);
    engine.Step(1.0 / 60);
    // The re-enabled renderer returns beside the third one, while the destroyed one stays away.
    EXPECT_EQ(renderer().stats().instances, 2);
}

}  // namespace
}  // namespace engine::test
