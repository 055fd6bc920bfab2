#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "vehicle/core/VehicleSettings.h"

namespace engine {
class Button;
class Canvas;
class Engine;
class Image;
class Node;
}  // namespace engine

namespace vehicle {

class DriveGauges;
class HoldButton;
class JoystickControl;
class SteeringWheelControl;

/// The on-screen driving controls, the top buttons and the gauges, built under this node in a
/// landscape layout anchored to the screen's corners (on a canvas of their own when the node
/// is not under one). While the controls are shown they write DriveInput::Instance() at the start
/// of every frame, after the event system has taken the touches, so the car steps with this
/// frame's fingers; hidden or disabled, they write a released, inactive input.
///
/// The steering widget follows the controller type: left and right buttons, a wheel, a stick,
/// or nothing (tilt: the phone's sensor steers, or on the desktop the keyboard and gamepad).
/// Gas, brake and handbrake are there with every type. The widgets are nodes under this one;
/// the accessors below read null once those are gone.
class DrivingControls : public engine::Component {
public:
    /// The camera-view button was pressed.
    engine::Event<> onCameraView;
    /// The lights button turned the lights on (true) or off.
    engine::Event<bool> onLightsChanged;
    /// Switch along when VehicleSettings::Instance().controller changes, and store a type set
    /// here there.
    bool followSettings = true;

    /// Shows the steering widget of `type` (an unknown value counts as touch buttons).
    void SetControllerType(ControllerType type);
    ControllerType controllerType() const { return type_; }

    void SetControlsVisible(bool visible);
    void SetTopButtonsVisible(bool visible);
    void SetGaugesVisible(bool visible);
    bool controlsVisible() const;
    bool topButtonsVisible() const;
    bool gaugesVisible() const;

    /// The three groups the game shows and hides; null before the node first wakes.
    engine::Node* controlsGroup() const { return controls_.get(); }
    engine::Node* topButtonsGroup() const { return topButtons_.get(); }
    engine::Node* gaugesGroup() const { return gauges_.get(); }
    /// The speed number; its parent is the whole speedometer.
    engine::Node* speedLabelNode() const { return speedLabel_.get(); }
    /// The canvas the controls draw on (their own or the one they were put under).
    engine::Canvas* canvas() const { return canvas_.get(); }

    bool lightsOn() const { return lightsOn_; }
    /// Shows the lights button on or off without raising onLightsChanged.
    void SetLightsOn(bool on);

    HoldButton* steerLeftButton() const;
    HoldButton* steerRightButton() const;
    HoldButton* gasPedal() const;
    HoldButton* brakePedal() const;
    HoldButton* handbrakeButton() const;
    SteeringWheelControl* steeringWheel() const;
    JoystickControl* joystick() const;
    DriveGauges* gauges() const;
    engine::Button* cameraButton() const;
    engine::Button* lightsButton() const;

    /// Reads the widgets and writes DriveInput::Instance(); the frame hook calls it.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;
    void OnCloned() override;

private:
    void Build();
    void BuildControls(engine::Node* group);
    void BuildTopButtons(engine::Node* group);
    void BuildGauges(engine::Node* group);
    void WireButtons();
    void ShowController();

    ControllerType type_ = ControllerType::TouchButtons;
    bool lightsOn_ = false;
    engine::Engine* hookEngine_ = nullptr;
    std::uint64_t hook_ = 0;

    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::Node> controls_, topButtons_, gauges_;
    engine::Ref<engine::Node> steerButtons_;
    engine::Ref<engine::Node> speedLabel_;
    engine::Ref<HoldButton> left_, right_, gas_, brake_, handbrake_;
    engine::Ref<SteeringWheelControl> wheel_;
    engine::Ref<JoystickControl> joystick_;
    engine::Ref<DriveGauges> gaugeView_;
    engine::Ref<engine::Button> cameraButton_, lightsButton_;
    engine::Ref<engine::Image> lightsIcon_;
};

}  // namespace vehicle
