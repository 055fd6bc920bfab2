#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vehicle/controls/DriveGauges.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/controls/HoldButton.h"
#include "vehicle/controls/JoystickControl.h"
#include "vehicle/controls/SteeringWheelControl.h"
#include "vehicle/controls/TiltSensor.h"
#include "vehicle/core/Dashboard.h"
#include "vehicle/core/DriveInput.h"

namespace vehicle {
namespace {

using engine::Node;

/// A headless engine with the driving controls on their own canvas, the screen the size of
/// the layout (1280 × 720, one pixel a unit), and the shared state reset around each case.
class DrivingControlsTest : public ::testing::Test {
protected:
    DrivingControlsTest() {
        engine::Input::Reset();
        VehicleSettings::Instance() = VehicleSettings{};
        DriveInput::Instance() = DriveInput{};
        Dashboard::Instance() = Dashboard{};
        TiltSensor::Install({});
        Node* n = Node::Create("DrivingControls");
        controls = n->AddComponent<DrivingControls>();
        controls->canvas()->SetScreenSize({1280, 720});
        controls->canvas()->Layout();
    }
    ~DrivingControlsTest() override {
        TiltSensor::Install({});
        engine::Input::Reset();
    }

    engine::EventSystem& events() { return *engine::EventSystem::Instance(); }
    /// The middle of a widget on the screen.
    static glm::vec2 Centre(const engine::Component* c) {
        return c->GetComponent<engine::RectTransform>()->worldRect().center();
    }
    static float Radius(const engine::Component* c) {
        return c->GetComponent<engine::RectTransform>()->worldRect().width() * 0.5f;
    }
    /// One frame: the controls write their input at its start.
    const DriveInput& Frame(double dt = 1.0 / 60) {
        engine.Step(dt);
        return DriveInput::Instance();
    }

