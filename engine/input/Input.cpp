/*
 * Holds one process-wide snapshot of the player's input, written by the Inject calls and read by
 * the getters. BeginFrame has to run before a frame's events are injected, since it clears the
 * per-frame flags and ages the touches. Buttons of all devices share one edge detector, Press.
 * Touches live in records, which also hold events postponed to the next frame, and SyncTouches
 * copies their visible half into the list handed out. The left mouse button is turned into touches
 * of finger 0.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr int kMouseButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
// Worn sticks rest a little off centre; below this they read as centred.
constexpr float kDeadZone = 0.15f;

// held lasts until the opposite event; down and up last until BeginFrame.
struct ButtonState {
    bool held = false;
    bool down = false;  // went down in this frame
    bool up = false;    // went up in this frame
};

// Records an edge only on a real change. A press and release within one frame leave held false but
// down and up both true, so the tap can still be seen.
void Press(ButtonState& b, bool down) {
    if (down == b.held) return;  // key repeat, or a release we never saw pressed
    b.held = down;
    (down ? b.down : b.up) = true;
}

// A finger as the frame shows it, plus what arrived for it while it showed as Began: a touch
// reports its first frame as it went down, and anything that happened during that frame
// (moves, even the lift) shows from the next one, so a quick tap is never lost.
struct TouchRecord {
    Touch touch;
    glm::vec2 frameStart{0};  // position at the start of this frame
    glm::vec2 pending{0};     // latest position while still Began
    bool liftedWhileBegan = false;
};

struct State {
    std::vector<TouchRecord> records;
    std::vector<Touch> touches;  // mirror of records, handed out by touches()
    std::array<ButtonState, kKeys> keys{};
    std::array<ButtonState, kMouseButtons> mouse{};
    glm::vec2 mousePosition{0};
    float scroll = 0;
    bool padConnected = false;
    std::array<ButtonState, kPadButtons> padButtons{};
    std::array<float, kPadAxes> padAxes{};
};

State& S() {
    static State state;
    return state;
}

// Has to follow every change to records, or touches() and GetTouch show old data. The vector is
// refilled in place, so a reference from touches() sees the new contents.
void SyncTouches() {
    State& s = S();
    s.touches.clear();
    for (const TouchRecord& r : s.records) s.touches.push_back(r.touch);
}

bool IsOver(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// The finger that is still down with this id; the newest, as an id may be reused in the same
// frame after a lift.
TouchRecord* LiveTouch(int fingerId) {
    // The pointer returned points into records and holds only until a touch is added or erased.
    auto& records = S().records;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->touch.fingerId == fingerId && !IsOver(it->touch.phase) && !it->liftedWhileBegan)
            return &*it;
    return nullptr;
}

bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// KeyCode::None is 0 and counts as no key, so both it and out-of-range values give -1.
int KeyIndex(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeys ? i : -1;
}

float ApplyDeadZone(float v, bool trigger) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
    float magnitude = std::abs(v);
    if (magnitude < kDeadZone) return 0;
    // Rescaled so the output still starts at 0 just past the dead zone and reaches 1.
    return std::copysign((magnitude - kDeadZone) / (1.0f - kDeadZone), v);
}

struct KeyName {
    const char* name;
    KeyCode key;
};

// Names are matched after lower-casing the input, so entries here must be lower case.
constexpr KeyName kNamedKeys[] = {
    {"space", KeyCode::Space},         {"return", KeyCode::Return},
    {"enter", KeyCode::Return},        {"escape", KeyCode::Escape},
    {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
    {"up", KeyCode::UpArrow},          {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow},
    {"lshift", KeyCode::LeftShift},    {"rshift", KeyCode::RightShift},
    {"lctrl", KeyCode::LeftControl},   {"rctrl", KeyCode::RightControl},
    {"lalt", KeyCode::LeftAlt},        {"ralt", KeyCode::RightAlt},
};

}  // namespace

// ---------------------------------------------------------------- reading

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    // A bad index gives a default Touch, whose phase is Began, so check touchCount first.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[index];
}

const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKey(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && S().keys[i].held;
}

bool Input::GetKeyDown(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && S().keys[i].down;
}

bool Input::GetKeyUp(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && S().keys[i].up;
}

KeyCode Input::KeyFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() == 1) {
        char c = lower[0];
        // Letters, digits and function keys are found by offset, which needs their enumerators to
        // stay consecutive in KeyCode.
        if (c >= 'a' && c <= 'z')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        return KeyCode::None;
    }
    // Two- or three-letter names starting with f end here and do not reach the table. "f10" gives
    // n = 10 and so F1 + 9; "f0", "f13" and "f01" give None.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        int n = 0;
        for (std::size_t i = 1; i < lower.size(); ++i) {
            if (lower[i] < '0' || lower[i] > '9') return KeyCode::None;
            n = n * 10 + (lower[i] - '0');
        }
        if (n >= 1 && n <= 12 && lower[1] != '0')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
        return KeyCode::None;
    }
    for (const KeyName& k : kNamedKeys)
        if (lower == k.name) return k.key;
    return KeyCode::None;
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtons && S().mouse[button].held;
}

bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtons && S().mouse[button].down;
}

bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kMouseButtons && S().mouse[button].up;
}

glm::vec2 Input::mousePosition() {
    return S().mousePosition;
}

float Input::mouseScrollDelta() {
    return S().scroll;
}

bool Input::gamepadConnected() {
    return S().padConnected;
}

bool Input::GetGamepadButton(GamepadButton button) {
    int i = static_cast<int>(button);
    return i >= 0 && i < kPadButtons && S().padButtons[i].held;
}

bool Input::GetGamepadButtonDown(GamepadButton button) {
    int i = static_cast<int>(button);
    return i >= 0 && i < kPadButtons && S().padButtons[i].down;
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    int i = static_cast<int>(axis);
    return i >= 0 && i < kPadAxes ? S().padAxes[i] : 0.0f;
}

// ---------------------------------------------------------------- feeding

void Input::BeginFrame() {
    State& s = S();
    // Finished touches go before the others age. A touch that turns Ended in the loop below is
    // therefore still visible for this whole frame.
    std::erase_if(s.records, [](const TouchRecord& r) { return IsOver(r.touch.phase); });
    for (TouchRecord& r : s.records) {
        Touch& t = r.touch;
        if (t.phase == TouchPhase::Began) {
            // Down at (10, 10) and moved to (14, 10) in the same frame: the first frame shows (10,
            // 10), this one shows (14, 10) with a delta of (4, 0).
            t.deltaPosition = r.pending - t.position;
            t.position = r.pending;
            if (r.liftedWhileBegan)
                t.phase = TouchPhase::Ended;
            else
                t.phase =
                    t.deltaPosition != glm::vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
        } else {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = glm::vec2(0);
        }
        // Later moves in this frame measure their delta from here.
        r.frameStart = t.position;
    }
    SyncTouches();
    for (auto& k : s.keys) k.down = k.up = false;
    for (auto& b : s.mouse) b.down = b.up = false;
    for (auto& b : s.padButtons) b.down = b.up = false;
    s.scroll = 0;
}

void Input::InjectTouchDown(int fingerId, glm::vec2 position) {
    if (!Finite(position)) return;
    if (LiveTouch(fingerId)) {
        // A second down without an up in between: the platform lost the lift; treat it as a move.
        InjectTouchMove(fingerId, position);
        return;
    }
    TouchRecord r;
    r.touch.fingerId = fingerId;
    r.touch.position = position;
    r.touch.phase = TouchPhase::Began;
    r.frameStart = position;
    r.pending = position;
    S().records.push_back(r);
    SyncTouches();
}

void Input::InjectTouchMove(int fingerId, glm::vec2 position) {
    if (!Finite(position)) return;
    TouchRecord* r = LiveTouch(fingerId);
    if (!r) return;
    if (r->touch.phase == TouchPhase::Began) {
        r->pending = position;
    } else {
        r->touch.position = position;
        // Measured from the start of the frame, not from the last event: moves from x 0 to 3 and
        // then to 5 report 5.
        r->touch.deltaPosition = position - r->frameStart;
        r->touch.phase = TouchPhase::Moved;
    }
    SyncTouches();
}

void Input::InjectTouchUp(int fingerId, glm::vec2 position) {
    TouchRecord* r = LiveTouch(fingerId);
    if (!r) return;
    // A lift without a usable position ends the touch where it was last seen, because dropping the
    // event would leave the finger down.
    glm::vec2 at = Finite(position)                      ? position
                   : r->touch.phase == TouchPhase::Began ? r->pending
                                                         : r->touch.position;
    if (r->touch.phase == TouchPhase::Began) {
        r->pending = at;
        r->liftedWhileBegan = true;
    } else {
        r->touch.position = at;
        r->touch.deltaPosition = at - r->frameStart;
        r->touch.phase = TouchPhase::Ended;
    }
    SyncTouches();
}

void Input::InjectKey(KeyCode key, bool down) {
    int i = KeyIndex(key);
    if (i >= 0) Press(S().keys[i], down);
}

void Input::InjectMouseButton(int button, bool down, glm::vec2 position) {
    if (button < 0 || button >= kMouseButtons) return;
    State& s = S();
    if (Finite(position)) s.mousePosition = position;
    // Read before Press changes it: only a real change of the left button may start or end finger
    // 0, so repeats are ignored.
    bool wasHeld = s.mouse[button].held;
    Press(s.mouse[button], down);
    if (button != 0 || wasHeld == down) return;
    if (down)
        InjectTouchDown(0, s.mousePosition);
    else
        InjectTouchUp(0, s.mousePosition);
}

void Input::InjectMouseMove(glm::vec2 position) {
    if (!Finite(position)) return;
    State& s = S();
    s.mousePosition = position;
    if (s.mouse[0].held) InjectTouchMove(0, position);
}

void Input::InjectScroll(float delta) {
    // Several wheel events in one frame add up; BeginFrame sets the sum back to 0.
    if (std::isfinite(delta)) S().scroll += delta;
}

void Input::InjectGamepadConnected(bool connected) {
    State& s = S();
    s.padConnected = connected;
    if (connected) return;
    // A pulled cable must not leave the car accelerating.
    for (auto& b : s.padButtons) Press(b, false);
    s.padAxes.fill(0);
}

void Input::InjectGamepadButton(GamepadButton button, bool down) {
    int i = static_cast<int>(button);
    if (i >= 0 && i < kPadButtons) Press(S().padButtons[i], down);
}

void Input::InjectGamepadAxis(GamepadAxis axis, float value) {
    int i = static_cast<int>(axis);
    if (i < 0 || i >= kPadAxes) return;
    bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    S().padAxes[i] = ApplyDeadZone(value, trigger);
}

void Input::Reset() {
    // Held buttons vanish without an up flag, and live touches without an Ended phase.
    S() = State{};
}

}  // namespace engine
