#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Not an owner: the caller of Create holds the unique_ptr. Set only once Create has fully
// succeeded and cleared by the destructor, so a new window can be opened after the old one is
// destroyed.
Window* g_current = nullptr;
// The same mask goes to SDL_InitSubSystem and to each SDL_QuitSubSystem. SDL counts references per
// subsystem, so the two sides must name the same set to stay balanced.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

// Gives SDL's loader the plain function signature that GL::Load is handed. It is used only after a
// context exists, because the addresses may depend on the current context.
void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// Letters, digits and function keys are mapped by offset, which requires the KeyCode entries to
// run in the same unbroken order as SDL's. For example SDLK_c is SDLK_a + 2 and so becomes
// KeyCode::A + 2. Keys with no counterpart give None, which PumpEvents drops.
KeyCode ToKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back button
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// Returns false and leaves out untouched for a button the engine has no name for, so the caller
// may read out only after true. Face buttons are mapped by position: SDL's A is the bottom one,
// hence South.
bool ToGamepadButton(Uint8 button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

void InjectAxis(Uint8 axis, Sint16 raw) {
    // A Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, which is
    // cut to -1, while 32767 gives exactly 1.
    float v = std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            Input::InjectGamepadAxis(GamepadAxis::LeftX, v);
            break;
        // SDL's sticks grow downwards; the engine's grow upwards.
        case SDL_CONTROLLER_AXIS_LEFTY:
            Input::InjectGamepadAxis(GamepadAxis::LeftY, -v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            Input::InjectGamepadAxis(GamepadAxis::RightX, v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            Input::InjectGamepadAxis(GamepadAxis::RightY, -v);
            break;
        // Triggers rest at 0 and have no negative side, so anything below 0 is cut off and the
        // range is 0..1, unlike the sticks' -1..1.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            Input::InjectGamepadAxis(GamepadAxis::LeftTrigger, std::max(v, 0.0f));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            Input::InjectGamepadAxis(GamepadAxis::RightTrigger, std::max(v, 0.0f));
            break;
        default:
            break;
    }
}

// The order differs from SDL's, which numbers the middle button before the right one, so the
// number can't simply be shifted by one. Extra buttons give -1 and are ignored by the caller.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Each failure return releases exactly what was acquired before it, newest first. Window's
// destructor can't do that here, since no Window object exists until all the steps that may fail
// are over.
std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
    if (g_current) {
        Log::Error("Window: a window is already open; only one is supported");
        return nullptr;
    }
    // Gamepads must keep working while the window is unfocused (or has no display at all).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Log::Error("Window: no video (", SDL_GetError(), "); running without a picture");
        return nullptr;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before SDL_CreateWindow; later changes would not affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Multisampling happens in the renderer's own framebuffer, so the quality level can change
    // it without a new window.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // Sizes outside 1..16384 are pulled to the nearer end rather than refused: a width of 0 opens
    // a window 1 wide.
    int w = std::clamp(settings.width, 1, 16384);
    int h = std::clamp(settings.height, 1, 16384);
    SDL_Window* sdlWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdlWindow) {
        Log::Error("Window: cannot open (", SDL_GetError(), "); running without a picture");
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        Log::Error("Window: no OpenGL ES 3.0 context (", SDL_GetError(),
                   "); running without a picture");
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    // Must follow SDL_GL_CreateContext, which also makes the new context current on this thread;
    // looking up entry points needs that.
    if (!GL::Load(&GetProc)) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. From this line on the
    // Window owns the SDL handles and its destructor releases them.
    std::unique_ptr<Window> window(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->fullscreen_ = settings.fullscreen;
    window->targetFrameRate_ = settings.targetFrameRate;
    // Needs the current context, because the swap interval belongs to it. It also records the
    // setting in vsync_.
    window->SetVsync(settings.vsync);
    window->RefreshSize();
    SDL_DisplayMode mode;
    // A negative index means SDL could not tell the display; the two queries below then ask about
    // display 0. If a query fails, Screen keeps the value it had.
    int display = SDL_GetWindowDisplayIndex(sdlWindow);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0)
        Screen::SetRefreshRate(mode.refresh_rate);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) == 0)
        Screen::SetDpi(ddpi);
    g_current = window.get();
    Log::Info("Window: ", reinterpret_cast<const char*>(GL::Api().GetString(GL_VERSION)), " on ",
              reinterpret_cast<const char*>(GL::Api().GetString(GL_RENDERER)));
    return window;
}

