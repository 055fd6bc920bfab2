/*
 * Checks two looping button effects: a highlight node that slides across a button, and a light
 * sweep written into a material. Both are driven by stepping the engine in fixed frames and then
 * compared with values worked out from the elapsed time. The lighting fixture fills in its
 * component while the node is inactive, and each test activates the node when its own settings are
 * ready. Tests that expect no write put a marker value in the material first and look for it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "game/ui/ButtonLightingEffect.h"
#include "game/ui/FXButton.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class UiButtonEffectTest : public ::testing::Test {
protected:
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    engine::Engine engine;
};

TEST_F(UiButtonEffectTest, TheHighlightSlidesAcrossAndStartsOverForEver) {
    // With a border of 300 and a time of 1, x runs from -300 to 300 in each pass. At 1.25 s the
    // second pass is a quarter done, so x = -300 + 600 * 0.25 = -150. InQuad at half time gives
    // 0.5 * 0.5 = 0.25 and the same x.
    struct Case {
        engine::Ease ease;
        double at;
        float x;
    } cases[] = {
        {engine::Ease::Linear, 0.25, -150},
        {engine::Ease::Linear, 1.25, -150},  // second pass, from the left edge again
        {engine::Ease::Linear, 3.75, 150},
        {engine::Ease::InQuad, 0.5, -150},  // a quarter of the way at half time
    };
    for (const Case& c : cases) {
        engine::Node* button = engine::Node::Create("Button");
        engine::Node* shine = engine::Node::Create("Shine", button);
        // Non-zero y and z show that the effect sets both to 0 rather than keeping them.
        shine->transform().SetLocalPosition({5, 7, 9});
        auto* fx = button->AddComponent<game::FXButton>();
        EXPECT_FLOAT_EQ(fx->border, 300);
        EXPECT_FLOAT_EQ(fx->time, 1);
        fx->ease = c.ease;
        Run(c.at);
        glm::vec3 p = shine->transform().localPosition();
        EXPECT_NEAR(p.x, c.x, 0.05f) << c.at;
        EXPECT_FLOAT_EQ(p.y, 0) << c.at;
        EXPECT_FLOAT_EQ(p.z, 0) << c.at;
        // One engine serves all the cases, so the button goes before the next case adds its own.
        engine::Destroy(button);
    }
}

TEST_F(UiButtonEffectTest, AButtonWithoutAHighlightIsLeftAlone) {
    // There is no child node to move. The test passes if the frames run through.
    engine::Node::Create("Button")->AddComponent<game::FXButton>();
    Run(0.1);
}

class UiButtonLightingTest : public UiButtonEffectTest {
protected:
    UiButtonLightingTest() {
        material = std::make_shared<engine::Material>("UI", "ButtonLight");
        node = engine::Node::Create("Button");
        // Inactive before the component is added, so the sweep does not start until the fields
        // below are set.
        node->SetActive(false);
        light = node->AddComponent<game::ButtonLightingEffect>();
        light->material = material;
        light->angle = 30;
        light->brightness = 2;
        light->scaleX = 3;
        light->scaleY = 4;
        light->startOffset = {-1, 0};
        light->endOffset = {3, -2};
        light->duration = 1;
    }
    // The sweeps here write brightness between 0 and 2, so -7 can survive only if nothing was
    // written.
    void Mark() { material->SetFloat("_Brightness", -7); }
    float brightness() const { return material->GetFloat("_Brightness"); }
    // The vector holds the scale in x and y, which stays at 3 and 4, and the moving offset in z
    // and w.
    void ExpectTiling(glm::vec2 offset, const char* what) {
        glm::vec4 v = material->GetVector("_LightTilingOffset");
        EXPECT_FLOAT_EQ(v.x, 3) << what;
        EXPECT_FLOAT_EQ(v.y, 4) << what;
        EXPECT_NEAR(v.z, offset.x, 1e-3f) << what;
        EXPECT_NEAR(v.w, offset.y, 1e-3f) << what;
    }

    std::shared_ptr<engine::Material> material;
    engine::Node* node;
    game::ButtonLightingEffect* light;
};

TEST_F(UiButtonLightingTest, TheMaterialFollowsTheSweep) {
    node->SetActive(true);
    // At a quarter of the pass the brightness is 2 * 0.25 = 0.5. The offset is -1 + 4 * 0.25 = 0
    // in x and -2 * 0.25 = -0.5 in y.
    Run(0.25);
    EXPECT_NEAR(brightness(), 0.5f, 1e-3f);
    EXPECT_NEAR(material->GetFloat("_CosAngle"), std::sqrt(3.0f) / 2, 1e-5f);
    EXPECT_NEAR(material->GetFloat("_SinAngle"), 0.5f, 1e-5f);
    ExpectTiling({0, -0.5f}, "a quarter of the way");
    Run(1.0);
    EXPECT_NEAR(brightness(), 0.5f, 1e-3f) << "the next pass starts over";
    ExpectTiling({0, -0.5f}, "a quarter into the next pass");
}

TEST_F(UiButtonLightingTest, TheOffsetCurveIsClampedAndTheBrightCurveShapesTheLight) {
    // This curve is -1 + 4t: -0.6 at 0.1, 1 at 0.5 and 2.6 at 0.9. Without the clamp the offset
    // would overshoot both ends. The brightness is 2 * (1 - t), so 1.8 at 0.1.
    light->offsetCurve = engine::AnimationCurve::Linear(0, -1, 1, 3);
    light->brightCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    struct Case {
        double at;
        float bright;
        glm::vec2 offset;
    } cases[] = {
        {0.1, 1.8f, {-1, 0}},  // curve below 0: held at the start
        {0.5, 1.0f, {3, -2}},  // curve at 1
        {0.9, 0.2f, {3, -2}},  // curve above 1: held at the end
    };
    node->SetActive(true);
    double now = 0;
    for (const Case& c : cases) {
        // Run takes a span, not a point in time, so only the difference from the last case is
        // stepped.
        Run(c.at - now);
        now = c.at;
        EXPECT_NEAR(brightness(), c.bright, 1e-3f) << c.at;
        ExpectTiling(c.offset, "clamped");
    }
}

TEST_F(UiButtonLightingTest, TheFirstPassWaitsOutTheDelay) {
    light->delay = 0.5f;
    Mark();
    node->SetActive(true);
    Run(0.4);
    EXPECT_FLOAT_EQ(brightness(), -7) << "nothing written during the delay";
    Run(0.35);
    EXPECT_NEAR(brightness(), 0.5f, 1e-3f) << "a quarter into the first pass";
    // The time is now 1.75 s. If the delay were repeated, the second pass would not start until
    // 2.0 s.
    Run(1.0);
    EXPECT_NEAR(brightness(), 0.5f, 1e-3f) << "later passes follow at once";
}

TEST_F(UiButtonLightingTest, DisablingStopsTheSweepAndEnablingStartsItOver) {
    node->SetActive(true);
    Run(0.5);
    light->SetEnabled(false);
    EXPECT_FALSE(light->tween.IsActive());
    Mark();
    Run(0.5);
    EXPECT_FLOAT_EQ(brightness(), -7);
    light->SetEnabled(true);
    // Resuming from the half-way point would give 2 * 0.75 = 1.5, so 0.5 proves a fresh start.
    Run(0.25);
    EXPECT_NEAR(brightness(), 0.5f, 1e-3f);
}

TEST_F(UiButtonLightingTest, NoMaterialIsHarmless) {
    light->material = nullptr;
    node->SetActive(true);
    Run(0.25);
    EXPECT_TRUE(light->tween.IsActive());
}

}  // namespace
