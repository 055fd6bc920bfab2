#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/SunShadow.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

constexpr int kMap = 1024;
constexpr float kDistance = 60;
constexpr std::uint32_t kContext = 1;

// A course of still pieces under a sun, planned frame by frame as the renderer does.
class SunShadowTest : public HeadlessRenderTest {
protected:
    void SetUp() override {
        HeadlessRenderTest::SetUp();
        Screen::SetSize(320, 180);
        cam = MakeCamera({0, 8, -15}, {20, 0, 0});
        mat = std::make_shared<Material>("Lit");
        ground = MakeRenderer(MeshBuilder::Plane(80, 80), mat, {0, 0, 10}, "ground");
        for (int i = 0; i < 4; ++i)
            pieces[i] = MakeRenderer(MeshBuilder::Box({2, 2, 2}), mat, {i * 4.0f - 6, 1, 8});
    }

    SunShadow::Plan Next(std::uint32_t context = kContext) {
        return shadow.Prepare(*cam, sunDir, renderer().meshRenderers(), ++frame, kMap, kDistance,
                              context);
    }
    /// Depth passes the next frame would draw: resting and moving maps.
    int Passes(std::uint32_t context = kContext) {
        SunShadow::Plan p = Next(context);
        return (p.redrawResting ? 1 : 0) + (p.redrawMoving ? 1 : 0);
    }
    void Settle() {
        for (int i = 0; i <= SunShadow::kSettleFrames; ++i) Next();
    }

    Camera* cam = nullptr;
    std::shared_ptr<Material> mat;
    MeshRenderer* ground = nullptr;
    MeshRenderer* pieces[4] = {};
    glm::vec3 sunDir = glm::normalize(glm::vec3(0.3f, -1, 0.5f));
    SunShadow shadow;
    std::uint64_t frame = 0;
};

TEST_F(SunShadowTest, AStillCourseIsDrawnOnceAndThenKept) {
    SunShadow::Plan first = Next();
    EXPECT_TRUE(first.anyCasters);
    EXPECT_TRUE(first.redrawResting);
    EXPECT_FALSE(first.readMoving) << "a level's pieces start in the kept map";
    EXPECT_EQ(shadow.restingCasters().visibleCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Passes(), 0) << "frame " << i;
    EXPECT_EQ(Passes(kContext + 1), 1) << "a new GL context has lost the map";
    shadow.Forget();
    EXPECT_EQ(Passes(), 1) << "a map that could not be drawn is drawn again";
}

// Whatever changes a still caster's shadow has to reach the kept map, through the caster
// leaving it and coming back or the kept list changing.
TEST_F(SunShadowTest, EveryChangeToARestingCasterRedrawsTheKeptMap) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        bool leavesForMoving;
    } cases[] = {
        {"moved",
         [](MeshRenderer& r) {
             r.transform().Translate({0, 0, 0.01f});
         },
         true},
        {"turned",
         [](MeshRenderer& r) {
             r.transform().Rotate({0, 1, 0});
         },
         true},
        {"scaled",
         [](MeshRenderer& r) {
             r.transform().SetLocalScale({1, 2, 1});
         },
         true},
        {"mesh swapped",
         [](MeshRenderer& r) {
             r.mesh = MeshBuilder::Box({1, 4, 1});
         },
         true},
        {"mesh edited",
         [](MeshRenderer& r) {
             for (glm::vec3& p : r.mesh->positions) p.y *= 2;
             r.mesh->MarkDirty();
         },
         true},
        {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, false},
        {"node hidden", [](MeshRenderer& r) { r.node()->SetActive(false); }, false},
        {"stops casting", [](MeshRenderer& r) { r.castShadows = false; }, false},
        {"other layer", [](MeshRenderer& r) { r.node()->SetLayer(3); }, false},
    };
    cam->cullingMask = ~(1u << 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Next();
        Settle();
        ASSERT_EQ(Passes(), 0);
        MeshRenderer& r = *pieces[1];
        c.change(r);
        SunShadow::Plan p = Next();
        EXPECT_TRUE(p.redrawResting);
        EXPECT_EQ(p.readMoving, c.leavesForMoving);
        EXPECT_EQ(shadow.movingCasters().visibleCount(), c.leavesForMoving ? 1 : 0);
        // Put back for the next case (pieces[1] again, at its place).
        r.SetEnabled(true);
        r.node()->SetActive(true);
        r.node()->SetLayer(0);
        r.castShadows = true;
    }
}

