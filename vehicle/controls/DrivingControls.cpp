#include "vehicle/controls/DrivingControls.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "vehicle/controls/ControlSprites.h"
#include "vehicle/controls/DriveGauges.h"
#include "vehicle/controls/HoldButton.h"
#include "vehicle/controls/JoystickControl.h"
#include "vehicle/controls/SteeringWheelControl.h"
#include "vehicle/controls/TiltSensor.h"
#include "vehicle/core/DriveInput.h"

namespace vehicle {
namespace {

using engine::Image;
using engine::Node;
using engine::RectTransform;

// Semi-transparent, so the road shows through; bright enough to find without looking.
const glm::vec4 kPad{0.05f, 0.06f, 0.09f, 0.42f};
const glm::vec4 kIcon{1, 1, 1, 0.92f};
const glm::vec4 kGas{0.42f, 0.9f, 0.45f, 0.88f};
const glm::vec4 kBrake{0.98f, 0.38f, 0.32f, 0.88f};
const glm::vec4 kLightsOn{1.0f, 0.86f, 0.3f, 1.0f};

RectTransform* Place(Node* n, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return engine::RectTransform::Place(n, anchor, position, size);
}

// Creates a container stretched over its parent, so its children's corner anchors refer to the
// full area and switching this one node hides the whole group.
Node* Group(Node* parent, const char* name) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<RectTransform>()->Stretch();
    return n;
}

// Creates a child image at a given place and size. A sprite with a border is drawn sliced, which
// keeps a rounded pad's corners in shape at different sizes. Decorations pass false for touchable,
// so a touch on them goes to the image beneath that carries the control.
Image* AddImage(Node* parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                glm::vec2 size, std::shared_ptr<engine::Sprite> sprite, glm::vec4 color,
                bool touchable = true) {
    Node* n = Node::Create(name, parent);
    Place(n, anchor, position, size);
    auto* img = n->AddComponent<Image>();
    img->sprite = std::move(sprite);
    // The parameter has been moved from by now, so the test has to read the image's own sprite.
    if (img->sprite && img->sprite->border.any()) img->type = Image::Type::Sliced;
    img->color = color;
    img->raycastTarget = touchable;
    return img;
}

// Creates a centred label that takes no touches. With both overflow modes set, text larger than
// its box is still drawn whole.
engine::Text* AddText(Node* parent, const char* name, glm::vec2 position, glm::vec2 size,
                      const std::string& text, float fontSize) {
    Node* n = Node::Create(name, parent);
    Place(n, {0.5f, 0.5f}, position, size);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    t->outlineWidth = 1.5f;
    t->outlineColor = {0, 0, 0, 0.6f};
    return t;
}

/// A rounded pad with an icon that counts as held while touched.
HoldButton* AddHoldPad(Node* parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, std::shared_ptr<engine::Sprite> icon, float iconTurn) {
    // Only the pad takes touches. The icon is 62% of its size, about 105 units on a 170 unit pad,
    // and is handed to the button as the part that shrinks.
    Image* pad =
        AddImage(parent, name, anchor, position, size, engine::UiSprites::RoundedRect(36), kPad);
    Image* glyph = AddImage(pad->node(), "Icon", {0.5f, 0.5f}, {0, 0}, size * 0.62f,
                            std::move(icon), kIcon, false);
    glyph->transform().SetLocalRotation(engine::math::Euler(0, 0, iconTurn));
    return pad->node()->AddComponentWith<HoldButton>(
        [&](HoldButton& b) { b.visual = glyph->rectTransform(); });
}

// The anchor is the top right corner, so negative offsets lead into the screen. iconOut may be
// null; the lights button passes one because its icon is recoloured later.
engine::Button* AddIconButton(Node* parent, const char* name, glm::vec2 position,
                              std::shared_ptr<engine::Sprite> icon, Image** iconOut) {
    Image* pad = AddImage(parent, name, {1, 1}, position, {96, 96},
                          engine::UiSprites::RoundedRect(28), kPad);
    Image* glyph = AddImage(pad->node(), "Icon", {0.5f, 0.5f}, {0, 0}, {64, 64}, std::move(icon),
                            kIcon, false);
    if (iconOut) *iconOut = glyph;
    auto* b = pad->node()->AddComponent<engine::Button>();
    b->targetGraphic = pad;
    return b;
}

}  // namespace

void DrivingControls::Awake() {
    if (!controls_) Build();
    WireButtons();
    SetControllerType(followSettings ? VehicleSettings::Instance().controller : type_);
}

void DrivingControls::OnEnable() {
    // After the app's own BeginFrame hook, which feeds the event system: this frame's fingers.
    hookEngine_ = engine::Engine::Current();
    // The hook captures a bare this, so it must be removed before the component goes away;
    // OnDisable does that.
    if (hookEngine_)
        hook_ = hookEngine_->AddHook(engine::FramePhase::BeginFrame, [this] { Refresh(); });
}

