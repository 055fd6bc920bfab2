/*
 * Checks where rectangles end up on the screen for given anchors, pivots, sizes and offsets, and
 * that they follow when a parent, the canvas or the transform changes. The tests build a chain of
 * nodes under the canvas, change one link and compare the resulting screen corners with numbers
 * worked out by hand. Many of them hang their rectangles on the same 400 × 200 parent, so expected
 * values can be derived from its corners. Apart from the tests that change the screen, one canvas
 * unit is one screen pixel. The last test covers the canvas scale itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Prefab.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Node;
using engine::Rect;
using engine::RectTransform;

namespace {

class UiLayout : public test::UiTest {
protected:
    /// A 400 × 200 parent centred on the 1000 × 1000 screen: (300, 400) to (700, 600).
    RectTransform* Parent() {
        // Nothing but the size is set, so the corners above depend on anchors and pivot defaulting
        // to the centre.
        auto* rt = Node::Create("Parent", canvasNode)->AddComponent<RectTransform>();
        rt->SetSizeDelta({400, 200});
        return rt;
    }
};

// Compares both corners within a thousandth of a unit, since they come out of floating-point
// transforms; `what` names the failing case.
void ExpectRect(const Rect& r, glm::vec2 lo, glm::vec2 hi, const std::string& what) {
    EXPECT_NEAR(r.min.x, lo.x, 1e-3) << what;
    EXPECT_NEAR(r.min.y, lo.y, 1e-3) << what;
    EXPECT_NEAR(r.max().x, hi.x, 1e-3) << what;
    EXPECT_NEAR(r.max().y, hi.y, 1e-3) << what;
}

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot lands at the same
// fraction of the anchor span, shifted by anchoredPosition. For "horizontal stretch, fixed height"
// the width is 400 − 100 = 300 about x = 500, so 350 to 650; the anchors' y is 500, moved up 50 to
// 550, and a height of 30 gives 535 to 565.
TEST_F(UiLayout, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        glm::vec2 lo, hi;  // expected screen corners
    };
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {450, 475}, {550, 525}},
        {"pivot at its corner",
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {10, 20},
         {510, 520},
         {610, 570}},
        {"lower-left anchor", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {0, 0}, {300, 400}, {400, 450}},
        {"upper-right anchor, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -10},
         {590, 540},
         {690, 590}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {300, 400}, {700, 600}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-20, -40},
         {0, 0},
         {310, 420},
         {690, 580}},
        {"horizontal stretch, fixed height",
         {0, .5f},
         {1, .5f},
         {.5f, .5f},
         {-100, 30},
         {0, 50},
         {350, 535},
         {650, 565}},
        {"middle half, top-left pivot",
         {.25f, 0},
         {.75f, 1},
         {0, 1},
         {0, 0},
         {5, -5},
         {405, 395},
         {605, 595}},
    };
    RectTransform* parent = Parent();
    for (const auto& c : cases) {
        auto* rt = Node::Create(c.what, parent->node())->AddComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt->worldRect(), c.lo, c.hi, c.what);
        // Read after the layout has run, which must not write a different position back.
        EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition) << c.what;
    }
}

TEST_F(UiLayout, ChildrenFollowTheirParentWhenItResizes) {
    RectTransform* parent = Parent();
    auto* stretched = Node::Create("Stretched", parent->node())->AddComponent<RectTransform>();
    // The margins leave (310, 410) to (690, 590). Corner's upper right is 5 inside that, at (685,
    // 585), and its size of 20 gives the other corner.
    stretched->Stretch({10, 10}, {-10, -10});
    auto* corner = Node::Create("Corner", stretched->node())->AddComponent<RectTransform>();
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({20, 20});
    corner->SetAnchoredPosition({-5, -5});
    ExpectRect(corner->worldRect(), {665, 565}, {685, 585}, "before");

    parent->SetSizeDelta({600, 300});  // now (200, 350) to (800, 650)
    ExpectRect(stretched->worldRect(), {210, 360}, {790, 640}, "stretched child");
    ExpectRect(corner->worldRect(), {765, 615}, {785, 635}, "corner of the child");
    EXPECT_EQ(corner->anchoredPosition(), glm::vec2(-5, -5));

    // The canvas lays out again when the screen changes, and the tree follows it too.
    parent->Stretch();
    // Screen and reference are both 500, so the scale stays 1 and the insets stay whole pixels:
    // 500 − 10 − 5 = 485 for Corner's upper right.
    canvas->referenceResolution = {500, 500};
    canvas->SetScreenSize({500, 500});
    ExpectRect(corner->worldRect(), {465, 465}, {485, 485}, "after a screen change");
}

TEST_F(UiLayout, OffsetsAndSizeWithCurrentAnchorsChangeOnlyWhatTheySay) {
    RectTransform* parent = Parent();
    auto* rt = Node::Create("Child", parent->node())->AddComponent<RectTransform>();
    rt->Stretch();
    // The anchors still span the parent's 400 units, so a width of 100 is stored as a sizeDelta of
    // 100 − 400 = −300. The rectangle shrinks about its pivot at x = 500.
    rt->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->rect().width(), 100);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, -300);
    ExpectRect(rt->worldRect(), {450, 400}, {550, 600}, "narrowed about its centre");

    // offsetMin is measured from the lower-left anchor at (300, 400), so (0, 50) puts that corner
    // at (300, 450). The opposite corner has to stay at (550, 600), which means that size and
    // position change together.
    rt->SetOffsetMin({0, 50});
    ExpectRect(rt->worldRect(), {300, 450}, {550, 600}, "lower-left edge moved");
    // Measured from the upper-right anchor at (700, 600), which gives (680, 600).
    rt->SetOffsetMax({-20, 0});
    ExpectRect(rt->worldRect(), {300, 450}, {680, 600}, "upper-right edge moved");
    EXPECT_EQ(rt->offsetMin(), glm::vec2(0, 50));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-20, 0));
}

TEST_F(UiLayout, TransformMovesScalesAndRotatesTheRectangle) {
    RectTransform* parent = Parent();
    auto* rt = Node::Create("Child", parent->node())->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 50});

    // Writing the transform (as position tweens do) is a new anchored position.
    rt->transform().SetLocalPosition({30, -10, 0});
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(30, -10));
    rt->SetAnchoredPosition({0, 0});

    rt->transform().SetLocalScale({2, 2, 1});
    ExpectRect(rt->worldRect(), {400, 450}, {600, 550}, "scaled about the pivot");
    rt->transform().SetLocalScale({1, 1, 1});
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    // The world rectangle is the upright box around the turned shape: 100 × 50 becomes 50 wide and
    // 100 high about (500, 500).
    ExpectRect(rt->worldRect(), {475, 450}, {525, 550}, "turned a quarter");

    glm::vec2 local;
    ASSERT_TRUE(rt->ScreenPointToLocalPoint({500, 540}, local));
    // The point is 40 above the pivot, along the rectangle's long axis, where it reaches 50 either
    // way. The absolute value leaves the direction of the turn open. The point 40 to the right
    // lies along the short axis, beyond its 25, and is outside.
    EXPECT_NEAR(std::abs(local.x), 40, 1e-3) << "the screen's y is the rectangle's x";
    EXPECT_TRUE(rt->ContainsScreenPoint({500, 540}));
    EXPECT_FALSE(rt->ContainsScreenPoint({540, 500}));
}

// Half-open edges mean that of two boxes sharing an edge just one contains a point on it, so a
// touch there has a single owner.
TEST_F(UiLayout, EdgesLowerLeftInsideUpperRightOutside) {
    RectTransform* rt = Place("Box", nullptr, {100, 100}, {200, 150});
    EXPECT_TRUE(rt->ContainsScreenPoint({100, 100}));
    EXPECT_TRUE(rt->ContainsScreenPoint({199.9f, 149.9f}));
    EXPECT_FALSE(rt->ContainsScreenPoint({200, 120}));
    EXPECT_FALSE(rt->ContainsScreenPoint({150, 150}));
    // A zero scale squashes the width to nothing and cannot be inverted, so no local point exists
    // and the call reports failure.
    rt->transform().SetLocalScale({0, 1, 1});
    glm::vec2 local;
    EXPECT_FALSE(rt->ScreenPointToLocalPoint({150, 120}, local)) << "scaled to nothing";
}

// The values are set while the template has no such parent, and must be kept and resolved anew
// under the one it is copied to. From the parent's top-left (300, 600), the offset (30, −20) puts
// the entry's top-left at (330, 580).
TEST_F(UiLayout, AnInstantiatedTemplateKeepsItsAnchoredPositions) {
    engine::Prefab prefab("Entry");
    auto* root = prefab.root()->AddComponent<RectTransform>();
    root->SetAnchors({0, 1}, {0, 1});
    root->SetPivot({0, 1});
    root->SetSizeDelta({100, 40});
    root->SetAnchoredPosition({30, -20});
    auto* label = Node::Create("Label", prefab.root())->AddComponent<RectTransform>();
    label->SetAnchors({1, 0}, {1, 0});
    label->SetPivot({1, 0});
    label->SetSizeDelta({10, 10});
    label->SetAnchoredPosition({-2, 2});

    RectTransform* parent = Parent();
    Node* copy = engine::Instantiate(*prefab.root(), parent->node());
    auto* copyRoot = copy->GetComponent<RectTransform>();
    EXPECT_EQ(copyRoot->anchoredPosition(), glm::vec2(30, -20));
    ExpectRect(copyRoot->worldRect(), {330, 540}, {430, 580}, "entry at the parent's top-left");
    auto* copyLabel = copy->Find("Label")->GetComponent<RectTransform>();
    // The entry's lower right is (430, 540); the offset (−2, 2) puts the label's lower right at
    // (428, 542).
    ExpectRect(copyLabel->worldRect(), {418, 542}, {428, 552}, "label inside the entry");
}

// The scale is the width ratio to the power 1 − match, times the height ratio to the power match.
// For 2160 × 1080 at 0.25 the ratios are 2 and 0.5625, and 2^0.75 × 0.5625^0.25 is about 1.4565.
// At 0 the width alone decides, at 1 the height.
TEST_F(UiLayout, CanvasScaleBlendsWidthAndHeightLogarithmically) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1},       {{540, 960}, 0, 0.5f},      {{540, 960}, 1, 0.5f},
        {{1080, 2400}, 0, 1},       {{1080, 2400}, 1, 1.25f},   {{1080, 2400}, 0.5f, 1.118034f},
        {{1440, 1920}, 0, 4 / 3.f}, {{1440, 1920}, 1, 1},       {{1440, 1920}, 0.5f, 1.154701f},
        {{2160, 1080}, 0, 2},       {{2160, 1080}, 1, 0.5625f}, {{2160, 1080}, 0.25f, 1.456475f},
    };
    auto* full = Node::Create("Full", canvasNode)->AddComponent<RectTransform>();
    full->Stretch();
    for (const auto& c : cases) {
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = c.match;
        // Called after the match is set, since this triggers the layout. Neighbouring cases share
        // a screen size and differ in match, so the scale has to be worked out again even if the
        // size is unchanged.
        canvas->SetScreenSize(c.screen);
        std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) +
                           " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << what;
        // The canvas measures itself in units, screen size divided by scale: 1080 × 2400 at scale
        // 1.25 is 864 × 1920 units.
        glm::vec2 units = canvas->rectTransform()->rect().size;
        EXPECT_NEAR(units.x * c.scale, c.screen.x, 1e-2) << what;
        EXPECT_NEAR(units.y * c.scale, c.screen.y, 1e-2) << what;
        // World rectangles are in screen pixels, so a fully stretched child covers the screen
        // whatever the scale.
        ExpectRect(full->worldRect(), {0, 0}, c.screen, what);
    }
}

}  // namespace
