#include <set>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace game::test {
namespace {

engine::Image* PanelImage(LoadingManager& m) {
    return m.panelLoading->GetComponent<engine::Image>();
}

}  // namespace

// The overlay fades in real time, so a load started while game time stands still (the pause
// screen's way home) still fades; transparent, it lets touches through.
TEST_F(LevelSceneTest, OverlayFadesOverHalfASecondAndStopsCatchingTouches) {
    StartLevel(GameMode::Track, 0);
    LoadingManager* m = LoadingManager::Instance();
    ASSERT_NE(m, nullptr);
    for (double scale : {1.0, 0.0}) {
        SCOPED_TRACE(scale);
        engine.time().timeScale = scale;
        m->ShowLoading();
        EXPECT_FLOAT_EQ(m->overlayAlpha(), 1);
        EXPECT_TRUE(PanelImage(*m)->raycastTarget);
        m->FadeOut();
        // Frames, not game time: with the time scale at 0 game time stands still.
        for (int i = 0; i < 15; ++i) Frame();
        EXPECT_GT(m->overlayAlpha(), 0.05f);
        EXPECT_LT(m->overlayAlpha(), 0.95f);
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_FLOAT_EQ(m->overlayAlpha(), 0);
        EXPECT_FALSE(PanelImage(*m)->raycastTarget);
        EXPECT_FALSE(m->imageTitle->raycastTarget);
        EXPECT_TRUE(m->panelLoading->activeSelf()) << "only the colours change";
        m->FadeIn();
        for (int i = 0; i < 31; ++i) Frame();
        EXPECT_FLOAT_EQ(m->overlayAlpha(), 1);
        EXPECT_EQ(m->imageTitle->color, glm::vec4(1));
    }
    engine.time().timeScale = 1;
}

TEST_F(LevelSceneTest, HintsComeFromTheThreeTexts) {
    StartLevel(GameMode::Track, 0);
    LoadingManager* m = LoadingManager::Instance();
    std::set<std::string> seen;
    const std::set<std::string> hints(std::begin(LoadingManager::kHints),
                                      std::end(LoadingManager::kHints));
    for (int i = 0; i < 200; ++i) {
        m->SetTextRecommend();
        seen.insert(m->textRecommend->text);
    }
    EXPECT_EQ(seen, hints);
}

TEST_F(LevelSceneTest, ToastShowsOnTheOverlayForTwoSeconds) {
    StartLevel(GameMode::Track, 0);
    LoadingManager* m = LoadingManager::Instance();
    engine::Platform::ShowToast("No ad to watch");
    ASSERT_TRUE(m->textToast->node()->activeSelf());
    EXPECT_EQ(m->textToast->text, "No ad to watch");
    Run(1.5);
    // A second message starts its own two seconds.
    m->ShowMessage("Again");
    Run(1.0);
    EXPECT_TRUE(m->textToast->node()->activeSelf());
    EXPECT_EQ(m->textToast->text, "Again");
    Run(1.1);
    EXPECT_FALSE(m->textToast->node()->activeSelf());
}

// One overlay for the whole run: reloads bring none of their own, and the flags ride along.
TEST_F(LevelSceneTest, OverlayAndFlagsOutliveSceneLoads) {
    StartLevel(GameMode::Track, 1);
    LoadingManager* first = LoadingManager::Instance();
    SkipIntro();
    PassCheckpoint(1);
    engine.scenes().LoadScene(kSceneHome);
    Frame();
    Frame();
    EXPECT_EQ(LoadingManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<LoadingManager>(true).size(), 1u);
    // The home screen forgets the checkpoint.
    EXPECT_EQ(LoadingManager::checkpointIndex, -1);
    StartLevel(GameMode::Track, 1);
    EXPECT_EQ(LoadingManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<LoadingManager>(true).size(), 1u);
}

}  // namespace game::test
