/*
 * Drives sliders, toggles and a scroll view through simulated pointer events and checks their
 * values, their visuals and what their listeners hear. Layouts use round numbers, so a pointer
 * position converts to a value by hand. Pointer events are applied at once, while coasting and
 * springing back need frames to pass, so the scroll tests alternate between the two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Node;
using engine::RectTransform;
using engine::ScrollView;
using engine::Slider;
using engine::Toggle;

namespace {

class UiControls : public test::UiTest {
protected:
    /// A slider whose track runs from x 400 to 600 (or y 400 to 600 when vertical), with a
    /// fill and a 20-unit handle.
    Slider* MakeSlider(Slider::Direction direction) {
        bool vertical = direction == Slider::Direction::BottomToTop ||
                        direction == Slider::Direction::TopToBottom;
        glm::vec2 lo = vertical ? glm::vec2(490, 400) : glm::vec2(400, 490);
        glm::vec2 hi = vertical ? glm::vec2(510, 600) : glm::vec2(600, 510);
        auto* img = Box("Slider", nullptr, lo, hi);
        auto* fill = Node::Create("Fill", img->node())->AddComponent<RectTransform>();
        fill->Stretch();
        auto* handle = Node::Create("Handle", img->node())->AddComponent<RectTransform>();
        handle->SetSizeDelta({20, 20});
        auto* slider = img->node()->AddComponentWith<Slider>([&](Slider& s) {
            s.direction = direction;
            s.fillRect = fill;
            s.handleRect = handle;
        });
        // Listeners of successive sliders all write to `heard`, so a test clears it before it
        // counts notices.
        slider->onValueChanged.Add([this](float v) { heard.push_back(v); });
        return slider;
    }
    std::vector<float> heard;
};

TEST_F(UiControls, SliderValueFollowsPressAndDrag) {
    using D = Slider::Direction;
    struct Case {
        D direction;
        glm::vec2 press, drag;
        float pressValue, dragValue;
    };
    // The track is 200 units long from 400, so a press at 450 is (450 - 400) / 200 = 0.25, or 0.75
    // when the direction is reversed. Positions beyond the track clamp to its ends, and movement
    // across the track does not count.
    const Case cases[] = {
        {D::LeftToRight, {450, 500}, {550, 500}, 0.25f, 0.75f},
        {D::LeftToRight, {450, 500}, {900, 520}, 0.25f, 1.f},  // past the end and off the bar
        {D::RightToLeft, {450, 500}, {390, 500}, 0.75f, 1.f},
        {D::BottomToTop, {500, 420}, {500, 580}, 0.1f, 0.9f},
        {D::TopToBottom, {500, 420}, {500, 500}, 0.9f, 0.5f},
    };
    for (const auto& c : cases) {
        Slider* s = MakeSlider(c.direction);
        // At 0.5 the handle covers 490 to 510, so the presses here miss it and the value jumps to
        // the pointer instead of keeping a grab offset.
        s->SetValueWithoutNotify(0.5f);
        heard.clear();
        events().PointerDown(0, c.press);
        EXPECT_NEAR(s->value(), c.pressValue, 1e-5) << int(c.direction);
        events().PointerMove(0, c.drag);
        events().PointerUp(0, c.drag);
        EXPECT_NEAR(s->value(), c.dragValue, 1e-5) << int(c.direction);
        // One notice for the press and one for the drag; the release at the same point must add
        // none.
        ASSERT_EQ(heard.size(), 2u) << int(c.direction);
        EXPECT_NEAR(heard.back(), c.dragValue, 1e-5);
        engine::DestroyImmediate(s->node());
    }
}

TEST_F(UiControls, SliderVisualsRangeAndWholeNumbers) {
    Slider* s = MakeSlider(Slider::Direction::LeftToRight);
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    // (473 - 400) / 200 * 10 = 3.65 rounds to 4. The visuals follow the rounded value, not the
    // finger: the handle's centre goes to 400 + 0.4 * 200 = 480.
    events().PointerDown(0, {473, 500});  // 3.65 of the way
    EXPECT_EQ(s->value(), 4);
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax().x, 0.4f) << "the fill ends at the value";
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin().x, 0.4f);
    EXPECT_NEAR(s->handleRect->worldRect().center().x, 480, 1e-3);
    events().PointerUp(0, {473, 500});

    s->SetValue(25);
    EXPECT_EQ(s->value(), 10) << "clamped to the range";
    heard.clear();
    s->SetValue(10);
    EXPECT_TRUE(heard.empty()) << "no change, no notice";

    // Grabbing the handle away from its centre does not make the value jump.
    s->wholeNumbers = false;
    s->SetValue(5);
    // The handle's centre is at 500, so this grabs it 5 units off. The offset is kept during the
    // drag: the pointer at 525 puts the centre at 520, which is 0.6 of the track, or 6.
    events().PointerDown(0, {505, 500});
    EXPECT_FLOAT_EQ(s->value(), 5);
    events().PointerMove(0, {525, 500});
    EXPECT_NEAR(s->value(), 6, 1e-4);
    events().PointerUp(0, {525, 500});

    s->interactable = false;
    events().PointerDown(0, {420, 500});
    events().PointerUp(0, {420, 500});
    EXPECT_NEAR(s->value(), 6, 1e-4) << "a locked slider ignores the pointer";
}

TEST_F(UiControls, TogglesFlipShowTheirGraphicAndShareAGroup) {
    auto makeToggle = [&](const std::string& name, glm::vec2 lo) {
        auto* bg = Box(name, nullptr, lo, lo + glm::vec2(50, 50));
        auto* tick = Box("Tick", bg->node(), {10, 10}, {40, 40});
        // The tick lies over the middle of the background, where the taps land; it must let them
        // through to the toggle's own node.
        tick->raycastTarget = false;
        return bg->node()->AddComponentWith<Toggle>([&](Toggle& t) { t.graphic = tick; });
    };
    Toggle* a = makeToggle("A", {0, 0});
    Toggle* b = makeToggle("B", {100, 0});
    std::vector<bool> aHeard;
    a->onValueChanged.Add([&](bool on) { aHeard.push_back(on); });
    EXPECT_FALSE(a->graphic->enabled());
    Tap({25, 25});
    EXPECT_TRUE(a->isOn());
    EXPECT_TRUE(a->graphic->enabled());
    Tap({25, 25});
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(aHeard, (std::vector<bool>{true, false}));

    auto* group = Node::Create("Tabs", canvasNode)->AddComponent<engine::ToggleGroup>();
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    Tap({125, 25});
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn()) << "one on at a time";
    EXPECT_FALSE(a->graphic->enabled());
    // Until allowSwitchOff is set, tapping the toggle that is on leaves it on, so the group cannot
    // end up empty this way.
    Tap({125, 25});
    EXPECT_TRUE(b->isOn()) << "the group keeps one on";
    group->allowSwitchOff = true;
    Tap({125, 25});
    EXPECT_FALSE(group->AnyTogglesOn());
}

class UiScroll : public test::UiTest {
protected:
    /// A 200 × 200 viewport at (400, 400) holding a 200 × 1000 list whose top is at the
    /// viewport's top, so it can scroll 800 units up.
    void SetUp() override {
        auto* view = Box("View", nullptr, {400, 400}, {600, 600});
        view->node()->AddComponent<engine::RectMask>();
        content = Node::Create("Content", view->node())->AddComponent<RectTransform>();
        // Anchored along the viewport's top edge with the pivot at its own top, the content has an
        // anchored y equal to the distance scrolled: 0 shows the top of the list, 1000 - 200 = 800
        // the bottom. The width follows the viewport.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        scroll = view->node()->AddComponentWith<ScrollView>([&](ScrollView& s) {
            s.content = content;
            s.horizontal = false;
        });
    }
    /// Drags the finger from y to y + `perFrame` · frames at 60 frames a second, then lifts.
    void Fling(float y, float perFrame, int frames) {
        events().PointerDown(0, {500, y});
        for (int i = 1; i <= frames; ++i) {
            // The move comes before the frame, so each frame sees fresh finger travel and the
            // scroll view has a speed to coast with on release.
            events().PointerMove(0, {500, y + perFrame * i});
            Frames(1);
        }
        events().PointerUp(0, {500, y + perFrame * frames});
    }
    float Y() const { return content->anchoredPosition().y; }

    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(UiScroll, AFlingCoastsAndSlowsToAStop) {
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-5) << "showing the top";
    Fling(420, 20, 10);
    float released = Y();
    EXPECT_NEAR(released, 200 - 20, 1e-3) << "the first move only starts the drag";
    float speed = scroll->velocity().y;
    EXPECT_GT(speed, 500);
    float last = released;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(Y(), last);
        EXPECT_LT(scroll->velocity().y, speed) << "frame " << i;
        speed = scroll->velocity().y;
        last = Y();
    }
    EXPECT_GT(Y(), released + 100) << "coasted on after the finger lifted";
    Frames(300);
    // Compared exactly: slowing by a factor alone would leave a tiny speed for ever, so the view
    // has to cut it off to come to rest.
    EXPECT_EQ(scroll->velocity().y, 0) << "came to rest";
    EXPECT_LT(Y(), 800) << "inside the list";
    float rest = Y();
    EXPECT_NEAR(scroll->normalizedPosition().y, 1 - rest / 800, 1e-4);
}

TEST_F(UiScroll, ElasticBoundsGiveThenSpringBack) {
    Fling(580, -10, 10);  // pull the top of the list down, past its bound
    // The finger travels 100 and the first move of 10 is spent on starting the drag, so content
    // that followed it one to one would be at -90.
    float pulled = Y();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -90) << "the content gives less than the finger moved";
    Frames(60);
    EXPECT_NEAR(Y(), 0, 0.5f) << "back at the bound after a second";
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(UiScroll, ClampedBoundsStopAFlingAtTheEnd) {
    scroll->movementType = ScrollView::MovementType::Clamped;
    // Dragging covers 12 * 60 - 60 = 660 units, and coasting has to carry the list over the
    // remaining 140. The fling back mirrors this, from 800 to 140 at release and then to 0.
    Fling(420, 60, 12);
    Frames(300);
    EXPECT_NEAR(Y(), 800, 1e-3) << "stopped at the bottom of the list";
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-5);
    Fling(580, -60, 12);
    EXPECT_NEAR(Y(), 800 - 660, 1e-3);
    Frames(300);
    EXPECT_NEAR(Y(), 0, 1e-3) << "and at the top";
}

TEST_F(UiScroll, NormalizedPositionMovesTheContent) {
    // Normalized y runs from 1 at the top to 0 at the bottom, so 0.25 means (1 - 0.25) * 800 = 600
    // units scrolled.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(Y(), 600, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.25f, 1e-5);
    // The content is as wide as the viewport, so there is no range to scroll across and x reads
    // back 0, not 0.5.
    scroll->SetNormalizedPosition({0.5f, 0});
    EXPECT_NEAR(Y(), 800, 1e-3);
    EXPECT_EQ(scroll->normalizedPosition().x, 0) << "no horizontal overhang";
}

TEST_F(UiScroll, AButtonInTheListLosesItsClickToTheScroll) {
    // These are the topmost 100 units of the list, on screen from y 500 to 600, so both the tap
    // and the fling begin on the entry.
    auto* entry = Box("Entry", content->node(), {0, 900}, {200, 1000});
    auto* clicks = entry->node()->AddComponent<test::ClickCount>();
    Tap({500, 550});
    EXPECT_EQ(clicks->clicks, 1);
    Fling(550, 20, 5);
    EXPECT_EQ(clicks->clicks, 1);
    EXPECT_GT(Y(), 50);
}

}  // namespace