void DrivingControls::OnDisable() {
    if (hookEngine_ && hook_) hookEngine_->RemoveHook(hook_);
    hookEngine_ = nullptr;
    hook_ = 0;
    DriveInput::Instance() = DriveInput{};
}

// The canvas is looked for above this node first, then on the node itself, and is created only
// when both fail. Under an outer canvas the node is stretched, so the corner layout spans its
// parent.
void DrivingControls::Build() {
    Node* root = node();
    if (Node* parent = root->parent(); parent && parent->GetComponentInParent<engine::Canvas>()) {
        auto* rt = root->GetComponent<RectTransform>();
        if (!rt) rt = root->AddComponent<RectTransform>();
        rt->Stretch();
        canvas_ = parent->GetComponentInParent<engine::Canvas>();
    } else if (auto* own = root->GetComponent<engine::Canvas>()) {
        canvas_ = own;
    } else {
        canvas_ = root->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
            c.referenceResolution = {1280, 720};
            c.matchWidthOrHeight = 0.5f;
            c.sortOrder = 10;
        });
    }
    // Gauges first, so the controls draw over them and take touches first.
    Node* gauges = Group(root, "Gauges");
    Node* controls = Group(root, "Controls");
    Node* top = Group(root, "TopButtons");
    gauges_ = gauges;
    controls_ = controls;
    topButtons_ = top;
    BuildGauges(gauges);
    BuildControls(controls);
    BuildTopButtons(top);
}

// The three steering widgets overlap in the bottom left corner. That works because ShowController
// leaves at most one of them active.
void DrivingControls::BuildControls(Node* group) {
    // Steering at the bottom left: one of three widgets.
    Node* buttons = Group(group, "SteerButtons");
    steerButtons_ = buttons;
    // The buttons are 170 wide and placed 190 apart, which leaves a gap of 20. Both use the same
    // arrow icon, turned by 180 degrees for the left.
    left_ = AddHoldPad(buttons, "SteerLeft", {0, 0}, {110, 110}, {170, 170},
                       engine::UiSprites::Icon("arrow"), 180);
    right_ = AddHoldPad(buttons, "SteerRight", {0, 0}, {300, 110}, {170, 170},
                        engine::UiSprites::Icon("arrow"), 0);

    // The faint 320 unit disc takes the touches and carries the control. The 300 unit wheel on top
    // ignores them and is only handed over as the graphic.
    Image* wheelArea = AddImage(group, "SteeringWheel", {0, 0}, {200, 200}, {320, 320},
                                engine::UiSprites::Circle(), {0, 0, 0, 0.22f});
    Image* wheelGraphic = AddImage(wheelArea->node(), "Wheel", {0.5f, 0.5f}, {0, 0}, {300, 300},
                                   ControlSprites::SteeringWheel(), {1, 1, 1, 0.9f}, false);
    wheel_ = wheelArea->node()->AddComponentWith<SteeringWheelControl>(
        [&](SteeringWheelControl& w) { w.wheel = wheelGraphic->rectTransform(); });

    // Rim and knob ignore touches as well, so a finger landing on the knob still reaches the base,
    // where the control sits.
    Image* base = AddImage(group, "Joystick", {0, 0}, {190, 190}, {280, 280},
                           engine::UiSprites::Circle(), {0, 0, 0, 0.28f});
    AddImage(base->node(), "Rim", {0.5f, 0.5f}, {0, 0}, {280, 280}, ControlSprites::Ring(),
             {1, 1, 1, 0.55f}, false);
    Image* knob = AddImage(base->node(), "Knob", {0.5f, 0.5f}, {0, 0}, {120, 120},
                           engine::UiSprites::Circle(), {1, 1, 1, 0.85f}, false);
    joystick_ = base->node()->AddComponentWith<JoystickControl>(
        [&](JoystickControl& j) { j.knob = knob->rectTransform(); });

    // Pedals and handbrake at the bottom right, gas outermost under the right thumb.
    Image* gas =
        AddImage(group, "Gas", {1, 0}, {-95, 150}, {130, 210}, ControlSprites::Pedal(), kGas);
    // The pedals get no visual, so a press shows only as a darker tint; the button finds the
    // pedal's image itself in its Awake.
    gas_ = gas->node()->AddComponent<HoldButton>();
    Image* brake =
        AddImage(group, "Brake", {1, 0}, {-250, 125}, {150, 160}, ControlSprites::Pedal(), kBrake);
    brake_ = brake->node()->AddComponent<HoldButton>();
    handbrake_ = AddHoldPad(group, "Handbrake", {1, 0}, {-95, 345}, {120, 120},
                            ControlSprites::HandbrakeIcon(), 0);
}

