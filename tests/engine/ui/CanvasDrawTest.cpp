#include <gtest/gtest.h>

#include "engine/render/SpriteBatch.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiFixture.h"

using engine::AlphaGroup;
using engine::Node;
using engine::SpriteBatch;

namespace {

class UiCanvasDraw : public test::UiTest {
protected:
    /// Each test image gets a distinct red channel, so the batch's quads say who drew them.
    engine::Image* Tagged(const std::string& name, Node* parent, float tag, glm::vec2 lo = {0, 0},
                          glm::vec2 hi = {100, 100}) {
        return Box(name, parent, lo, hi, {tag, 1, 1, 1});
    }
    // A quad owns four vertices in a row, so vertex q * 4 is its first corner. The tags are
    // compared exactly, which holds only while nothing multiplies an image's red channel.
    std::vector<float> Order(const SpriteBatch& batch) {
        std::vector<float> tags;
        for (std::size_t q = 0; q < batch.quadCount(); ++q)
            tags.push_back(batch.vertices()[q * 4].color.r);
        return tags;
    }
    /// The command that holds quad `q`.
    const SpriteBatch::Command& CommandOf(const SpriteBatch& batch, std::size_t q) {
        // One command may span several quads, so the test is for a half-open vertex range:
        // firstVertex 4 with quadCount 2 covers vertices 4 to 11, that is quads 1 and 2.
        for (const auto& c : batch.commands())
            if (q * 4 >= c.firstVertex && q * 4 < c.firstVertex + c.quadCount * 4) return c;
        // Static, because the function returns a reference that must outlive the call.
        static SpriteBatch::Command none;
        return none;
    }
};

TEST_F(UiCanvasDraw, ParentsDrawBeforeChildrenInTreeOrder) {
    auto* a = Tagged("A", nullptr, 0.1f);
    auto* a1 = Tagged("A1", a->node(), 0.2f);
    Tagged("A1x", a1->node(), 0.3f);
    Tagged("A2", a->node(), 0.4f);
    auto* b = Tagged("B", nullptr, 0.5f);
    SpriteBatch batch;
    canvas->Fill(batch);
    EXPECT_EQ(Order(batch), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));

    // Deactivating a node hides its whole subtree, so A1x goes with A1, while disabling a
    // component hides just that image. C is moved to the front last, which puts it before B and A;
    // B is silent, leaving C, A, A2.
    a1->node()->SetActive(false);
    b->SetEnabled(false);
    b->node()->SetAsFirstSibling();
    Tagged("C", nullptr, 0.6f)->node()->SetAsFirstSibling();
    batch.Clear();
    canvas->Fill(batch);
    EXPECT_EQ(Order(batch), (std::vector<float>{0.6f, 0.1f, 0.4f}));
}

TEST_F(UiCanvasDraw, CanvasesDrawInSortOrder) {
    Node* topNode = Node::Create("Top");
    auto* top =
        topNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) { c.sortOrder = 10; });
    Tagged("OnTop", topNode, 0.9f);
    Tagged("Below", nullptr, 0.1f);
    SpriteBatch batch;
    engine::UiSystem::Instance()->Fill(batch);
    EXPECT_EQ(Order(batch), (std::vector<float>{0.1f, 0.9f}));
    top->sortOrder = -1;
    batch.Clear();
    engine::UiSystem::Instance()->Fill(batch);
    EXPECT_EQ(Order(batch), (std::vector<float>{0.9f, 0.1f}));
}

TEST_F(UiCanvasDraw, QuadsAreInScreenPixelsThroughTheCanvasScale) {
    canvas->referenceResolution = {1000, 1000};
    // 500 / 1000 = 0.5, so the canvas is 1000 by 1600 units with its centre at (500, 800). The
    // centred image spans 450 to 550 by 750 to 850 units, which halves to pixels 225 to 275 by 375
    // to 425.
    canvas->SetScreenSize({500, 800});  // scale 0.5 keeping the width
    auto* img = Box("Centre", nullptr, {0, 0}, {100, 100});
    auto* rt = img->rectTransform();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    SpriteBatch batch;
    canvas->Fill(batch);
    ASSERT_EQ(batch.quadCount(), 1u);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : batch.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_EQ(lo, glm::vec2(225, 375));
    EXPECT_EQ(hi, glm::vec2(275, 425));
}

