/*
 * Pushes hand-made SDL events into the queue and checks what the window makes of them in Input,
 * Screen and its own flags and callbacks. Nothing is seen until PumpEvents drains the queue, so a
 * test pushes first, pumps, and then reads. SetUp empties the queue and resets Input so that a
 * test sees just its own events.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "tests/engine/render/GpuFixture.h"

namespace engine::test {
namespace {

class RenderWindowTest : public GpuRenderTest {
protected:
    void SetUp() override {
        GpuRenderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the window.
        if (IsSkipped()) return;
        window->PumpEvents();  // whatever SDL queued at start
        Input::Reset();
        Input::BeginFrame();
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }
};

TEST_F(RenderWindowTest, ScreenFollowsTheDrawable) {
    EXPECT_EQ(window->drawableSize(), glm::ivec2(kSize, kSize));
    EXPECT_EQ(Screen::width(), kSize);
    EXPECT_EQ(Screen::height(), kSize);
    EXPECT_EQ(Window::Current(), window.get());
}

TEST_F(RenderWindowTest, KeysReachInputAndRepeatsDoNot) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    Push(e);
    window->PumpEvents();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    // Starts a new frame, which ends the one-frame "down" state while the key itself stays held.
    Input::BeginFrame();
    e.key.repeat = 1;
    Push(e);
    window->PumpEvents();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A)) << "a held key's repeats are not new presses";
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    Push(e);
    window->PumpEvents();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST_F(RenderWindowTest, MouseRowsCountFromTheBottom) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    window->PumpEvents();
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL counts rows from the top and Input from the bottom, so row 20 becomes kSize - 1 - 20.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, kSize - 1 - 20));
    ASSERT_EQ(Input::touchCount(), 1) << "the mouse acts as a finger";
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, kSize - 1 - 20));
}

TEST_F(RenderWindowTest, TouchFingersAreTheirOwnFingersAndTheirMouseCopiesAreDropped) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 777;
    // SDL gives finger positions as fractions of the window, with y from the top. A quarter across
    // is 64, and a quarter down is 192 from the bottom.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.25f;
    Push(f);
    // SDL marks mouse events that it makes up from touches with this id.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 64, 64, SDL_TOUCH_MOUSEID));
    window->PumpEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 1) << "finger 0 is the mouse's";
    EXPECT_EQ(t.position, glm::vec2(64, 192));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(RenderWindowTest, StickUpIsPositive) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's axis is negative when pushed up, so the sign has to be turned round on the way to
    // Input.
    e.caxis.value = -32768;  // SDL: pushed fully away from the player
    Push(e);
    window->PumpEvents();
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::LeftY), 0.9f);
}

TEST_F(RenderWindowTest, WindowEventsRaiseFlagsAndCallbacks) {
    int closes = 0;
    std::vector<bool> pauses;
    window->onCloseRequested = [&] { ++closes; };
    window->onPauseChanged = [&](bool p) { pauses.push_back(p); };
    // Minimised and hidden both mean paused, so the second event changes nothing and must not call
    // back again.
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_HIDDEN));
    window->PumpEvents();
    EXPECT_TRUE(window->paused());
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    window->PumpEvents();
    EXPECT_FALSE(window->paused());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false})) << "one call per change";
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->closeRequested());
}

TEST_F(RenderWindowTest, OnlyOneWindowAtATime) {
    // The fixture already holds a window, and the refused call must leave that one current.
    EXPECT_FALSE(Window::Create(WindowSettings{}));
    EXPECT_EQ(Window::Current(), window.get());
}

}  // namespace
}  // namespace engine::test