Window* Window::Current() {
    return g_current;
}

// Order matters: the controllers close while their subsystem still runs, and the context is made
// current so that GL::Unload runs with this window's context. Only then do the context, the window
// and the subsystems go.
Window::~Window() {
    if (g_current == this) g_current = nullptr;
    // The map holds controllers as void* because the header names no SDL types; each entry is one
    // successful open and gets one close.
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    controllers_.clear();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    GL::Unload();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(kSubsystems);
    Screen::Reset();
}

// Reads both the pixel size of the drawable and the window's size in points, which differ on
// high-DPI screens, and passes the pixel size on to Screen. It calls no callback;
// HandleWindowEvent compares the sizes for that.
void Window::RefreshSize() {
    auto* w = static_cast<SDL_Window*>(window_);
    int dw = 0, dh = 0, pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    SDL_GetWindowSize(w, &pw, &ph);
    // At least 1 in each direction, even if SDL reports 0, because ToPixels divides by points_.
    drawable_ = {std::max(dw, 1), std::max(dh, 1)};
    points_ = {std::max(pw, 1), std::max(ph, 1)};
    Screen::SetSize(drawable_.x, drawable_.y);
}

// Scales window points to drawable pixels and flips y. With an 800x600 window and a 1600x1200
// drawable, (100, 50) becomes (200, 1200 - 1 - 100) = (200, 1099).
glm::vec2 Window::ToPixels(float x, float y) const {
    float sx = static_cast<float>(drawable_.x) / static_cast<float>(points_.x);
    float sy = static_cast<float>(drawable_.y) / static_cast<float>(points_.y);
    // SDL counts rows from the top; the engine from the bottom, row 0 being the lowest.
    return {x * sx, static_cast<float>(drawable_.y) - 1.0f - y * sy};
}

// Turns SDL's arbitrary finger id into a small stable one that stays the same from touch down to
// touch up. Returns -1 for an unknown finger when allocate is false.
int Window::FingerSlot(std::int64_t sdlFinger, bool allocate) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // Finger 0 is the mouse; touch fingers take the smallest free id from 1 up.
    int id = 1;
    // A linear scan is enough for the few fingers on a screen. With ids 1 and 2 in use and 1
    // lifted, the next finger gets 1 again, not 3.
    auto taken = [&](int candidate) {
        for (auto& [finger, slot] : fingers_)
            if (slot == candidate) return true;
        return false;
    };
    while (taken(id)) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void Window::SetPaused(bool paused) {
    // Several SDL events can announce one change, such as minimized and hidden together; only the
    // first gets past here, so onPauseChanged runs once per actual change.
    if (paused == paused_) return;
    // Stored before the callback, so code run from onPauseChanged already sees the new state
    // through paused().
    paused_ = paused;
    if (paused) Input::Reset();  // keys held while away would stay down forever
    if (onPauseChanged) onPauseChanged(paused);
}

// Takes a void pointer so that the header needs no SDL type; the caller must pass an
// SDL_WindowEvent.
void Window::HandleWindowEvent(const void* raw) {
    const auto& e = *static_cast<const SDL_WindowEvent*>(raw);
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            if (onCloseRequested) onCloseRequested();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false);
            break;
        // Key releases go to another window once focus is lost, so held input is dropped here. The
        // game is not paused, as the window may still be visible.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Input::Reset();
            break;
        // SDL can send both events for one resize. RefreshSize runs for each, but the comparison
        // with the earlier drawable size keeps the second from calling onResized again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
            glm::ivec2 before = drawable_;
            RefreshSize();
            if (before != drawable_ && onResized) onResized(drawable_);
            break;
        }
        default:
            break;
    }
}

