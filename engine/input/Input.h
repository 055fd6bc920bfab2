#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are in screen pixels, origin at the bottom-left of the
/// window, y up. The mouse acts as finger 0 while its left button is held.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  ///< since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The key lists read best in rows.
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class GamepadButton {
    South, East, West, North,  ///< A, B, X, Y on the usual layout
    LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// clang-format on

/// The player's input this frame: touches, keys, mouse, gamepad. The window's event pump, the
/// script player and tests feed it through the Inject calls; BeginFrame (run by the engine at
/// the start of every frame) ages the per-frame states. Main thread only.
class Input {
public:
    static int touchCount();
    /// Touch `index` (0..touchCount-1), in the order the fingers went down.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  ///< pressed in this frame
    static bool GetKeyUp(KeyCode key);    ///< released in this frame
    /// Key by name ("a", "space", "return", "escape", "up", "left", "f1", …); None when unknown.
    static KeyCode KeyFromName(std::string_view name);

    /// Mouse buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    /// Wheel movement this frame (positive away from the player).
    static float mouseScrollDelta();

    static bool gamepadConnected();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    /// Sticks in -1..1 (y up positive), triggers in 0..1, with a small dead zone applied.
    static float GetGamepadAxis(GamepadAxis axis);

    // ---- feeding ----
    /// Ages the states: Began becomes Stationary (or Moved when it moved since), Ended and
    /// Canceled touches are removed, Down/Up flags and the scroll delta clear.
    static void BeginFrame();
    static void InjectTouchDown(int fingerId, glm::vec2 position);
    static void InjectTouchMove(int fingerId, glm::vec2 position);
    /// A finger lifted in the frame it went down shows as Began in that frame and as Ended in
    /// the next, so a quick tap is never lost.
    static void InjectTouchUp(int fingerId, glm::vec2 position);
    static void InjectKey(KeyCode key, bool down);
    /// Also moves finger 0 while the left button is held (the mouse acts as a finger).
    static void InjectMouseButton(int button, bool down, glm::vec2 position);
    static void InjectMouseMove(glm::vec2 position);
    static void InjectScroll(float delta);
    static void InjectGamepadConnected(bool connected);
    static void InjectGamepadButton(GamepadButton button, bool down);
    /// `value` as GetGamepadAxis reports it (stick y up positive), before the dead zone.
    static void InjectGamepadAxis(GamepadAxis axis, float value);
    /// Forgets everything (tests; a lost window focus).
    static void Reset();
};

}  // namespace engine
