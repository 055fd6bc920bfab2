/*
 * Checks three tween-based animations: a sliding rectangle, a fading group and an image changing
 * colour. Each test sets a component's target and values, calls PlayTween, and checks the state
 * once before any frame and again after stepping the engine. The slide also needs Initialize
 * beforehand, because that records the position its two ends are built from. The fade locks touch
 * while it runs and uses the tween's completion to unlock it, so several tests look at who owns
 * that completion.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationAnchoredPos.h"
#include "game/ui/UIAnimationImage.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class UiAnimationTest : public ::testing::Test {
protected:
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    engine::Engine engine;
};

// A failure is reported at these lines rather than at the caller, so the text in what tells which
// check failed.
void ExpectNear(glm::vec2 a, glm::vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST_F(UiAnimationTest, TheDefaultsJumpOutByTheOffsetAndSlideBackToTheStart) {
    engine::Node* n = engine::Node::Create("Panel");
    auto* rect = n->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({10, 20});
    auto* anim = n->AddComponent<game::UIAnimationAnchoredPos>();
    anim->uiRect = rect;
    anim->offset = {0, -300};
    EXPECT_TRUE(anim->resetOnStart);
    EXPECT_TRUE(anim->inverse);
    EXPECT_FLOAT_EQ(anim->duration, 1.0f);
    EXPECT_FLOAT_EQ(anim->delay, 0.0f);
    // The default easing leaves and arrives flat, and is half-way at half time.
    EXPECT_NEAR(anim->curve.Evaluate(0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(anim->curve.Evaluate(0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(anim->curve.Evaluate(1.0f), 1.0f, 1e-4f);
    // Below the straight line early on, which shows the slow start that the half-way and end
    // values alone would not.
    EXPECT_LT(anim->curve.Evaluate(0.1f), 0.1f);

    anim->Initialize();
    ExpectNear(anim->startPosition, {10, 20}, "start recorded");
    // The offset is added to the recorded start: 20 - 300 = -280.
    ExpectNear(anim->endPosition, {10, -280}, "end = start + offset");

    engine::Tween t = anim->PlayTween();
    // The returned handle and the stored one are the same tween, so a caller can chain onto it and
    // the component can still stop it.
    EXPECT_TRUE(t == anim->tween);
    ExpectNear(rect->anchoredPosition(), {10, -280}, "jumped to the offset end");
    // Half of the 300 units back from -280 gives -130.
    Run(0.5);
    ExpectNear(rect->anchoredPosition(), {10, -130}, "half-way at half time");
    Run(0.6);
    ExpectNear(rect->anchoredPosition(), {10, 20}, "back at the start");
    EXPECT_FALSE(anim->tween.IsActive());
}

TEST_F(UiAnimationTest, ResetAndDirectionChooseWhereTheSlideStartsAndEnds) {
    // The recorded start is (0, 0) and the other end is (0, 100). With reset the slide first jumps
    // to the end it leaves from, and without it the slide begins where the rectangle is. Inverse
    // makes the recorded start the goal. For example, no reset with inverse goes from (50, 50) to
    // (0, 0).
    struct Case {
        bool reset, inverse;
        glm::vec2 at, end;
    } cases[] = {
        {true, true, {0, 100}, {0, 0}},
        {true, false, {0, 0}, {0, 100}},
        {false, true, {50, 50}, {0, 0}},
        {false, false, {50, 50}, {0, 100}},
    };
    for (const Case& c : cases) {
        engine::Node* n = engine::Node::Create("Panel");
        auto* rect = n->AddComponent<engine::RectTransform>();
        rect->SetAnchoredPosition({0, 0});
        auto* anim = n->AddComponent<game::UIAnimationAnchoredPos>();
        anim->uiRect = rect;
        anim->offset = {0, 100};
        anim->resetOnStart = c.reset;
        anim->inverse = c.inverse;
        anim->Initialize();
        // Differs from both recorded ends, so a jump and a start from the current place cannot be
        // confused.
        rect->SetAnchoredPosition({50, 50});  // moved since it was recorded
        anim->PlayTween();
        ExpectNear(rect->anchoredPosition(), c.at, "before the first frame");
        Run(1.1);
        ExpectNear(rect->anchoredPosition(), c.end, "at the end");
    }
}

TEST_F(UiAnimationTest, ANeverInitializedSlideUsesTheOrigin) {
    engine::Node* n = engine::Node::Create("Panel");
    auto* rect = n->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({40, 70});
    auto* anim = n->AddComponent<game::UIAnimationAnchoredPos>();
    anim->uiRect = rect;
    anim->offset = {0, 100};
    // Initialize was not called, so both ends are still zero and the offset has no effect. The
    // rectangle leaves (40, 70) for the origin and stays there.
    anim->PlayTween();
    ExpectNear(rect->anchoredPosition(), {0, 0}, "jumped to the unrecorded end");
    Run(1.1);
    ExpectNear(rect->anchoredPosition(), {0, 0}, "ends at the unrecorded start");
}

TEST_F(UiAnimationTest, MissingTargetsGiveAnInactiveTween) {
    engine::Node* n = engine::Node::Create("Panel");
    // Held through the base type, so one loop covers the three kinds. None has a target set, and
    // each call must cope with that.
    game::UIAnimationBase* anims[] = {
        n->AddComponent<game::UIAnimationAnchoredPos>(),
        n->AddComponent<game::UIAnimationAlphaGroup>(),
        n->AddComponent<game::UIAnimationImage>(),
    };
    for (auto* a : anims) {
        a->Initialize();
        EXPECT_FALSE(a->PlayTween().IsActive());
        a->StopTween();
    }
    // Steps a few frames to show that nothing was left running on the missing targets.
    Run(0.1);
}

class UiAlphaGroupAnimationTest : public UiAnimationTest {
protected:
    UiAlphaGroupAnimationTest() {
        engine::Node* n = engine::Node::Create("Popup");
        group = n->AddComponent<engine::AlphaGroup>();
        anim = n->AddComponent<game::UIAnimationAlphaGroup>();
        anim->alphaGroup = group;
        anim->startValue = 1;
        anim->endValue = 0;
    }
    engine::AlphaGroup* group;
    game::UIAnimationAlphaGroup* anim;
};

TEST_F(UiAlphaGroupAnimationTest, TouchIsLockedForTheFadeAndRestoredAtItsEnd) {
    // Both values are tried because the flag must return to what it was. Simply switching it on at
    // the end would fail the second round.
    for (bool before : {true, false}) {
        group->interactable = before;
        // Neither end of the fade, so the jump to startValue can be seen.
        group->alpha = 0.3f;
        anim->PlayTween();
        EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "starts from startValue";
        EXPECT_FALSE(group->interactable);
        Run(0.5);
        EXPECT_FALSE(group->interactable) << "still fading";
        Run(0.6);
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
        EXPECT_EQ(group->interactable, before) << "put back as it was";
    }
}

TEST_F(UiAlphaGroupAnimationTest, ACallersCompletionActionReplacesTheRestore) {
    bool done = false;
    // A tween keeps one completion action, and the component's own is the one that restores the
    // flag. A caller that sets another must restore interactable itself.
    anim->PlayTween().OnComplete([&] { done = true; });
    Run(1.1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(group->interactable) << "the caller took over the completion";
}

TEST_F(UiAlphaGroupAnimationTest, AReplayOverARunningFadeRestoresTheOriginalFlag) {
    anim->PlayTween();
    Run(0.3);
    // The first fade has already set the flag to false. Recording it again as it stands would save
    // that false and leave the group locked after the second fade.
    anim->PlayTween();
    Run(1.1);
    EXPECT_TRUE(group->interactable);
}

TEST_F(UiAlphaGroupAnimationTest, WithoutDisableTouchTheFlagIsLeftAlone) {
    anim->disableTouch = false;
    anim->PlayTween();
    EXPECT_TRUE(group->interactable);
    Run(1.1);
    EXPECT_TRUE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(UiAlphaGroupAnimationTest, StopTweenStopsTheFadeWhereItIs) {
    anim->PlayTween();
    Run(0.5);
    // The value at the moment of stopping is kept to show that later frames neither continue the
    // fade nor jump to an end.
    float alpha = group->alpha;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    anim->StopTween();
    EXPECT_FALSE(anim->tween.IsActive());
    Run(1.0);
    EXPECT_FLOAT_EQ(group->alpha, alpha);
    anim->StopTween();  // twice is harmless
}

TEST_F(UiAnimationTest, TheImageColourGoesFromStartToEndAfterTheDelay) {
    engine::Node* n = engine::Node::Create("Icon");
    auto* image = n->AddComponent<engine::Image>();
    auto* anim = n->AddComponent<game::UIAnimationImage>();
    // Both ends default to opaque white, so at least one must be set for the colour to change over
    // time.
    EXPECT_EQ(anim->startValue, glm::vec4(1));
    EXPECT_EQ(anim->endValue, glm::vec4(1));
    anim->image = image;
    anim->startValue = {1, 0, 0, 0};
    anim->endValue = {0, 0, 1, 1};
    anim->delay = 0.5f;
    anim->duration = 0.5f;
    // Green is in neither end colour, so the next check proves that PlayTween writes the start
    // colour at once, before the delay has passed.
    image->color = {0, 1, 0, 1};
    anim->PlayTween();
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0));
    // The delay ends at 0.5 s and the fade at 1.0 s. The two checks fall at 0.4 s and 1.1 s.
    Run(0.4);
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0)) << "waiting out the delay";
    Run(0.7);
    EXPECT_NEAR(image->color.r, 0.0f, 1e-4f);
    EXPECT_NEAR(image->color.b, 1.0f, 1e-4f);
    EXPECT_NEAR(image->color.a, 1.0f, 1e-4f);
}

}  // namespace
