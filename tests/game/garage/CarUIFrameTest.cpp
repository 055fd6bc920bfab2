#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "game/garage/CarUIFrame.h"

namespace {

using game::CarUIFrame;

constexpr double kFrame = 1.0 / 60.0;

class EntryWidgetTest : public ::testing::Test {
protected:
    // Adding 0.5 before the cut to int rounds to the nearest whole frame, so a quotient that lands
    // just under a whole number loses no step. At 60 frames a second, 0.2 s is 12 steps and 0.25 s
    // is 15.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    engine::Image* MakeImage(engine::Node* parent, const char* name) {
        return engine::Node::Create(name, parent)->AddComponent<engine::Image>();
    }
    CarUIFrame* MakeCarEntry() {
        engine::Node* n = engine::Node::Create("Entry");
        auto* e = n->AddComponent<CarUIFrame>();
        e->img = MakeImage(n, "Face");
        e->imgCarFrame = MakeImage(n, "Picture");
        e->imageBG = MakeImage(n, "Highlight");
        e->lockObject = engine::Node::Create("Lock", n);
        // The test keeps this same material in grey, so comparing against it proves that the lock
        // put on the entry's own material and not merely some greyscale one.
        e->grayScaleMaterial = grey;
        return e;
    }

    engine::Engine engine;
    std::shared_ptr<engine::Material> grey = std::make_shared<engine::Material>("UI/Greyscale");
};

TEST_F(EntryWidgetTest, CarEntryLockSwapsAllThreeImagesAndAlwaysSetsTheMarker) {
    CarUIFrame* e = MakeCarEntry();
    e->SetLocked(true);
    EXPECT_TRUE(e->isLock);
    for (engine::Image* i : {e->img.get(), e->imgCarFrame.get(), e->imageBG.get()})
        EXPECT_EQ(i->material, grey);
    EXPECT_TRUE(e->lockObject->activeSelf());
    // The marker follows the flag even when the state does not change.
    e->lockObject->SetActive(false);
    e->SetLocked(true);
    EXPECT_TRUE(e->lockObject->activeSelf());
    e->SetLocked(false);
    for (engine::Image* i : {e->img.get(), e->imgCarFrame.get(), e->imageBG.get()})
        EXPECT_EQ(i->material, nullptr);
    EXPECT_FALSE(e->lockObject->activeSelf());
}

TEST_F(EntryWidgetTest, ShownWithoutAnimationJumpsToTheSelectedScale) {
    CarUIFrame* e = MakeCarEntry();
    e->SetShown(true, false);
    EXPECT_EQ(e->transform().localScale(),
              glm::vec3(CarUIFrame::selectedScaleX, CarUIFrame::selectedScaleY, 1));
    e->SetShown(false, false);
    EXPECT_EQ(e->transform().localScale(), glm::vec3(1));
}

TEST_F(EntryWidgetTest, AnimatedEmphasisTakesPointFourSecondsUpAndPointTwoDown) {
    CarUIFrame* e = MakeCarEntry();
    const glm::vec3 shown(CarUIFrame::selectedScaleX, CarUIFrame::selectedScaleY, 1);
    e->SetShown(true, true);
    Run(0.2);
    EXPECT_GT(e->transform().localScale().x, 1.0f);
    EXPECT_NE(e->transform().localScale(), shown) << "still on its way";
    // With the 0.2 s above this makes 0.45 s, just past the 0.4 s climb, so the scale must now sit
    // exactly on its end value.
    Run(0.25);
    EXPECT_EQ(e->transform().localScale(), shown);
    // The same state again starts nothing.
    e->SetShown(true, true);
    EXPECT_FALSE(e->selectedAnimationTween.IsActive());

    e->SetShown(false, true);
    Run(0.1);
    EXPECT_LT(e->transform().localScale().x, CarUIFrame::selectedScaleX);
    EXPECT_GT(e->transform().localScale().x, 1.0f);
    Run(0.15);
    EXPECT_EQ(e->transform().localScale(), glm::vec3(1));
}

TEST_F(EntryWidgetTest, AReversedEmphasisOnlyTakesTheShareOfTheWayLeft) {
    CarUIFrame* e = MakeCarEntry();
    // Halfway up (x = 1.05) going down takes half of 0.2 s.
    e->transform().SetLocalScale({1.05f, 1.125f, 1});
    // Set by hand to match the scale above: with the flag still false, SetShown(false, true) would
    // be no change and would start no tween.
    e->isShown = true;
    e->SetShown(false, true);
    EXPECT_NEAR(e->selectedAnimationTween.Duration(), 0.1f, 1e-4f);
    // Fully up already: showing is instant.
    e->transform().SetLocalScale({CarUIFrame::selectedScaleX, CarUIFrame::selectedScaleY, 1});
    // The call above left isShown false, so this one counts as a change and gets a tween, but with
    // no way left to cover.
    e->SetShown(true, true);
    EXPECT_NEAR(e->selectedAnimationTween.Duration(), 0.0f, 1e-4f);
}

}  // namespace
