#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {

struct WindowSettings {
    int width = 1280;  ///< window size in screen points (pixels unless highDpi scales them)
    int height = 720;
    std::string title = "korvane";
    bool resizable = true;
    bool fullscreen = false;  ///< borderless at the desktop's size
    bool highDpi = false;     ///< ask for a drawable at the display's full pixel density
    bool vsync = true;
    int targetFrameRate = 60;  ///< frames per second the app's loop paces itself to
};

/// The game's window: an SDL2 window with an OpenGL ES 3.0 context (GLSL ES 3.00) whose
/// entry points are loaded into GL. While it lives it is Window::Current(), and the renderer
/// draws into it; without one the game runs headless. It keeps Screen's size current.
class Window {
public:
    /// Null, after one log line, when there is no display, no GL ES 3 context or no entry
    /// point; the game then runs on without a picture.
    static std::unique_ptr<Window> Create(const WindowSettings& settings);
    /// The live window, or null.
    static Window* Current();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Takes every pending SDL event: keys, mouse, wheel, touch fingers and game controllers go
    /// to Input (y turned to the bottom-left origin, in drawable pixels); window events set the
    /// flags below and call the callbacks. Input::BeginFrame must already have run this frame,
    /// or the presses of this frame are aged before the game sees them.
    void PumpEvents();
    void SwapBuffers();
    /// Fills the whole window with `color` and shows it now: a picture that needs no shader
    /// and no texture, for the moments before the first scene's frame is ready.
    void ShowColor(glm::vec4 color);
    void ToggleFullscreen();
    void SetVsync(bool on);
    bool vsync() const { return vsync_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    /// Size of the GL drawable in pixels (larger than the window's points on high-DPI screens).
    glm::ivec2 drawableSize() const { return drawable_; }
    bool fullscreen() const { return fullscreen_; }
    /// The player asked to close the window (the app quits).
    bool closeRequested() const { return closeRequested_; }
    /// Minimized or hidden (the app pauses) until restored or shown again.
    bool paused() const { return paused_; }

    std::function<void()> onCloseRequested;
    /// true when the window went away (minimized, hidden, app in background), false when back.
    std::function<void(bool paused)> onPauseChanged;
    /// New drawable size in pixels.
    std::function<void(glm::ivec2 size)> onResized;

private:
    Window() = default;
    void HandleWindowEvent(const void* event);
    void SetPaused(bool paused);
    void RefreshSize();
    glm::vec2 ToPixels(float x, float y) const;
    int FingerSlot(std::int64_t sdlFinger, bool allocate);

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    glm::ivec2 drawable_{0};
    glm::ivec2 points_{0};
    bool vsync_ = true;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    bool paused_ = false;
    int targetFrameRate_ = 60;
    std::unordered_map<std::int64_t, int> fingers_;        // SDL finger id -> Input finger id
    std::unordered_map<std::int32_t, void*> controllers_;  // joystick instance -> controller
};

}  // namespace engine