TEST_F(UiCanvasDraw, MasksClipTheirDescendantsAndNest) {
    auto* outer = Tagged("Outer", nullptr, 0.1f, {100, 100}, {500, 500});
    outer->node()->AddComponent<engine::RectMask>();
    Tagged("InOuter", outer->node(), 0.2f);
    // Child rectangles are relative to the parent: Outer begins at 100, so Inner covers 400 to 700
    // on screen. Outer ends at 500, which leaves 400 to 500 as the overlap of both masks.
    auto* inner = Tagged("Inner", outer->node(), 0.3f, {300, 300}, {600, 600});
    inner->node()->AddComponent<engine::RectMask>();
    Tagged("InInner", inner->node(), 0.4f);
    Tagged("Outside", nullptr, 0.5f);
    SpriteBatch batch;
    canvas->Fill(batch);
    ASSERT_EQ(Order(batch), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    struct Expect {
        bool clipped;
        engine::ClipRect clip;
    };
    const Expect expected[] = {
        {false, {}},                   // a mask does not clip its own graphic
        {true, {100, 100, 400, 400}},  // the outer mask
        {true, {100, 100, 400, 400}},  // the inner mask's own image, inside the outer one
        {true, {400, 400, 100, 100}},  // both masks: (400, 400) to (500, 500)
        {false, {}},
    };
    for (std::size_t q = 0; q < 5; ++q) {
        const auto& cmd = CommandOf(batch, q);
        EXPECT_EQ(cmd.clipped, expected[q].clipped) << "quad " << q;
        if (!expected[q].clipped) continue;
        EXPECT_EQ(cmd.clip.x, expected[q].clip.x) << "quad " << q;
        EXPECT_EQ(cmd.clip.y, expected[q].clip.y) << "quad " << q;
        EXPECT_EQ(cmd.clip.width, expected[q].clip.width) << "quad " << q;
        EXPECT_EQ(cmd.clip.height, expected[q].clip.height) << "quad " << q;
    }

    // Touches outside a mask miss what it hides.
    auto* half = Box("Half", outer->node(), {350, 0}, {450, 100});  // (450, 100) on screen
    auto* clicks = half->node()->AddComponent<test::ClickCount>();
    // The image reaches from x 450 to 550 but the mask ends at 500. Both taps land inside the
    // image, so the mask alone decides between them.
    Tap({520, 150});
    EXPECT_EQ(clicks->clicks, 0) << "the part outside the mask";
    Tap({480, 150});
    EXPECT_EQ(clicks->clicks, 1);
}

TEST_F(UiCanvasDraw, AlphaGroupsMultiplyDownTheTree) {
    struct Case {
        float outer, inner;
        bool ignoreParent;
        float alpha;  // of the image inside both
    };
    // The image's own alpha is 0.8, and the groups multiply onto it: 0.5 * 0.5 * 0.8 = 0.2. With
    // ignoreParent the chain stops at the inner group, so even an outer alpha of 0 leaves 0.8.
    const Case cases[] = {
        {1, 1, false, 0.8f},      {0.5f, 1, false, 0.4f}, {0.5f, 0.5f, false, 0.2f},
        {0.5f, 0.5f, true, 0.4f}, {0, 1, true, 0.8f},
    };
    for (const auto& c : cases) {
        Node* outer = Place("Outer", nullptr, {0, 0}, {100, 100})->node();
        outer->AddComponent<AlphaGroup>()->alpha = c.outer;
        Node* inner = Place("Inner", outer, {0, 0}, {100, 100})->node();
        auto* g = inner->AddComponent<AlphaGroup>();
        g->alpha = c.inner;
        g->ignoreParentGroups = c.ignoreParent;
        Box("Image", inner, {0, 0}, {10, 10}, {1, 1, 1, 0.8f});
        SpriteBatch batch;
        canvas->Fill(batch);
        ASSERT_EQ(batch.quadCount(), 1u);
        EXPECT_NEAR(batch.vertices()[0].color.a, c.alpha, 1e-6);
        EXPECT_NEAR(AlphaGroup::EffectiveAlpha(inner) * 0.8f, c.alpha, 1e-6);
        // The next case expects a single quad, so this tree must be gone at once.
        engine::DestroyImmediate(outer);
    }
    // Fully faded out, nothing is drawn at all.
    Node* gone = Place("Gone", nullptr, {0, 0}, {100, 100})->node();
    gone->AddComponent<AlphaGroup>()->alpha = 0;
    Box("Image", gone, {0, 0}, {10, 10});
    SpriteBatch batch;
    canvas->Fill(batch);
    EXPECT_EQ(batch.quadCount(), 0u);
}

TEST_F(UiCanvasDraw, AButtonTintsItsGraphicByState) {
    auto* img = Box("Button", nullptr, {0, 0}, {100, 100});
    auto* button = img->node()->AddComponent<engine::Button>();
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {1, 1, 1, 0.25f};
    button->colors.fadeDuration = 0.1f;
    // Fills a fresh batch on each call, so it shows the colour as of the last frame. -1 stands for
    // nothing drawn and cannot match an expected tint.
    auto tint = [&] {
        SpriteBatch batch;
        canvas->Fill(batch);
        return batch.vertices().empty() ? glm::vec4(-1) : batch.vertices()[0].color;
    };
    EXPECT_EQ(tint(), glm::vec4(1));
    events().PointerDown(0, {50, 50});
    // 3 * 0.05 = 0.15 s outlasts the fade of 0.1 s, so the tint has settled. After the release a
    // single frame covers half the fade and must land strictly between the two colours.
    Frames(3, 0.05);
    EXPECT_EQ(tint(), glm::vec4(0.5f, 0.5f, 0.5f, 1)) << "pressed";
    events().PointerUp(0, {50, 50});
    Frames(1, 0.05);
    glm::vec4 halfway = tint();
    EXPECT_GT(halfway.r, 0.5f);
    EXPECT_LT(halfway.r, 1.f) << "fading back";
    Frames(2, 0.05);
    EXPECT_EQ(tint(), glm::vec4(1));
    button->interactable = false;
    Frames(3, 0.05);
    EXPECT_EQ(tint(), glm::vec4(1, 1, 1, 0.25f));
}

}  // namespace
