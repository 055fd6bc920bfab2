/*
 * Checks a panel's show and hide callbacks, its timed blocker, and a component that hides its own
 * node as a scene is built. The fixture wires one panel to a blocker that starts inactive. Time
 * passes only through Run, which steps the engine in fixed frames, so the timer checks do not
 * depend on the wall clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/ui/BaseUIController.h"
#include "game/ui/DeactivateOnAwake.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class UiPanelTest : public ::testing::Test {
protected:
    UiPanelTest() {
        panel = engine::Node::Create("Panel")->AddComponent<game::BaseUIController>();
        blocker = engine::Node::Create("Blocker");
        blocker->SetActive(false);
        panel->blocker = blocker;
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count. Plain truncation could lose a frame when
        // the division lands just under a whole number.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    engine::Engine engine;
    game::BaseUIController* panel;
    engine::Node* blocker;
};

TEST_F(UiPanelTest, ShowAndHideRunTheirCallbackOnce) {
    int shown = 0, hidden = 0;
    panel->OnShow = [&] { ++shown; };
    panel->OnHide = [&] { ++hidden; };
    // This first Hide uses up OnHide, so the second Hide below leaves the count at 1.
    panel->Hide();
    EXPECT_FALSE(panel->IsActive());
    panel->Show();
    panel->Show();
    EXPECT_TRUE(panel->IsActive());
    panel->Hide();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);

    // SetActive changes the flag and nothing else.
    panel->OnShow = [&] { ++shown; };
    // The panel is hidden here, so this is a real change of state and still leaves OnShow uncalled
    // and stored.
    panel->SetActive(true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(static_cast<bool>(panel->OnShow));
}

TEST_F(UiPanelTest, ACallbackThatSetsANewOneIsStillClearedAfterItRuns) {
    int second = 0;
    // The callback replaces itself while it runs. The slot is cleared after the call, so the inner
    // callback is dropped too and the second Show runs nothing.
    panel->OnShow = [&] { panel->OnShow = [&] { ++second; }; };
    panel->Show();
    EXPECT_FALSE(static_cast<bool>(panel->OnShow));
    panel->Show();
    EXPECT_EQ(second, 0);
}

TEST_F(UiPanelTest, BlockShowsTheBlockerForItsDuration) {
    for (float d : {0.0f, -1.0f}) {
        panel->Block(d);
        EXPECT_FALSE(blocker->activeSelf()) << d;
    }
    panel->Block(1.0f);
    EXPECT_TRUE(blocker->activeSelf());
    Run(0.5);
    // The first timer ends at 1.0 s and this one would end at 1.5 s. The checks fall at 0.95 s and
    // 1.05 s, on either side of the first end.
    panel->Block(1.0f);  // overlapping: the first timer still ends it
    Run(0.45);
    EXPECT_TRUE(blocker->activeSelf());
    Run(0.1);
    EXPECT_FALSE(blocker->activeSelf()) << "gone when the first timer ended";
}

TEST(UiDeactivateOnAwakeTest, TheNodeStartsHiddenInABuiltScene) {
    engine::Engine engine;
    engine.scenes().Register(0, "s", [](engine::Scene&) {
        engine::Node::Create("Hint")->AddComponent<game::DeactivateOnAwake>();
    });
    engine.scenes().LoadScene(0);
    engine::Node* hint = engine::FindNode("Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
