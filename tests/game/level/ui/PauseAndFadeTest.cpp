#include <string>

#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioMaster.h"
#include "game/level/ui/TrackPauseUIController.h"
#include "game/level/ui/TrackTransitionUIController.h"
#include "game/level/ui/UIManager.h"
#include "game/ui/SimpleSlider.h"
#include "game/ui/SimpleSliderPointer.h"
#include "tests/game/level/ui/HudFixture.h"

namespace {

using game::AudioGroup;
using game::AudioMaster;
using game::TrackPauseUIController;
using game::UIManager;
using hudtest::HudFixture;

class PauseTest : public HudFixture {
protected:
    /// A key pressed for one frame and let go in the next, as the keyboard sends it.
    void Press(engine::KeyCode key) {
        int frame = 0;
        // The frame's input starts as the game's own hook starts it.
        auto hook = engine.AddHook(engine::FramePhase::BeginFrame, [&frame, key] {
            engine::Input::BeginFrame();
            engine::Input::InjectKey(key, frame++ == 0);
        });
        engine.Step(hudtest::kFrame);
        engine.Step(hudtest::kFrame);
        engine.RemoveHook(hook);
        engine::Input::BeginFrame();
    }
};

TEST_F(PauseTest, EscapePausesALevelInPlayAndClosesThePauseScreen) {
    Open(Level::HudOnly);
    Run(0.1);
    ASSERT_TRUE(Shown("HUD"));
    Press(engine::KeyCode::Escape);
    EXPECT_TRUE(Shown("PopupPause")) << "in play Escape pauses";
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("PopupPause")) << "on the pause screen Escape goes on";
    EXPECT_EQ(engine::Time::timeScale(), 1.0);

    // After a loss the lose popup has the say: no pause screen over it.
    UIManager::Instance()->ShowPopupLose(UIManager::kTitleOutOfZone);
    Run(1.1);
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("PopupPause"));
    EXPECT_TRUE(UIManager::Instance()->IsLosePopupShowing());
}

