/*
 * Checks the camera's conversions between world, screen and viewport points, its rays, and the
 * choice of the main camera. The fixture fixes the screen at 800 by 600, which the expected pixel
 * values rely on, and places a turned camera away from the origin. Points are built from the
 * camera's own position and axes, so the expected results follow from plain trigonometry. Later
 * tests narrow the view with a rectangle or a texture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderTexture.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class RenderCameraTest : public HeadlessRenderTest {
protected:
    void SetUp() override {
        HeadlessRenderTest::SetUp();
        Screen::SetSize(800, 600);
        // With a position and a rotation that are both non-trivial, a mistake in either part of
        // the view transform shows up.
        cam = MakeCamera({1, 2, 3}, {10, 30, 0});
    }
    Camera* cam = nullptr;
};

TEST_F(RenderCameraTest, APointOnTheViewAxisIsAtTheScreenCentre) {
    for (float d : {0.5f, 5.0f, 120.0f}) {
        glm::vec3 p = cam->transform().position() + cam->transform().forward() * d;
        // The z of a screen point is the distance along the view axis in world units, not a depth
        // buffer value.
        ExpectNear(cam->WorldToScreenPoint(p), {400, 300, d}, 1e-2f, "on the axis");
    }
}

TEST_F(RenderCameraTest, ScreenEdgesAreTheEdgesOfTheFieldOfView) {
    // Half the vertical field of view up reaches the top row; half the horizontal one to the
    // right reaches the right edge; the origin is the bottom-left corner.
    const Transform& t = cam->transform();
    float d = 10;
    // At distance d the view reaches d·tan(fov / 2) up and down, and that times the aspect, here
    // 800 / 600, to each side.
    float h = d * std::tan(glm::radians(cam->fieldOfView * 0.5f));
    glm::vec3 centre = t.position() + t.forward() * d;
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {centre + t.up() * h, {400, 600, d}},
        {centre - t.up() * h, {400, 0, d}},
        {centre + t.right() * h * cam->aspect(), {800, 300, d}},
        {centre - t.right() * h * cam->aspect() - t.up() * h, {0, 0, d}},
    };
    for (const Case& c : cases)
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, "edge");
}

TEST_F(RenderCameraTest, ScreenAndWorldPointsRoundTrip) {
    const glm::vec3 points[] = {{0, 0, 1}, {800, 600, 50}, {123.5f, 456.25f, 7}, {400, 10, 0.3f}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (const glm::vec3& s : points) {
            glm::vec3 w = cam->ScreenToWorldPoint(s);
            // The tolerance grows with depth, as the same rounding error moves distant points
            // further: at depth 50 it is 0.1.
            ExpectNear(cam->WorldToScreenPoint(w), s, 2e-3f * std::max(1.0f, s.z), "round trip");
            glm::vec3 v = cam->ScreenToViewportPoint(s);
            ExpectNear(cam->ViewportToWorldPoint(v), w, 1e-3f * std::max(1.0f, s.z), "viewport");
        }
    }
}

TEST_F(RenderCameraTest, DepthIsSignedDistanceAlongTheViewAxis) {
    const Transform& t = cam->transform();
    // The step to the right must not count: the point is about 4.12 away from the camera, but its
    // depth is 4.
    glm::vec3 ahead = t.position() + t.forward() * 4.0f + t.right() * 1.0f;
    glm::vec3 behind = t.position() - t.forward() * 4.0f;
    EXPECT_NEAR(cam->WorldToScreenPoint(ahead).z, 4.0f, 1e-4f);
    EXPECT_NEAR(cam->WorldToScreenPoint(behind).z, -4.0f, 1e-4f);
}

TEST_F(RenderCameraTest, RaysLeaveTheNearPlaneThroughTheScreenPoint) {
    const glm::vec2 points[] = {{400, 300}, {0, 0}, {799, 17}};
    for (const glm::vec2& s : points) {
        Ray r = cam->ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(cam->WorldToScreenPoint(r.origin).z, cam->nearClipPlane, 1e-4f);
        glm::vec3 far = cam->ScreenToWorldPoint({s, 25.0f});
        // The ray has to pass through a point at depth 25 under the same pixel. A dot product
        // above 0.99999 allows about a quarter of a degree.
        glm::vec3 toFar = glm::normalize(far - r.origin);
        EXPECT_GT(glm::dot(toFar, r.direction), 0.99999f) << s.x << "," << s.y;
    }
    Ray centre = cam->ScreenPointToRay({400, 300});
    ExpectNear(centre.direction, cam->transform().forward(), 1e-4f, "centre ray");
}

TEST_F(RenderCameraTest, ARectangleMapsViewportToItsPartOfTheScreen) {
    // The right half covers x from 400 to 800, so its aspect is 400 / 600 and its centre lies at x
    // = 600.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_NEAR(cam->aspect(), 400.0f / 600.0f, 1e-6f);
    glm::vec3 p = cam->transform().position() + cam->transform().forward() * 3.0f;
    ExpectNear(cam->WorldToScreenPoint(p), {600, 300, 3}, 1e-2f, "centre of the right half");
}

TEST_F(RenderCameraTest, TheTargetTextureSetsTheAspect) {
    // The texture takes the place of the screen: 200 / 100 gives an aspect of 2, and the centre
    // moves to (100, 50).
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    EXPECT_EQ(cam->pixelWidth(), 200);
    glm::vec3 p = cam->transform().position() + cam->transform().forward() * 3.0f;
    ExpectNear(cam->WorldToScreenPoint(p), {100, 50, 3}, 1e-2f, "centre of the texture");
}

TEST_F(RenderCameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
    Camera* second = MakeCamera();
    EXPECT_EQ(Camera::main(), cam) << "no tag: the first enabled";
    second->node()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    // The tag does not help a disabled camera, so the choice falls back to the untagged one. Once
    // that one's node is inactive too, nothing is left and main is null.
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam) << "a disabled camera is not main";
    cam->node()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine::test
