/*
 * Checks a button that shrinks while pressed and a toggle that swaps its sprite. The scale tests
 * call the pointer handlers directly, then read the length of the tween they start or step the
 * engine and read the resulting scale. A move lasts as long as its share of the distance left, so
 * an interrupted press or release does not slow down. The toggle test puts a third sprite in the
 * image to reveal whether a call wrote to it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "game/ui/ButtonScaleAnimation.h"
#include "game/ui/ToggleButton.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class UiButtonScaleTest : public ::testing::Test {
protected:
    UiButtonScaleTest() {
        button = engine::Node::Create("Button")->AddComponent<game::ButtonScaleAnimation>();
        button->normalScale = {1, 1};
        // The axes shrink by different amounts, so a mix-up of x and y would show.
        button->targetScale = {0.8f, 0.6f};
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    glm::vec3 scale() const { return button->transform().localScale(); }
    // Sets y to the same value as x. From 0.9 a press has half the way left in x but only a
    // quarter in y, and the expected 0.1 s shows that x decides the duration.
    void SetScaleX(float x) { button->transform().SetLocalScale({x, x, 1}); }

    engine::Engine engine;
    game::ButtonScaleAnimation* button;
    engine::PointerEventData event;
};

TEST_F(UiButtonScaleTest, EachMoveTakesTheShareOfTheWayLeft) {
    EXPECT_FLOAT_EQ(button->scaleDuration, 0.2f);
    // The length is scaleDuration times the share left. A press from 0.9 has (0.9 - 0.8) / (1 -
    // 0.8) = 0.5 of the way to go, so 0.2 * 0.5 = 0.1 s. A start beyond the goal gives a negative
    // share, which counts as 0.
    struct Case {
        bool down;
        float fromX;
        float seconds;
    } cases[] = {
        {true, 1.0f, 0.2f},   // a full press
        {true, 0.9f, 0.1f},   // pressed again half-way back
        {true, 0.8f, 0.0f},   // already held: nothing left to go
        {true, 0.5f, 0.0f},   // beyond the target counts as there
        {false, 0.8f, 0.2f},  // a full release
        {false, 0.9f, 0.1f},  // released half-way
        {false, 1.0f, 0.0f}, {false, 1.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SetScaleX(c.fromX);
        if (c.down)
            button->OnPointerDown(event);
        else
            button->OnPointerUp(event);
        EXPECT_NEAR(button->tween.Duration(), c.seconds, 1e-5f) << c.down << " " << c.fromX;
    }
}

TEST_F(UiButtonScaleTest, PressAndReleaseReachTheirScales) {
    button->OnPointerDown(event);
    Run(0.1);
    EXPECT_LT(scale().x, 1.0f);
    EXPECT_GT(scale().x, 0.8f);
    // A release part way stops the press and heads back from where the button is.
    button->OnPointerUp(event);
    // The press was cut short, so the way back takes less than the full 0.2 s and is over by now.
    Run(0.2);
    EXPECT_NEAR(scale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(scale().y, 1.0f, 1e-4f);
    button->OnPointerDown(event);
    Run(0.25);
    EXPECT_NEAR(scale().x, 0.8f, 1e-4f);
    EXPECT_NEAR(scale().y, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(scale().z, 1.0f);
}

TEST_F(UiButtonScaleTest, APressWhenAlreadyHeldEndsAtOnce) {
    button->transform().SetLocalScale({0.8f, 0.6f, 1});
    button->OnPointerDown(event);
    EXPECT_FLOAT_EQ(button->tween.Duration(), 0.0f);
    // A single frame is enough to finish a tween of zero length.
    Run(kFrame);
    EXPECT_FALSE(button->tween.IsActive());
    EXPECT_NEAR(scale().x, 0.8f, 1e-5f);
    EXPECT_NEAR(scale().y, 0.6f, 1e-5f);
}

TEST_F(UiButtonScaleTest, EqualScalesGiveZeroLengthMoves) {
    // The distance between the scales is now 0, so dividing by it would give no usable share. The
    // duration must still come out as 0.
    button->targetScale = button->normalScale;
    button->OnPointerDown(event);
    EXPECT_FLOAT_EQ(button->tween.Duration(), 0.0f);
    button->OnPointerUp(event);
    EXPECT_FLOAT_EQ(button->tween.Duration(), 0.0f);
    Run(kFrame);
    EXPECT_NEAR(scale().x, 1.0f, 1e-5f);
}

TEST(UiToggleButtonTest, TheSpriteChangesOnlyWhenTheStateDoes) {
    engine::Engine engine;
    engine::Node* n = engine::Node::Create("Tab");
    auto* image = n->AddComponent<engine::Image>();
    auto* toggle = n->AddComponent<game::ToggleButton>();
    auto normal = std::make_shared<engine::Sprite>();
    auto selected = std::make_shared<engine::Sprite>();
    auto scene = std::make_shared<engine::Sprite>();
    toggle->normalSprite = normal;
    toggle->selectedSprite = selected;
    toggle->image = image;
    // Neither of the toggle's own sprites, so it stays in place only while the toggle leaves the
    // image alone.
    image->sprite = scene;
    EXPECT_FALSE(toggle->isSelected);

    toggle->SetSelected(false);
    EXPECT_EQ(image->sprite, scene) << "no change, no swap";
    toggle->SetSelected(true);
    EXPECT_TRUE(toggle->isSelected);
    EXPECT_EQ(image->sprite, selected);
    // Puts the marker back, so a repeated select that wrote the sprite again would be noticed.
    image->sprite = scene;
    toggle->SetSelected(true);
    EXPECT_EQ(image->sprite, scene) << "no change, no swap";
    toggle->SetSelected(false);
    EXPECT_FALSE(toggle->isSelected);
    EXPECT_EQ(image->sprite, normal);

    toggle->image = nullptr;
    toggle->SetSelected(true);
    EXPECT_TRUE(toggle->isSelected) << "the state follows without an image";
}

}  // namespace