    engine::Engine engine;
    DrivingControls* controls = nullptr;
};

TEST_F(DrivingControlsTest, PedalsAndHandbrakeHoldWhilePressedAndLetGoOnRelease) {
    struct Case {
        const char* name;
        HoldButton* button;
        float DriveInput::*axis;
    };
    const Case cases[] = {{"gas", controls->gasPedal(), &DriveInput::throttle},
                          {"brake", controls->brakePedal(), &DriveInput::brake},
                          {"handbrake", controls->handbrakeButton(), &DriveInput::handbrake}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.button) << c.name;
        glm::vec2 at = Centre(c.button);
        events().PointerDown(1, at);
        const DriveInput& held = Frame();
        EXPECT_TRUE(held.active) << c.name;
        EXPECT_EQ(held.*c.axis, 1.0f) << c.name;
        for (float DriveInput::*other : {&DriveInput::throttle, &DriveInput::brake,
                                         &DriveInput::handbrake, &DriveInput::steer})
            if (other != c.axis) {
                EXPECT_EQ(held.*other, 0.0f) << c.name;
            }
        events().PointerUp(1, at);
        EXPECT_EQ(Frame().*c.axis, 0.0f) << c.name;
        EXPECT_TRUE(DriveInput::Instance().active) << "still shown, so still active";
    }
}

TEST_F(DrivingControlsTest, TwoFingersAtOnceBothCount) {
    glm::vec2 gas = Centre(controls->gasPedal());
    glm::vec2 left = Centre(controls->steerLeftButton());
    // The two presses use different pointer ids, 3 and 4, so that each finger is followed
    // separately. With one id the second press could not stand for a second finger.
    events().PointerDown(3, gas);
    events().PointerDown(4, left);
    const DriveInput& both = Frame();
    EXPECT_EQ(both.throttle, 1.0f);
    EXPECT_EQ(both.steer, -1.0f);

    // The steering thumb rocks over to the right button without lifting.
    glm::vec2 right = Centre(controls->steerRightButton());
    // The move passes through the midpoint between the buttons before it lands on the right one,
    // as a sliding thumb would. Steering must then go from -1 to 1, which needs the left button to
    // let go as well as the right one to take hold.
    events().PointerMove(4, (left + right) * 0.5f);
    events().PointerMove(4, right);
    const DriveInput& rocked = Frame();
    EXPECT_EQ(rocked.steer, 1.0f);
    EXPECT_EQ(rocked.throttle, 1.0f) << "the gas finger is untouched";

    // Lifting the steering finger (over the right button, pressed on the left one) frees both.
    events().PointerUp(4, right);
    const DriveInput& gasOnly = Frame();
    EXPECT_EQ(gasOnly.steer, 0.0f);
    EXPECT_EQ(gasOnly.throttle, 1.0f);
    events().PointerUp(3, gas);
    EXPECT_EQ(Frame().throttle, 0.0f);
}

TEST_F(DrivingControlsTest, TouchesFromInputReachTheControlsThroughTheEventSystem) {
    glm::vec2 brake = Centre(controls->brakePedal());
    glm::vec2 right = Centre(controls->steerRightButton());
    engine::Input::InjectTouchDown(7, brake);
    engine::Input::InjectTouchDown(8, right);
    // The touch list is handed over explicitly before the frame. Input first holds the fingers,
    // the event system turns them into presses, and the frame then writes the axes.
    events().ProcessTouches(engine::Input::touches());
    const DriveInput& in = Frame();
    EXPECT_EQ(in.brake, 1.0f);
    EXPECT_EQ(in.steer, 1.0f);
    // A finger that is simply gone (focus lost) is dropped, not held for ever.
    engine::Input::Reset();
    events().ProcessTouches(engine::Input::touches());
    const DriveInput& after = Frame();
    EXPECT_EQ(after.brake, 0.0f);
    EXPECT_EQ(after.steer, 0.0f);
}

TEST_F(DrivingControlsTest, TheSteeringWheelTurnsWithTheFingerAndSpringsBack) {
    controls->SetControllerType(ControllerType::SteeringWheel);
    SteeringWheelControl* wheel = controls->steeringWheel();
    ASSERT_TRUE(wheel->node()->activeInHierarchy());
    const glm::vec2 c = Centre(wheel);
    const float r = Radius(wheel) * 0.8f;
    // From the top of the wheel a quarter turn clockwise, to its right side: 90°.
    events().PointerDown(2, c + glm::vec2(0, r));
    for (int i = 1; i <= 9; ++i) {
        float a = glm::radians(90.0f - 10.0f * static_cast<float>(i));
        events().PointerMove(2, c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    const DriveInput& turned = Frame();
    EXPECT_NEAR(turned.steer, 90.0f / wheel->maxAngle, 0.01f) << "clockwise steers right";
    // The graphic turned the same way: its top is now on the right.
    auto* graphic = wheel->wheel.get();
    glm::vec3 up = graphic->transform().TransformDirection({0, 1, 0});
    EXPECT_GT(up.x, 0.99f);

    // Turning on past full lock stops at full lock.
    for (int i = 1; i <= 12; ++i) {
        float a = glm::radians(-10.0f * static_cast<float>(i));
        events().PointerMove(2, c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    EXPECT_FLOAT_EQ(wheel->angle(), wheel->maxAngle);
    EXPECT_EQ(Frame().steer, 1.0f);

    // Let go where the finger last was, it returns to straight within a few frames.
    const float last = glm::radians(-120.0f);
    events().PointerUp(2, c + r * glm::vec2(std::cos(last), std::sin(last)));
    float before = Frame().steer;
    EXPECT_LT(before, 1.0f);
    EXPECT_GT(before, 0.0f) << "springs back, it does not jump";
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(DriveInput::Instance().steer, 0.0f);
    EXPECT_EQ(wheel->angle(), 0.0f);
}

TEST_F(DrivingControlsTest, TheJoystickStaysInsideTheUnitCircleAndCentresWhenLetGo) {
    controls->SetControllerType(ControllerType::Joystick);
    JoystickControl* stick = controls->joystick();
    const glm::vec2 c = Centre(stick);
    const float r = Radius(stick);
    struct Case {
        glm::vec2 finger;  // in radii from the centre
        glm::vec2 offset;  // where the knob ends up
    };
    // Offsets are in radii. The finger at (2, 2) is about 2.83 radii away, so dividing by that
    // length gives 0.7071 on each axis; clamping the axes separately would give (1, 1), outside
    // the circle.
    const Case cases[] = {
        {{0.5f, 0}, {0.5f, 0}},
        {{-3, 0}, {-1, 0}},                    // far past the rim: clamped
        {{2, 2}, {0.70710678f, 0.70710678f}},  // diagonal, clamped to the circle
        {{0, -0.05f}, {0, -0.05f}},            // within the dead zone
    };
    for (const Case& k : cases) {
        // The press lands a hundredth of a pixel from the centre, so the stick is grabbed with
        // almost no offset and the move that follows sets the tested position.
        events().PointerDown(5, c + glm::vec2(0.01f, 0));
        events().PointerMove(5, c + k.finger * r);
        EXPECT_NEAR(stick->offset().x, k.offset.x, 1e-3f);
        EXPECT_NEAR(stick->offset().y, k.offset.y, 1e-3f);
        // The offset is where the knob sits, while the value is what steers. They differ near the
        // centre, where the knob still follows the finger but the dead zone keeps the value at
        // zero.
        EXPECT_LE(glm::length(stick->value()), 1.0f + 1e-5f);
        const DriveInput& in = Frame();
        EXPECT_NEAR(in.steer, stick->value().x, 1e-6f);
        if (glm::length(k.offset) < stick->deadZone) {
            EXPECT_EQ(in.steer, 0.0f);
        }
        // The knob graphic sits where the stick reads.
        glm::vec2 knob = Centre(stick->knob.get());
        // The distance is divided by the radius to compare it with the offset in the same unit.
        // Two hundredths of a radius are allowed for the placement of the graphic.
        EXPECT_NEAR(glm::length(knob - c) / r, glm::length(k.offset), 0.02f);
        events().PointerUp(5, c + k.finger * r);
        EXPECT_EQ(Frame().steer, 0.0f);
        EXPECT_EQ(stick->offset(), glm::vec2(0));
    }
    const DriveInput& rest = Frame();
    EXPECT_EQ(rest.steer, 0.0f);
}

TEST_F(DrivingControlsTest, EachControllerTypeShowsItsOwnSteering) {
    struct Case {
        ControllerType type;
        bool buttons, wheel, stick;
        bool digital;  // on/off arrows, which the car ramps as it ramps the keys
    };
    const Case cases[] = {{ControllerType::TouchButtons, true, false, false, true},
                          {ControllerType::SteeringWheel, false, true, false, false},
                          {ControllerType::Joystick, false, false, true, false},
                          {ControllerType::Tilt, false, false, false, false},
                          {static_cast<ControllerType>(9), true, false, false, true}};
    for (const Case& c : cases) {
        controls->SetControllerType(c.type);
        Frame();
        int type = static_cast<int>(c.type);
        EXPECT_EQ(controls->steerLeftButton()->node()->activeInHierarchy(), c.buttons) << type;
        EXPECT_EQ(controls->steerRightButton()->node()->activeInHierarchy(), c.buttons) << type;
        EXPECT_EQ(controls->steeringWheel()->node()->activeInHierarchy(), c.wheel) << type;
        EXPECT_EQ(controls->joystick()->node()->activeInHierarchy(), c.stick) << type;
        EXPECT_EQ(DriveInput::Instance().digitalSteer, c.digital) << type;
        // Pedals are there for every type.
        EXPECT_TRUE(controls->gasPedal()->node()->activeInHierarchy()) << type;
        EXPECT_TRUE(controls->brakePedal()->node()->activeInHierarchy()) << type;
        EXPECT_TRUE(controls->handbrakeButton()->node()->activeInHierarchy()) << type;
        EXPECT_EQ(VehicleSettings::Instance().controller, controls->controllerType())
            << "the choice is the package's setting";
    }
    // The settings menu changes the setting; the controls follow by the next frame.
    VehicleSettings::Instance().controller = ControllerType::Joystick;
    Frame();
    EXPECT_EQ(controls->controllerType(), ControllerType::Joystick);
    EXPECT_TRUE(controls->joystick()->node()->activeInHierarchy());
}

TEST_F(DrivingControlsTest, TiltSteersFromTheSensorAndNotAtAllWithoutOne) {
    controls->SetControllerType(ControllerType::Tilt);
    EXPECT_EQ(Frame().steer, 0.0f) << "the desktop has no sensor";
    EXPECT_FALSE(TiltSensor::available());

    // A phone turned 12.5° clockwise, leaning back a little.
    std::optional<glm::vec3> gravity;
    // The reader captures the variable by reference, so assigning to gravity changes what the next
    // frame reads without installing the sensor again.
    TiltSensor::Install([&gravity] { return gravity; });
    const float a = glm::radians(12.5f);
    // The part of gravity not pointing sideways is split 0.8 to 0.6 between y and z, and since
    // those squares add up to 1 the total stays 9.8. Measuring x against y alone would give about
    // 15.5° instead of 12.5°, far enough off to fail, so the mapping must allow for the lean.
    gravity = glm::vec3(9.8f * std::sin(a), -9.8f * std::cos(a) * 0.8f, -9.8f * std::cos(a) * 0.6f);
    // Steering starts after 2° and is full at 25°, so 12.5° gives 10.5 / 23, about 0.457.
    // Subtracting the dead zone on both sides of the division makes steering grow from zero at its
    // edge without a jump.
    const float expected = (12.5f - 2.0f) / (25.0f - 2.0f);
    EXPECT_NEAR(Frame().steer, expected, 0.01f);
    gravity->x = -gravity->x;
    EXPECT_NEAR(Frame().steer, -expected, 0.01f) << "anticlockwise steers left";
    gravity = std::nullopt;
    EXPECT_EQ(Frame().steer, 0.0f) << "no reading, no steering";

    // The mapping itself: dead zone, full lock, nonsense.
    EXPECT_EQ(TiltSensor::SteerFromGravity({0.2f, -9.8f, 0}), 0.0f);
    EXPECT_EQ(TiltSensor::SteerFromGravity({9.8f, -1, 0}), 1.0f);
    EXPECT_EQ(TiltSensor::SteerFromGravity({0, 0, 0}), 0.0f);
    EXPECT_EQ(TiltSensor::SteerFromGravity({NAN, -9.8f, 0}), 0.0f);
}

TEST_F(DrivingControlsTest, HiddenOrDisabledControlsWriteAReleasedInactiveInput) {
    glm::vec2 gas = Centre(controls->gasPedal());
    glm::vec2 left = Centre(controls->steerLeftButton());
    events().PointerDown(1, gas);
    events().PointerDown(2, left);
    ASSERT_TRUE(Frame().active);

    controls->SetControlsVisible(false);
    const DriveInput& hidden = Frame();
    EXPECT_FALSE(hidden.active);
    EXPECT_EQ(hidden.throttle, 0.0f);
    EXPECT_EQ(hidden.steer, 0.0f);
    EXPECT_FALSE(controls->gasPedal()->held()) << "hiding lets go of the fingers";

    // Shown again, a finger that was down all along does not count until it presses anew.
    controls->SetControlsVisible(true);
    const DriveInput& shown = Frame();
    EXPECT_TRUE(shown.active);
    EXPECT_EQ(shown.throttle, 0.0f);
    events().PointerUp(1, gas);
    events().PointerUp(2, left);

    events().PointerDown(1, gas);
    EXPECT_EQ(Frame().throttle, 1.0f);
    controls->SetEnabled(false);
    EXPECT_FALSE(DriveInput::Instance().active);
    EXPECT_EQ(DriveInput::Instance().throttle, 0.0f);
    EXPECT_FALSE(Frame().active) << "nothing writes while disabled";
}

TEST_F(DrivingControlsTest, GroupsShowAndHideApart) {
    ASSERT_TRUE(controls->controlsGroup() && controls->topButtonsGroup() &&
                controls->gaugesGroup());
    controls->SetTopButtonsVisible(false);
    // The group's own flag is checked here, while the camera button below is checked through the
    // hierarchy: the button is not switched off itself but becomes inactive with its parent.
    EXPECT_FALSE(controls->topButtonsGroup()->activeSelf());
    EXPECT_TRUE(controls->controlsGroup()->activeSelf());
    EXPECT_TRUE(controls->gaugesGroup()->activeSelf());
    EXPECT_FALSE(controls->cameraButton()->node()->activeInHierarchy());
    controls->SetGaugesVisible(false);
    EXPECT_FALSE(controls->speedLabelNode()->activeInHierarchy());
    EXPECT_TRUE(Frame().active) << "the controls themselves are still shown";
    controls->SetTopButtonsVisible(true);
    controls->SetGaugesVisible(true);
    EXPECT_TRUE(controls->topButtonsVisible() && controls->gaugesVisible());

    // The game hides the speedometer through the speed label's parent.
    Node* speedometer = controls->speedLabelNode()->parent();
    ASSERT_TRUE(speedometer);
    EXPECT_TRUE(speedometer->IsChildOf(controls->gaugesGroup()));
    // Switching off the label's parent must also stop the gauges component, which shows that the
    // component lives under that node and not beside it.
    speedometer->SetActive(false);
    EXPECT_FALSE(controls->gauges()->isActiveAndEnabled());
}

TEST_F(DrivingControlsTest, TopButtonsRaiseTheirCallbacks) {
    int views = 0;
    std::vector<bool> lights;
    controls->onCameraView.Add([&] { ++views; });
    // The callback keeps each value and not just a count, so the two presses prove the order:
    // lights start off, the first press turns them on and the second off again.
    controls->onLightsChanged.Add([&](bool on) { lights.push_back(on); });
    glm::vec2 camera = Centre(controls->cameraButton());
    glm::vec2 lamp = Centre(controls->lightsButton());
    events().PointerDown(1, camera);
    events().PointerUp(1, camera);
    events().PointerDown(1, lamp);
    events().PointerUp(1, lamp);
    events().PointerDown(1, lamp);
    events().PointerUp(1, lamp);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(lights, (std::vector<bool>{true, false}));
    controls->SetLightsOn(true);
    EXPECT_TRUE(controls->lightsOn());
    EXPECT_EQ(lights.size(), 2u) << "setting it from the game raises nothing";
    // The buttons are not driving controls: pressing them writes no pedal.
    events().PointerDown(1, camera);
    const DriveInput& in = Frame();
    // Steering is the signed axis, so its size is added; otherwise a steer of -1 could cancel a
    // pressed pedal and the sum would still be 0.
    EXPECT_EQ(in.throttle + in.brake + in.handbrake + std::abs(in.steer), 0.0f);
    events().PointerUp(1, camera);
}

TEST_F(DrivingControlsTest, GaugesShowTheDashboard) {
    struct Case {
        float kmh;
        int gear;
        const char* speed;
        const char* gearText;
    };
    const Case cases[] = {{87.6f, 3, "88", "3"},   {87.4f, 3, "87", "3"}, {0.49f, 0, "0", "N"},
                          {-12.5f, -1, "13", "R"}, {NAN, 1, "0", "1"},    {1e9f, 6, "9999", "6"}};
    DriveGauges* gauges = controls->gauges();
    for (const Case& c : cases) {
        Dashboard::Instance().speedKmh = c.kmh;
        Dashboard::Instance().gear = c.gear;
        Frame();
        EXPECT_EQ(gauges->speedLabel->text, c.speed) << c.kmh;
        EXPECT_EQ(gauges->gearLabel->text, c.gearText) << c.gear;
        EXPECT_EQ(gauges->speedLabel->node(), controls->speedLabelNode());
    }
    // "km/h" stands beside the number.
    auto* unit = controls->speedLabelNode()->parent()->Find("Unit")->GetComponent<engine::Text>();
    EXPECT_EQ(unit->text, "km/h");

    // The needle sweeps clockwise from the scale's start to its end with the revs.
    Dashboard::Instance().maxRpm = 8000;
    float previous = 1e9f;
    for (float rpm : {0.0f, 2000.0f, 4000.0f, 8000.0f, 12000.0f}) {
        Dashboard::Instance().rpm = rpm;
        Frame();
        glm::vec3 dir = gauges->needle->transform().TransformDirection({0, 1, 0});
        float clockFromTop = glm::degrees(std::atan2(dir.x, dir.y));
        EXPECT_LE(clockFromTop, 120.0f + 1e-3f);
        if (rpm == 0) {
            EXPECT_NEAR(clockFromTop, -120.0f, 1e-3f);
        }
        if (rpm == 4000) {
            EXPECT_NEAR(clockFromTop, 0.0f, 1e-3f) << "half the revs: straight up";
        }
        EXPECT_GE(clockFromTop, previous == 1e9f ? -1e9f : previous - 1e-3f);
        previous = clockFromTop;
        EXPECT_NEAR(gauges->revBar->fillAmount(), std::min(rpm / 8000.0f, 1.0f) * 240 / 360, 1e-5f);
    }
}

TEST_F(DrivingControlsTest, UnderAnExistingCanvasTheControlsUseIt) {
    Node* hud = Node::Create("Hud");
    auto* canvas = hud->AddComponent<engine::Canvas>();
    Node* n = Node::Create("Controls", hud);
    // The node already sits under a canvas when the component is added, so the controls can find
    // that canvas while starting and need not make their own.
    auto* second = n->AddComponent<DrivingControls>();
    EXPECT_EQ(second->canvas(), canvas);
    EXPECT_FALSE(n->GetComponent<engine::Canvas>()) << "no canvas inside a canvas";
    EXPECT_TRUE(n->GetComponent<engine::RectTransform>());
}

}  // namespace
}  // namespace vehicle