void DrivingControls::BuildTopButtons(Node* group) {
    // The two buttons are 96 wide and 110 apart, so 14 units stay free between them.
    cameraButton_ =
        AddIconButton(group, "CameraButton", {-70, -70}, ControlSprites::CameraIcon(), nullptr);
    Image* icon = nullptr;
    lightsButton_ =
        AddIconButton(group, "LightsButton", {-180, -70}, ControlSprites::HeadlightIcon(), &icon);
    lightsIcon_ = icon;
    // Colours the new icon from the stored state, which may have been set before there was an icon
    // to colour.
    SetLightsOn(lightsOn_);
}

void DrivingControls::WireButtons() {
    // A copy of the controls starts with the original's listeners; they are replaced.
    engine::Ref<DrivingControls> self(this);
    if (engine::Button* b = cameraButton_.get()) {
        b->onClick = engine::Event<>{};
        // The listener holds a reference instead of a bare pointer, so a press after the component
        // is gone does nothing.
        b->onClick.Add([self] {
            if (self) self->onCameraView.Raise();
        });
    }
    if (engine::Button* b = lightsButton_.get()) {
        b->onClick = engine::Event<>{};
        b->onClick.Add([self] {
            if (!self) return;
            // The state changes before the event is raised, so a listener that asks lightsOn()
            // sees the same value it was passed.
            self->SetLightsOn(!self->lightsOn());
            self->onLightsChanged.Raise(self->lightsOn());
        });
    }
}

// The parts are added from back to front: bar, scale, needle, then the texts, so the speed stays
// readable when the needle passes behind it.
void DrivingControls::BuildGauges(Node* group) {
    // Low at the bottom centre and scaled down, so the dial stays below the car in the chase
    // view; the dial is laid out at full size and the scale shrinks it as a whole.
    Image* dial = AddImage(group, "Speedometer", {0.5f, 0}, {0, 90}, {230, 230},
                           engine::UiSprites::Circle(), {0.03f, 0.04f, 0.07f, 0.55f}, false);
    Node* d = dial->node();
    // The 230 unit dial ends up about 170 units across.
    d->transform().SetLocalScale(glm::vec3(0.74f));
    Image* bar = AddImage(d, "RevBar", {0.5f, 0.5f}, {0, 0}, {230, 230}, ControlSprites::Band(),
                          {0.3f, 0.8f, 1.0f, 0.9f}, false);
    // The fill begins at the bottom, 180 degrees from straight up, while the needle rests at 120,
    // half of the default sweep of 240. The turn by -60 below closes that gap. It has to change
    // along with DriveGauges::sweep: a sweep of 200 would need -80.
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Radial360;
    bar->fillOrigin = Image::RadialBottom;
    bar->fillClockwise = true;
    // Turned so the fill starts where the scale does, at the lower left.
    bar->transform().SetLocalRotation(engine::math::Euler(0, 0, -60));
    AddImage(d, "Scale", {0.5f, 0.5f}, {0, 0}, {230, 230}, ControlSprites::Dial(), glm::vec4(1),
             false);
    Image* needle = AddImage(d, "Needle", {0.5f, 0.5f}, {0, 0}, {20, 100}, ControlSprites::Needle(),
                             {1.0f, 0.4f, 0.25f, 1}, false);
    // With the pivot at a tenth of its 100 unit height, the needle turns about a point 10 units
    // above its lower end. The position is set after the pivot, to put that point on the dial's
    // centre.
    needle->rectTransform()->SetPivot({0.5f, 0.1f});
    needle->rectTransform()->SetAnchoredPosition({0, 0});
    engine::Text* speed = AddText(d, "Speed", {0, 8}, {200, 80}, "0", 60);
    AddText(d, "Unit", {0, -44}, {120, 30}, "km/h", 22);
    Image* gearBox = AddImage(d, "GearBox", {0.5f, 0.5f}, {0, -92}, {58, 46},
                              engine::UiSprites::RoundedRect(12), {0, 0, 0, 0.5f}, false);
    engine::Text* gear = AddText(gearBox->node(), "Gear", {0, 0}, {58, 46}, "N", 32);
    speedLabel_ = speed->node();
    gaugeView_ = d->AddComponentWith<DriveGauges>([&](DriveGauges& g) {
        g.speedLabel = speed;
        g.gearLabel = gear;
        g.needle = needle->rectTransform();
        g.revBar = bar;
    });
    // Replaces the placeholder texts and sets needle and bar now, without waiting for the first
    // Update.
    gaugeView_->Refresh();
}

void DrivingControls::SetControllerType(ControllerType type) {
    int v = static_cast<int>(type);
    type_ = v >= 0 && v <= 3 ? type : ControllerType::TouchButtons;
    if (followSettings) VehicleSettings::Instance().controller = type_;
    ShowController();
}

