/*
 * Feeds raw touch, key, mouse and gamepad events into the static Input state and checks what a
 * game would read in that frame. The usual cycle is BeginFrame, which ages the previous frame's
 * state and clears one-frame edges, then the injected events, then the queries. Touch sequences,
 * key names and stick values are tables run through parameterized tests, while the remaining rules
 * have tests of their own. Input is shared by the whole process, so the fixture resets it around
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine::test {
namespace {

// Resets on both sides, so a key or finger left down can neither enter a test nor leak into a
// later one.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// ---------------------------------------------------------------- touches over frames

struct TouchEvent {
    enum Kind { Down, Move, Up } kind;
    int finger;
    glm::vec2 at;
};

// One entry of the touch list after a frame's events; delta is the distance moved since the
// position shown in the previous frame.
struct Expected {
    int finger;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
};

// Each frame: BeginFrame, then its events, then the touch list must read as expected.
struct TouchFrame {
    std::vector<TouchEvent> events;
    std::vector<Expected> touches;
};

struct TouchCase {
    const char* name;
    std::vector<TouchFrame> frames;
};

// Turns a phase into text so that a failed comparison prints a name instead of a number. The "?"
// is for values outside the enumeration.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// Fed in as a bad coordinate, scroll amount or axis value, to show that it does not get into the
// state.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
using P = TouchPhase;
using E = TouchEvent;

// A finger shows one phase per frame. Moves within a frame merge: (10,10) to (15,12) to (20,14)
// reads as one Moved with delta (10,4). What follows a Down in its own frame is held back, so a
// quick tap shows Began, then Ended in the next frame, and a slide of (4,3) appears one frame
// late. An Ended touch is listed for a single frame. When an id is lifted and reused in one frame,
// the old Ended and the new Began stand side by side under the same id.
const TouchCase kTouchCases[] = {
    {"HoldMoveHoldLift",
     {{{{E::Down, 1, {10, 10}}}, {{1, P::Began, {10, 10}, {0, 0}}}},
      {{}, {{1, P::Stationary, {10, 10}, {0, 0}}}},
      {{{E::Move, 1, {15, 12}}, {E::Move, 1, {20, 14}}}, {{1, P::Moved, {20, 14}, {10, 4}}}},
      {{}, {{1, P::Stationary, {20, 14}, {0, 0}}}},
      {{{E::Up, 1, {22, 14}}}, {{1, P::Ended, {22, 14}, {2, 0}}}},
      {{}, {}}}},
    {"TapInOneFrameShowsBeganThenEnded",
     {{{{E::Down, 3, {5, 5}}, {E::Up, 3, {5, 5}}}, {{3, P::Began, {5, 5}, {0, 0}}}},
      {{}, {{3, P::Ended, {5, 5}, {0, 0}}}},
      {{}, {}}}},
    {"MoveInTheFirstFrameShowsInTheNext",
     {{{{E::Down, 2, {0, 0}}, {E::Move, 2, {4, 3}}}, {{2, P::Began, {0, 0}, {0, 0}}}},
      {{}, {{2, P::Moved, {4, 3}, {4, 3}}}},
      {{}, {{2, P::Stationary, {4, 3}, {0, 0}}}}}},
    {"TapThatSlidIsEndedWhereItLifted",
     {{{{E::Down, 2, {0, 0}}, {E::Up, 2, {6, 0}}}, {{2, P::Began, {0, 0}, {0, 0}}}},
      {{}, {{2, P::Ended, {6, 0}, {6, 0}}}}}},
    {"FingersKeepTheOrderTheyWentDown",
     {{{{E::Down, 7, {1, 1}}}, {{7, P::Began, {1, 1}, {0, 0}}}},
      {{{E::Down, 4, {2, 2}}}, {{7, P::Stationary, {1, 1}, {0, 0}}, {4, P::Began, {2, 2}, {0, 0}}}},
      {{{E::Up, 7, {1, 1}}, {E::Move, 4, {3, 2}}},
       {{7, P::Ended, {1, 1}, {0, 0}}, {4, P::Moved, {3, 2}, {1, 0}}}},
      {{}, {{4, P::Stationary, {3, 2}, {0, 0}}}}}},
    {"UnknownFingersAreIgnored", {{{{E::Move, 9, {1, 1}}, {E::Up, 9, {1, 1}}}, {}}}},
    {"IdReusedAfterALiftInTheSameFrame",
     {{{{E::Down, 1, {1, 1}}}, {{1, P::Began, {1, 1}, {0, 0}}}},
      {{{E::Up, 1, {1, 1}}, {E::Down, 1, {8, 8}}, {E::Move, 1, {9, 8}}},
       {{1, P::Ended, {1, 1}, {0, 0}}, {1, P::Began, {8, 8}, {0, 0}}}},
      {{}, {{1, P::Moved, {9, 8}, {1, 0}}}}}},
    {"SecondDownWithoutALiftIsAMove",
     {{{{E::Down, 5, {0, 0}}}, {{5, P::Began, {0, 0}, {0, 0}}}},
      {{{E::Down, 5, {3, 0}}}, {{5, P::Moved, {3, 0}, {3, 0}}}}}},
    {"PositionsThatAreNotNumbersAreDropped",
     {{{{E::Down, 1, {kNaN, 0}}}, {}},
      {{{E::Down, 1, {2, 2}}, {E::Move, 1, {kNaN, 1}}}, {{1, P::Began, {2, 2}, {0, 0}}}},
      {{}, {{1, P::Stationary, {2, 2}, {0, 0}}}}}},
};

// Takes the resets from InputTest and the table row from the parameter interface.
class InputTouch : public InputTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(InputTouch, PhasesOverFrames) {
    const TouchCase& c = GetParam();
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        // Must come before the events: it retires ended touches and starts new deltas, so calling
        // it later would disturb what was just injected.
        Input::BeginFrame();
        for (const TouchEvent& e : c.frames[f].events) {
            if (e.kind == E::Down) Input::InjectTouchDown(e.finger, e.at);
            if (e.kind == E::Move) Input::InjectTouchMove(e.finger, e.at);
            if (e.kind == E::Up) Input::InjectTouchUp(e.finger, e.at);
        }
        const auto& want = c.frames[f].touches;
        // Stops the case on a wrong count, since the loop below would otherwise compare entries
        // that do not match up.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(want.size())) << "frame " << f;
        for (std::size_t i = 0; i < want.size(); ++i) {
            Touch t = Input::GetTouch(static_cast<int>(i));
            SCOPED_TRACE("frame " + std::to_string(f) + " touch " + std::to_string(i));
            EXPECT_EQ(t.fingerId, want[i].finger);
            EXPECT_STREQ(PhaseName(t.phase), PhaseName(want[i].phase));
            // Exact comparison works here because the coordinates are small whole numbers, which
            // floats hold without rounding.
            EXPECT_EQ(t.position, want[i].position);
            EXPECT_EQ(t.deltaPosition, want[i].delta);
            // The list and the indexed getter must agree on the same touch.
            EXPECT_EQ(Input::touches()[i].phase, t.phase);
        }
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, InputTouch, ::testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With one finger down, index 1 is just past the end and -1 lies before the start. Both give a
// blank touch. Its id 0 is also the id of the mouse finger, so callers should go by touchCount.
TEST_F(InputTest, TouchOutOfRangeReadsAsNoFinger) {
    Input::InjectTouchDown(4, {1, 1});
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(0));
}

// ---------------------------------------------------------------- keys

class InputKeys : public InputTest {};

TEST_F(InputKeys, DownAndUpLastOneFrame) {
    Input::BeginFrame();
    Input::InjectKey(KeyCode::Space, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    // Pressing one key must not affect another.
    EXPECT_FALSE(Input::GetKey(KeyCode::A));

    Input::BeginFrame();
    Input::InjectKey(KeyCode::Space, true);  // auto-repeat is not a new press
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));

    // Release raises the up edge for this frame while the held state ends immediately.
    Input::BeginFrame();
    Input::InjectKey(KeyCode::Space, false);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

// Edges are remembered apart from the held state. A press and release between two frames therefore
// still counts as both, although the key already reads as not held.
TEST_F(InputKeys, PressAndReleaseInOneFrameShowBothEdges) {
    Input::BeginFrame();
    Input::InjectKey(KeyCode::Return, true);
    Input::InjectKey(KeyCode::Return, false);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputKeys, ReleaseNeverPressedAndInvalidCodesChangeNothing) {
    // An up edge needs a key that was held, so a stray release leaves no trace.
    Input::InjectKey(KeyCode::B, false);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::B));
    // None, Count and a negative value are not real keys. They must be ignored before they are
    // used to address any key state.
    Input::InjectKey(KeyCode::None, true);
    Input::InjectKey(KeyCode::Count, true);
    Input::InjectKey(static_cast<KeyCode>(-3), true);
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Count));
}

TEST_F(InputKeys, ResetForgetsHeldKeysAndFingers) {
    Input::InjectKey(KeyCode::W, true);
    Input::InjectTouchDown(1, {3, 3});
    Input::InjectMouseButton(1, true, {4, 4});
    // Unlike a release, a reset simply forgets: the finger does not remain as an Ended touch.
    Input::Reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

struct NameCase {
    const char* name;
    KeyCode key;
};

// Matching ignores case and needs the whole name: "spacebar", "ab" and " a" are refused, so there
// is no prefix match and no trimming. "enter" and "Return" lead to the same key. A lone "f" is the
// letter, while function keys run from f1 to f12 without leading zeros, which rules out "f0",
// "f01" and "f13". Anything unknown, the empty name included, gives None.
const NameCase kNames[] = {
    {"a", KeyCode::A},
    {"Z", KeyCode::Z},
    {"m", KeyCode::M},
    {"0", KeyCode::Alpha0},
    {"9", KeyCode::Alpha9},
    {"space", KeyCode::Space},
    {"Return", KeyCode::Return},
    {"enter", KeyCode::Return},
    {"ESCAPE", KeyCode::Escape},
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
    {"lshift", KeyCode::LeftShift},
    {"rshift", KeyCode::RightShift},
    {"lctrl", KeyCode::LeftControl},
    {"rctrl", KeyCode::RightControl},
    {"lalt", KeyCode::LeftAlt},
    {"ralt", KeyCode::RightAlt},
    {"f", KeyCode::F},
    {"f1", KeyCode::F1},
    {"F9", KeyCode::F9},
    {"f10", KeyCode::F10},
    {"f12", KeyCode::F12},
    {"", KeyCode::None},
    {"f0", KeyCode::None},
    {"f13", KeyCode::None},
    {"f01", KeyCode::None},
    {"f1x", KeyCode::None},
    {"spacebar", KeyCode::None},
    {"ab", KeyCode::None},
    {"-", KeyCode::None},
    {" a", KeyCode::None},
};

// GoogleTest finds this by argument lookup and prints the name; without it a parameter would be
// shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class InputKeyFromName : public ::testing::TestWithParam<NameCase> {};

TEST_P(InputKeyFromName, Maps) {
    EXPECT_EQ(Input::KeyFromName(GetParam().name), GetParam().key) << '"' << GetParam().name << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, InputKeyFromName, ::testing::ValuesIn(kNames));

// ---------------------------------------------------------------- mouse

class InputMouse : public InputTest {};

TEST_F(InputMouse, LeftButtonDragsFingerZero) {
    Input::BeginFrame();
    // Moving without a button updates the mouse position but creates no touch.
    Input::InjectMouseMove({5, 5});
    EXPECT_EQ(Input::touchCount(), 0) << "a hovering mouse is no finger";
    EXPECT_EQ(Input::mousePosition(), glm::vec2(5, 5));

    // The press carries its own position, so the touch begins at (6,5) and not at the hover point
    // (5,5).
    Input::InjectMouseButton(0, true, {6, 5});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(6, 5));

    Input::BeginFrame();
    Input::InjectMouseMove({10, 8});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Measured from where the press began: (10,8) - (6,5) = (4,3).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(4, 3));

    Input::BeginFrame();
    Input::InjectMouseButton(0, false, {10, 8});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The finger began in an earlier frame, so its end shows at once and is not held back as for a
    // tap within one frame.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Input::BeginFrame();
    // With the button up the mouse is hovering again, and the ended finger has left the list.
    Input::InjectMouseMove({20, 20});
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputMouse, OtherButtonsAreNoFinger) {
    Input::InjectMouseButton(1, true, {1, 1});
    Input::InjectMouseButton(2, true, {1, 1});
    // There is no button 7: the press is ignored and reading it gives false, as does a negative
    // index.
    Input::InjectMouseButton(7, true, {1, 1});
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputMouse, ScrollAddsUpWithinAFrameAndClears) {
    Input::BeginFrame();
    Input::InjectScroll(1);
    Input::InjectScroll(0.5f);
    // Must be skipped, because adding NaN would turn the whole sum into NaN.
    Input::InjectScroll(kNaN);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 1.5f);
    // Scroll is an amount per frame, so the new frame starts from zero.
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), 0);
}

// ---------------------------------------------------------------- gamepad

struct AxisCase {
    GamepadAxis axis;
    float raw;
    float expected;
};

// Values inside 0.15 read as 0, and the rest is stretched so that the output starts at 0 and still
// reaches 1: (0.575 - 0.15) / 0.85 = 0.5. Sticks treat both signs alike, triggers cut negative
// values to 0, a raw 3.0 is limited to 1, and NaN reads as 0.
const AxisCase kAxes[] = {
    {GamepadAxis::LeftX, 0.0f, 0.0f},
    {GamepadAxis::LeftX, 0.1f, 0.0f},    // resting drift
    {GamepadAxis::LeftY, -0.14f, 0.0f},  // drift the other way
    {GamepadAxis::LeftX, 0.15f, 0.0f},   // the edge of the dead zone starts at 0
    {GamepadAxis::LeftX, 0.575f, 0.5f},  // halfway through the live range
    {GamepadAxis::RightY, -0.575f, -0.5f},
    {GamepadAxis::RightX, 1.0f, 1.0f},
    {GamepadAxis::LeftX, -1.0f, -1.0f},
    {GamepadAxis::LeftX, 3.0f, 1.0f},
    {GamepadAxis::LeftX, kNaN, 0.0f},
    {GamepadAxis::LeftTrigger, 0.575f, 0.5f},
    {GamepadAxis::RightTrigger, 1.0f, 1.0f},
    {GamepadAxis::RightTrigger, -0.8f, 0.0f},  // triggers never go negative
    {GamepadAxis::LeftTrigger, 0.05f, 0.0f},
};

// Names the axis and raw value in test output. The cast is needed because a scoped enum does not
// print by itself.
void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << "axis " << static_cast<int>(c.axis) << " at " << c.raw;
}

class InputGamepadAxis : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(InputGamepadAxis, DeadZone) {
    const AxisCase& c = GetParam();
    // The pad is connected first, because a disconnected one reads as at rest.
    Input::InjectGamepadConnected(true);
    Input::InjectGamepadAxis(c.axis, c.raw);
    // Rescaling rounds, so the result is compared with a small tolerance.
    EXPECT_NEAR(Input::GetGamepadAxis(c.axis), c.expected, 1e-6f) << "raw " << c.raw;
}

INSTANTIATE_TEST_SUITE_P(Table, InputGamepadAxis, ::testing::ValuesIn(kAxes));

class InputGamepad : public InputTest {};

TEST_F(InputGamepad, ButtonsHaveDownEdgesAndDisconnectReleasesAll) {
    Input::InjectGamepadConnected(true);
    EXPECT_TRUE(Input::gamepadConnected());
    Input::BeginFrame();
    Input::InjectGamepadButton(GamepadButton::South, true);
    Input::InjectGamepadAxis(GamepadAxis::RightTrigger, 1.0f);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    // No event is injected for this frame: the button stays held from before, while its down edge
    // is gone.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));

    // Unplugging sends no release events, so button and trigger must return to rest here or they
    // would stay stuck.
    Input::InjectGamepadConnected(false);
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
    // Count is one past the last real button or axis and reads as released or zero.
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Count));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::Count), 0.0f);
}

}  // namespace
}  // namespace engine::test