TEST_F(SunShadowTest, AMovingCasterIsDrawnEachFrameUntilItRestsThenJoinsTheKeptMap) {
    Next();
    ASSERT_EQ(Passes(), 0);
    MeshRenderer& car = *pieces[0];
    car.transform().Translate({0.2f, 0, 0});
    EXPECT_EQ(Passes(), 2) << "it leaves the kept map and is drawn over a copy";
    for (int i = 0; i < 10; ++i) {
        car.transform().Translate({0.2f, 0, 0});
        SunShadow::Plan p = Next();
        EXPECT_FALSE(p.redrawResting) << "frame " << i << ": the course has not changed";
        EXPECT_TRUE(p.redrawMoving);
        EXPECT_TRUE(p.readMoving);
    }
    // Standing still it keeps its copy until it has rested long enough to join the kept map,
    // but the copy has to be made again whenever the kept map changes under it.
    int restingRedraws = 0, movingRedraws = 0;
    for (int i = 0; i < SunShadow::kSettleFrames + 5; ++i) {
        if (i == 3) pieces[3]->SetEnabled(false);
        SunShadow::Plan p = Next();
        restingRedraws += p.redrawResting;
        movingRedraws += p.redrawMoving;
        if (i == 3) {
            EXPECT_TRUE(p.redrawResting && p.redrawMoving);
        }
    }
    EXPECT_EQ(restingRedraws, 2);
    EXPECT_EQ(movingRedraws, 1);
    SunShadow::Plan p = Next();
    EXPECT_FALSE(p.readMoving);
    EXPECT_EQ(shadow.restingCasters().visibleCount(), 4);
}

// The light's box is kept while the camera drifts and moves on once it has drifted far; at
// every step the camera's view out to the shadow distance lies inside it.
TEST_F(SunShadowTest, TheBoxFollowsTheCameraInCoarseStepsAndAlwaysHoldsTheView) {
    Next();
    glm::mat4 start = Next().lightViewProjection;
    int changes = 0;
    glm::mat4 last = start;
    for (int i = 1; i <= 200; ++i) {
        cam->transform().SetPosition({i * 0.05f, 8, -15 + i * 0.1f});
        cam->transform().SetRotation(math::Euler(20, i * 0.5f, 0));
        glm::mat4 box = Next().lightViewProjection;
        if (box != last) ++changes;
        last = box;
        for (float d : {cam->nearClipPlane, kDistance})
            for (float y : {0.0f, 1.0f})
                for (float x : {0.0f, 1.0f}) {
                    glm::vec4 p = box * glm::vec4(cam->ViewportToWorldPoint({x, y, d}), 1);
                    ASSERT_TRUE(
                        glm::all(glm::lessThanEqual(glm::abs(glm::vec3(p)), glm::vec3(1.0001f))))
                        << "step " << i << " corner " << x << "," << y << "," << d;
                }
    }
    EXPECT_GT(changes, 0) << "22 m of travel and 100 degrees of turn move the box";
    EXPECT_LT(changes, 40) << "but not every frame";

    // Creeping up to the point where the box moves on, then wavering about it, as a camera
    // shaking at rest does: the box moves once, not back and forth.
    int frames = 0;
    for (; frames < 1000 && Next().lightViewProjection == last; ++frames)
        cam->transform().Translate({0.02f, 0, 0}, Space::World);
    ASSERT_LT(frames, 1000);
    last = Next().lightViewProjection;
    changes = 0;
    for (int i = 0; i < 40; ++i) {
        cam->transform().Translate({i % 2 ? 0.05f : -0.05f, 0, 0}, Space::World);
        glm::mat4 box = Next().lightViewProjection;
        if (box != last) ++changes;
        last = box;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(SunShadowTest, WithoutCastersThereIsNothingToLookUp) {
    for (MeshRenderer* r : renderer().meshRenderers()) r->castShadows = false;
    SunShadow::Plan p = Next();
    EXPECT_FALSE(p.anyCasters);
    EXPECT_FALSE(p.redrawResting || p.redrawMoving || p.readMoving);
}

TEST_F(SunShadowTest, TheRendererCountsItsShadowPassesEvenHeadless) {
    Node::Create("Sun")->AddComponent<Light>()->transform().SetRotation(math::Euler(50, -30, 0));
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().shadowPasses, 1);
    EXPECT_EQ(renderer().stats().shadowCasters, 5);
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().shadowPasses, 0);
    QualitySettings::SetQualityLevel(1);
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer().stats().shadowCasters, 0);
}

}  // namespace
}  // namespace engine::test