// Activates the widget that matches type_ and switches the others off. Tilt matches none of them,
// so all three are hidden. Pedals and handbrake lie outside these nodes and are not affected.
void DrivingControls::ShowController() {
    if (Node* n = steerButtons_.get()) n->SetActive(type_ == ControllerType::TouchButtons);
    if (SteeringWheelControl* w = wheel_.get())
        w->node()->SetActive(type_ == ControllerType::SteeringWheel);
    if (JoystickControl* j = joystick_.get())
        j->node()->SetActive(type_ == ControllerType::Joystick);
}

void DrivingControls::SetControlsVisible(bool visible) {
    if (Node* n = controls_.get()) n->SetActive(visible);
    if (!visible) DriveInput::Instance() = DriveInput{};
}

void DrivingControls::SetTopButtonsVisible(bool visible) {
    if (Node* n = topButtons_.get()) n->SetActive(visible);
}

void DrivingControls::SetGaugesVisible(bool visible) {
    if (Node* n = gauges_.get()) n->SetActive(visible);
}

bool DrivingControls::controlsVisible() const {
    Node* n = controls_.get();
    // This is the group's own switch; it can be true while a parent is inactive and nothing is on
    // screen.
    return n && n->activeSelf();
}

bool DrivingControls::topButtonsVisible() const {
    Node* n = topButtons_.get();
    return n && n->activeSelf();
}

bool DrivingControls::gaugesVisible() const {
    Node* n = gauges_.get();
    return n && n->activeSelf();
}

void DrivingControls::SetLightsOn(bool on) {
    lightsOn_ = on;
    if (Image* icon = lightsIcon_.get()) icon->color = on ? kLightsOn : kIcon;
}

HoldButton* DrivingControls::steerLeftButton() const {
    return left_.get();
}
HoldButton* DrivingControls::steerRightButton() const {
    return right_.get();
}
HoldButton* DrivingControls::gasPedal() const {
    return gas_.get();
}
HoldButton* DrivingControls::brakePedal() const {
    return brake_.get();
}
HoldButton* DrivingControls::handbrakeButton() const {
    return handbrake_.get();
}
SteeringWheelControl* DrivingControls::steeringWheel() const {
    return wheel_.get();
}
JoystickControl* DrivingControls::joystick() const {
    return joystick_.get();
}
DriveGauges* DrivingControls::gauges() const {
    return gaugeView_.get();
}
engine::Button* DrivingControls::cameraButton() const {
    return cameraButton_.get();
}
engine::Button* DrivingControls::lightsButton() const {
    return lightsButton_.get();
}

void DrivingControls::Refresh() {
    if (followSettings && VehicleSettings::Instance().controller != type_)
        SetControllerType(VehicleSettings::Instance().controller);
    DriveInput& in = DriveInput::Instance();
    Node* controls = controls_.get();
    if (!isActiveAndEnabled() || !controls || !controls->activeInHierarchy()) {
        in = DriveInput{};
        return;
    }
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime());
    for (const auto& b : {left_, right_, gas_, brake_, handbrake_})
        if (HoldButton* h = b.get(); h && h->isActiveAndEnabled()) h->Refresh();
    SteeringWheelControl* wheel = wheel_.get();
    JoystickControl* stick = joystick_.get();
    if (wheel && wheel->isActiveAndEnabled()) wheel->Tick(dt);
    if (stick && stick->isActiveAndEnabled()) stick->Tick();

    auto held = [](const engine::Ref<HoldButton>& b) {
        HoldButton* h = b.get();
        return h && h->isActiveAndEnabled() && h->held() ? 1.0f : 0.0f;
    };
    in.active = true;
    in.throttle = held(gas_);
    in.brake = held(brake_);
    in.handbrake = held(handbrake_);
    // The arrows are pressed or not: the car ramps them as it ramps the keys.
    in.digitalSteer = type_ == ControllerType::TouchButtons;
    switch (type_) {
        case ControllerType::TouchButtons:
            in.steer = held(right_) - held(left_);
            break;
        case ControllerType::SteeringWheel:
            in.steer = wheel ? wheel->steer() : 0.0f;
            break;
        case ControllerType::Joystick:
            in.steer = stick ? stick->value().x : 0.0f;
            break;
        case ControllerType::Tilt: {
            auto g = TiltSensor::Read();
            in.steer = g ? TiltSensor::SteerFromGravity(*g) : 0.0f;
            break;
        }
    }
}

void DrivingControls::DeclareRefs(engine::RefList& refs) {
    refs(canvas_, controls_, topButtons_, gauges_, steerButtons_, speedLabel_, left_, right_, gas_,
         brake_, handbrake_, wheel_, joystick_, gaugeView_, cameraButton_, lightsButton_,
         lightsIcon_);
}

void DrivingControls::OnCloned() {
    hookEngine_ = nullptr;
    hook_ = 0;
}

}  // namespace vehicle