TEST_F(PauseTest, TurnedToPortraitALevelInPlayWaitsPaused) {
    Open(Level::HudOnly);
    Run(0.1);
    ASSERT_TRUE(Shown("HUD"));
    engine::Screen::SetSize(720, 1280);
    Run(0.1);
    EXPECT_TRUE(Shown("PopupPause"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    // Back in landscape it stays paused until the player goes on.
    engine::Screen::SetSize(1280, 720);
    Run(0.5);
    EXPECT_TRUE(Shown("PopupPause"));
    Click("PopupPause/Panel/ButtonContinue");
    Run(0.1);
    EXPECT_FALSE(Shown("PopupPause"));
    engine::Screen::Reset();
}

TEST_F(PauseTest, GameTimeStandsStillExactlyWhileThePauseScreenIsOpen) {
    Open(Level::HudOnly);
    Click("HUD/ButtonPause");
    EXPECT_TRUE(Shown("PopupPause"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    // Taken after the pause has begun, so it is the moment at which the clock must stay for the
    // whole second.
    const double t = engine::Time::time();
    Run(1.0);
    EXPECT_EQ(engine::Time::time(), t) << "game time stopped";
    Click("PopupPause/Panel/ButtonContinue");
    EXPECT_FALSE(Shown("PopupPause"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    Run(0.5);
    // The 0.5 seconds run are checked against 0.4 to leave room for frame steps; the point is that
    // the clock moves again.
    EXPECT_GT(engine::Time::time(), t + 0.4);

    // Leaving the level while paused (home) starts the clock again when the scene goes.
    Click("HUD/ButtonPause");
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    Click("PopupPause/Panel/ButtonHome");
    Run(0.2);
    EXPECT_NE(engine::FindNode("Home"), nullptr);
    // The time scale is global and not part of the scene. If leaving did not restore it, the home
    // scene would inherit a stopped clock.
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

TEST_F(PauseTest, OutsideALevelThePauseScreenLeavesTimeAlone) {
    Open(Level::HudOnly);
    TrackPauseUIController* pause = UIManager::Instance()->popupPause.get();
    // This flag belongs to the pause controller and is separate from LoadingManager::isIngame. It
    // decides whether Show may stop the clock.
    pause->isIngame = false;
    pause->Show();
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    pause->Continue();
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

TEST_F(PauseTest, TheFirstOpeningAppliesTheProfileVolumes) {
    profile().musicVolume = 0.3f;
    profile().soundVolume = 0.555f;
    AudioMaster::Instance()->SetVolume(AudioGroup::Music, 1);
    AudioMaster::Instance()->SetVolume(AudioGroup::Effect, 1);
    Open(Level::HudOnly);
    Click("HUD/ButtonPause");
    Run(hudtest::kFrame);
    TrackPauseUIController* pause = UIManager::Instance()->popupPause.get();
    EXPECT_NEAR(AudioMaster::Instance()->GetVolume(AudioGroup::Music), 0.3f, 1e-3);
    EXPECT_NEAR(AudioMaster::Instance()->GetVolume(AudioGroup::Effect), 0.555f, 1e-3);
    EXPECT_EQ(pause->textSoundVolume->text, "55%");
    EXPECT_EQ(pause->textMusicVolume->text, "30%");
    EXPECT_NEAR(pause->filledImageMusicVolume->fillAmount(), 0.3f, 1e-3);
}

// The profile stores 0 or 1, but the engine's quality levels used here are 0 and 2. High is
// therefore 1 in the profile and 2 in the engine, and neither number may be passed on in place of
// the other.
TEST_F(PauseTest, TheGraphicsToggleSwitchesQualityAndItsTwoImages) {
    profile().graphicQuality = 1;
    Open(Level::HudOnly);
    Click("HUD/ButtonPause");
    Run(hudtest::kFrame);
    TrackPauseUIController* pause = UIManager::Instance()->popupPause.get();
    EXPECT_TRUE(pause->imgGraphicHigh->node()->activeSelf());
    EXPECT_FALSE(pause->imgGraphicLow->node()->activeSelf());
    Click("PopupPause/Panel/Graphics/ButtonGraphic");
    EXPECT_EQ(profile().graphicQuality, 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(pause->imgGraphicLow->node()->activeSelf());
    EXPECT_FALSE(pause->imgGraphicHigh->node()->activeSelf());
    Click("PopupPause/Panel/Graphics/ButtonGraphic");
    EXPECT_EQ(profile().graphicQuality, 1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

// Cutting means 99.9 shows as 99, so 100% appears only at a full value. The 0.29f row is the
// delicate one: the float lies just under 0.29, and a product kept in float rounds to exactly 29,
// while the same product in double is about 28.9999992 and would be cut to 28.
TEST(PercentTextTest, TheNumberIsCutNotRounded) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0, "0%"},       {0.555f, "55%"}, {1, "100%"},  {0.29f, "29%"},
                 {0.999f, "99%"}, {0.07f, "7%"},   {0.5f, "50%"}};
    for (const Case& c : cases) EXPECT_EQ(TrackPauseUIController::PercentText(c.value), c.text);
}

// ---------------------------------------------------------------- slider

class SliderTest : public HudFixture {
protected:
    /// A 200-unit track (slide distance 100) on the HUD canvas with its handle.
    game::SimpleSlider* MakeSlider(game::SimpleSlider::Direction direction) {
        // The scene has to be open first, since its canvas becomes the parent of the track.
        Open(Level::HudOnly);
        engine::Node* track = engine::Node::Create("TestSlider", hud.canvas);
        auto* rt = track->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta(direction == game::SimpleSlider::Direction::Horizontal
                             ? glm::vec2(200, 20)
                             : glm::vec2(20, 200));
        engine::Node* handle = engine::Node::Create("Handle", track);
        auto* hrt = handle->AddComponent<engine::RectTransform>();
        hrt->SetSizeDelta({30, 30});
        auto* pointer = handle->AddComponent<game::SimpleSliderPointer>();
        // The slider is added last because the callback wires it to the track rect, the handle
        // rect and the pointer made above.
        auto* slider = track->AddComponentWith<game::SimpleSlider>([&](game::SimpleSlider& s) {
            s.sliderRect = rt;
            s.pointerRect = hrt;
            s.pointer = pointer;
            s.direction = direction;
        });
        // Attached after the slider exists, so nothing reported while it was being made is
        // recorded. The lambda holds the fixture, whose vector collects the values in call order.
        slider->OnValueChanged = [this](float v) { reported.push_back(v); };
        return slider;
    }
    // The slider reads pointer positions in screen space, so a point given in the track's own
    // coordinates is converted first. Tests can then use track units whatever the canvas scale.
    engine::PointerEventData At(game::SimpleSlider* s, glm::vec2 local) {
        engine::PointerEventData e;
        e.position = s->sliderRect->LocalToScreenPoint(local);
        return e;
    }
    std::vector<float> reported;
};

// The handle sits at (2 * value - 1) * slideDistance, where the distance is half the track length:
// 0.25 gives -0.5 * 100 = -50. Only the handle is held to the track. A value of 1.5 parks it at
// 100 but is stored and reported as 1.5, so callers must pass values within 0 to 1 if they need
// that range.
TEST_F(SliderTest, SettingAValuePlacesTheHandleAndReportsTheValueAsGiven) {
    auto* s = MakeSlider(game::SimpleSlider::Direction::Horizontal);
    EXPECT_FLOAT_EQ(s->slideDistance, 100);
    struct Case {
        float value, handleX;
    } cases[] = {{0, -100}, {0.25f, -50}, {0.5f, 0}, {1, 100}, {1.5f, 100}, {-0.5f, -100}};
    for (const Case& c : cases) {
        reported.clear();
        s->SetNormalizedValue(c.value);
        EXPECT_NEAR(s->pointerRect->anchoredPosition().x, c.handleX, 1e-3) << c.value;
        EXPECT_EQ(s->pointerRect->anchoredPosition().y, 0) << c.value;
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], c.value) << "stored unclamped";
        EXPECT_EQ(s->NormalizedValue(), c.value);
    }
}

// The reverse mapping is (along / 100 + 1) / 2, so 50 gives 0.75. Unlike the setter, a drag clamps
// the value itself: 180 gives 1 and -250 gives 0. The row at 180 leaves the value at the 1 set by
// the row before, and one report is still expected, so an unchanged value is not held back.
TEST_F(SliderTest, DraggingTheHandleMapsTheTrackTo0To1) {
    auto* s = MakeSlider(game::SimpleSlider::Direction::Vertical);
    struct Case {
        float along, value, handle;
    } cases[] = {{-100, 0, -100}, {0, 0.5f, 0},  {50, 0.75f, 50},
                 {100, 1, 100},   {180, 1, 100}, {-250, 0, -100}};
    for (const Case& c : cases) {
        reported.clear();
        auto e = At(s, {7, c.along});  // off the axis does not matter
        s->pointer->OnDrag(e);         // through the handle, as a finger drags it
        EXPECT_NEAR(s->NormalizedValue(), c.value, 1e-4) << c.along;
        EXPECT_NEAR(s->pointerRect->anchoredPosition().y, c.handle, 1e-3) << c.along;
        EXPECT_EQ(s->pointerRect->anchoredPosition().x, 0) << c.along;
        ASSERT_EQ(reported.size(), 1u);
    }
}

// The position is divided by the slide distance, so a distance of zero needs its own answer, which
// is 0 on either side. With a distance of 50, position 25 gives (0.5 + 1) / 2 = 0.75.
TEST(SliderValueTest, AZeroLengthTrackReportsZero) {
    EXPECT_EQ(game::SimpleSlider::ValueAt(25, 0), 0.0f);
    EXPECT_EQ(game::SimpleSlider::ValueAt(-25, 0), 0.0f);
    EXPECT_FLOAT_EQ(game::SimpleSlider::ValueAt(25, 50), 0.75f);
}

TEST_F(PauseTest, TheMusicSliderDrivesLabelFillProfileAndMixer) {
    Open(Level::HudOnly);
    Click("HUD/ButtonPause");
    Run(hudtest::kFrame);
    TrackPauseUIController* pause = UIManager::Instance()->popupPause.get();
    game::SimpleSlider* music = pause->musicSlider.get();
    engine::PointerEventData e;
    // A quarter of the way along the track.
    e.position = music->sliderRect->LocalToScreenPoint({-0.5f * music->slideDistance, 0});
    music->OnDrag(e);
    EXPECT_NEAR(profile().musicVolume, 0.25f, 1e-3);
    EXPECT_NEAR(AudioMaster::Instance()->GetVolume(AudioGroup::Music), 0.25f, 1e-3);
    EXPECT_EQ(pause->textMusicVolume->text, "25%");
    EXPECT_NEAR(pause->filledImageMusicVolume->fillAmount(), 0.25f, 1e-3);
}

// ---------------------------------------------------------------- fade

class FadeTest : public HudFixture {};

// The checks fall at 0.1, 0.22, 0.32 and 0.52 seconds after the start: partly dark, fully black,
// still held, and clear with the image switched off. The bounds at the first are wide so that the
// exact curve of the fade is left open.
TEST_F(FadeTest, BlackAfterTheFadeInHeldThenClear) {
    Open(Level::HudOnly);
    game::TrackTransitionUIController* fade = hud.transition;
    engine::Image* image = fade->imageFade.get();
    fade->PlayFade();
    EXPECT_TRUE(image->node()->activeSelf());
    EXPECT_FALSE(fade->fadeInCompleted);
    Run(0.1);
    EXPECT_GT(image->color.a, 0.2f);
    EXPECT_LT(image->color.a, 0.8f);
    Run(0.12);
    EXPECT_TRUE(fade->fadeInCompleted);
    EXPECT_NEAR(image->color.a, 1.0f, 1e-3);
    Run(0.1);
    EXPECT_FALSE(fade->fadeOutCompleted);
    Run(0.2);
    EXPECT_TRUE(fade->fadeOutCompleted);
    EXPECT_FALSE(image->node()->activeSelf());
}

TEST_F(FadeTest, WithoutAFadeInTheScreenIsBlackAtOnce) {
    Open(Level::HudOnly);
    game::TrackTransitionUIController* fade = hud.transition;
    fade->SetDurations(0, 0.2f, 0.3f);
    fade->PlayFade();
    // There is no Run since PlayFade, so a fade-in of zero length has to finish inside the call.
    // Waiting for the next frame would let the scene behind show for a moment.
    EXPECT_TRUE(fade->fadeInCompleted);
    EXPECT_EQ(fade->imageFade->color, glm::vec4(0, 0, 0, 1));
    Run(0.25);
    EXPECT_FALSE(fade->fadeOutCompleted) << "still held";
    // The three durations add up to 0.5 seconds and this brings the time to 0.55, just past the
    // end.
    Run(0.3);
    EXPECT_TRUE(fade->fadeOutCompleted);
}

}  // namespace