// Loops until SDL's queue is empty. A break inside a case leaves only the switch, so an ignored
// event never stops the rest from being handled.
void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // SDL also sends this after the close event of the last window, so one click can reach
            // onCloseRequested twice; the callback has to tolerate that.
            case SDL_QUIT:
                closeRequested_ = true;
                if (onCloseRequested) onCloseRequested();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(&e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // SDL repeats key-down events while a key is held; only the first press counts as
                // a change.
                if (e.key.repeat) break;
                KeyCode key = ToKeyCode(e.key.keysym.sym);
                if (key != KeyCode::None) Input::InjectKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger already counts
                int button = MouseButtonIndex(e.button.button);
                if (button < 0) break;
                Input::InjectMouseButton(
                    button, e.type == SDL_MOUSEBUTTONDOWN,
                    ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            }
            case SDL_MOUSEMOTION:
                // As with the buttons, SDL makes mouse events out of touches, and those would move
                // the mouse as well as the finger.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::InjectMouseMove(
                    ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float dy = static_cast<float>(e.wheel.y);
                // With the system's reversed scrolling SDL hands over the opposite sign; turning
                // it back makes a y of -1 count as +1, so scroll direction means the same on every
                // setup.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                Input::InjectScroll(dy);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are 0..1 of the window, top to bottom.
                glm::vec2 p{e.tfinger.x * static_cast<float>(drawable_.x),
                            (1.0f - e.tfinger.y) * static_cast<float>(drawable_.y)};
                // Only a touch down may claim an id. A move or lift from a finger that was never
                // seen going down gets -1 and is skipped.
                int id = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) {
                    Input::InjectTouchDown(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    Input::InjectTouchMove(id, p);
                } else {
                    Input::InjectTouchUp(id, p);
                    // Freed after the lift has been injected under the old id; from now on a new
                    // touch may take that id.
                    fingers_.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                // For an added device, which is an index into SDL's current device list; for a
                // removed one it is the instance id. The map is therefore keyed by the instance id
                // read back below, which stays fixed while the device is connected.
                SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
                if (!c) {
                    Log::Warning("Window: cannot open game controller ", e.cdevice.which, ": ",
                                 SDL_GetError());
                    break;
                }
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (controllers_.count(id)) {
                    SDL_GameControllerClose(c);  // already open: SDL reports it twice at start
                    break;
                }
                controllers_[id] = c;
                Input::InjectGamepadConnected(true);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = controllers_.find(e.cdevice.which);
                if (it == controllers_.end()) break;
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                controllers_.erase(it);
                // Connected is reported for each newly opened controller, but disconnected only
                // when the last is gone: pulling one of two changes nothing for the game.
                if (controllers_.empty()) Input::InjectGamepadConnected(false);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                GamepadButton b;
                if (ToGamepadButton(e.cbutton.button, b))
                    Input::InjectGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                // No device id is passed on, here or for buttons, so all connected controllers act
                // as one shared gamepad.
                InjectAxis(e.caxis.axis, e.caxis.value);
                break;
            default:
                break;
        }
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Window::ShowColor(glm::vec4 color) {
    const GL& gl = GL::Api();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, drawable_.x, drawable_.y);
    gl.ClearColor(color.r, color.g, color.b, color.a);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    SwapBuffers();
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // Desktop fullscreen keeps the display's current mode and stretches the window over it; 0
    // returns to an ordinary window.
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_),
                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

void Window::SetVsync(bool on) {
    // Adaptive sync first when asked for; some drivers refuse any interval, which is harmless.
    if (on) {
        // An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of
        // waiting for the next refresh. If that is refused, 1 asks for plain vsync.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // Holds what was asked for, not what the driver accepted.
    vsync_ = on;
}

}  // namespace engine
