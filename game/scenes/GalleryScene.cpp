#include "game/scenes/GalleryScene.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioMaster.h"
#include "game/audio/AudioUtility.h"
#include "game/profile/Utility.h"
#include "game/ui/BaseUIController.h"
#include "vehicle/look/CarLookBuilder.h"
#include "vehicle/look/CarStyling.h"

namespace game {
namespace {

using engine::Node;
using engine::RectTransform;

// Colours are RGBA from 0 to 1. The panel's alpha of 0.86 lets a little of the 3D scene show
// through the widget and list backgrounds.
const glm::vec4 kPanel{0.10f, 0.13f, 0.20f, 0.86f};
const glm::vec4 kAccent{1.00f, 0.62f, 0.10f, 1.0f};
const glm::vec4 kBlue{0.20f, 0.55f, 0.95f, 1.0f};
const glm::vec4 kWhite{1, 1, 1, 1};

// ---------------------------------------------------------------- 3D

void AddShape(const std::string& name, std::shared_ptr<engine::Mesh> mesh, glm::vec3 position,
              glm::vec3 euler, glm::vec4 color) {
    // Each shape gets a material of its own, named after it, so changing one shape's colour leaves
    // the others alone. The mesh pointer is moved into the renderer and must not be used here
    // afterwards.
    Node* n = Node::Create(name);
    n->transform().SetPosition(position);
    n->transform().SetEulerAngles(euler);
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    auto material = std::make_shared<engine::Material>("Lit", name);
    material->SetColor(color);
    r->SetSharedMaterial(material);
}

void BuildWorld() {
    engine::QualitySettings::SetQualityLevel(2);
    auto& look = engine::RenderSettings::Instance();
    look.fogMode = engine::FogMode::Linear;
    look.fogStartDistance = 25;
    look.fogEndDistance = 90;

    Node* sun = Node::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->shadows = true;
    look.sun = light;

    Node* cam = Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({-1.8f, 5.5f, -11});
    cam->transform().SetEulerAngles({20, 0, 0});
    cam->AddComponent<engine::Camera>()->fieldOfView = 55;

    AddShape("Ground", engine::MeshBuilder::Plane(60, 60), {0, 0, 0}, {0, 0, 0},
             {0.36f, 0.62f, 0.32f, 1});
    AddShape("Ramp", engine::MeshBuilder::Ramp({3, 1.5f, 4}), {-3.5f, 0, 1}, {0, 20, 0}, kAccent);
    AddShape("Crate", engine::MeshBuilder::Box({1.6f, 1.6f, 1.6f}), {0.2f, 0.8f, 2.5f}, {0, 35, 0},
             {0.85f, 0.25f, 0.22f, 1});
    AddShape("Barrel", engine::MeshBuilder::Cylinder(0.6f, 1.4f, 24), {2.6f, 0.7f, 0.5f}, {0, 0, 0},
             kBlue);
    AddShape("Ball", engine::MeshBuilder::Sphere(0.8f, 24, 16), {4.2f, 0.8f, 3.2f}, {0, 0, 0},
             {0.95f, 0.85f, 0.2f, 1});
    Node* spinner = Node::Create("Spinner");
    spinner->transform().SetPosition({-1.2f, 2.2f, 4.5f});
    auto* r = spinner->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box({1, 1, 1});
    auto spinMat = std::make_shared<engine::Material>("Lit", "Spinner");
    spinMat->SetColor({0.6f, 0.3f, 0.9f, 1});
    r->SetSharedMaterial(spinMat);
    engine::DORotate(spinner, {0, 360, 0}, 4.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);

    Node* fire = Node::Create("Fire");
    fire->transform().SetPosition({2.6f, 1.45f, 0.5f});
    fire->transform().SetEulerAngles({-90, 0, 0});
    fire->AddComponentWith<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        p.startLifetime = {0.6f, 1.1f};
        p.startSpeed = {1.2f, 2.4f};
        p.startSize = {0.35f, 0.7f};
        p.shapeRadius = 0.35f;
        p.shapeAngle = 12;
        p.rateOverTime = 60;
        p.blend = engine::BlendMode::Additive;
        p.startColorA = {1.0f, 0.75f, 0.2f, 1};
        p.startColorB = {1.0f, 0.35f, 0.05f, 1};
        p.colorOverLifetime = engine::Gradient{
            {0.0f, {1, 1, 1, 0.9f}}, {0.6f, {1, 0.5f, 0.2f, 0.6f}}, {1.0f, {0.3f, 0.3f, 0.3f, 0}}};
        p.sizeOverLifetime = engine::AnimationCurve::Linear(0, 1, 1, 0.3f);
    });
}

// ---------------------------------------------------------------- UI helpers

RectTransform* Rect(Node* node, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    glm::vec2 pivot = {0.5f, 0.5f}) {
    // With the default centred pivot, the position is where the middle of the rectangle goes, not
    // its corner. BuildList passes a top pivot for its content so that it hangs from its upper
    // edge.
    return engine::RectTransform::Place(node, anchor, position, size, pivot);
}

engine::Image* AddImage(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                        glm::vec2 size, std::shared_ptr<engine::Sprite> sprite, glm::vec4 color) {
    Node* n = Node::Create(name, parent);
    Rect(n, anchor, pos, size);
    auto* img = n->AddComponent<engine::Image>();
    img->sprite = std::move(sprite);
    // A sprite with a border is drawn sliced, which keeps its corners undistorted at any size. The
    // sprite may be null. Callers that want another type, such as Filled, must set it after this
    // call or it is overwritten here.
    if (img->sprite && img->sprite->border.left > 0) img->type = engine::Image::Type::Sliced;
    img->color = color;
    return img;
}

engine::Text* AddText(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size, const std::string& text, float fontSize,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                      glm::vec4 color = kWhite) {
    Node* n = Node::Create(name, parent);
    Rect(n, anchor, pos, size);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    // Text does not take part in hit tests. A button's label is as large as the button, so it
    // would otherwise catch the clicks meant for the image beneath it.
    t->raycastTarget = false;
    return t;
}

engine::Button* AddButton(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, const std::string& label, glm::vec4 color) {
    // The image and the Button sit on the same node, and the image is both the clickable area and
    // the graphic the button tints. The label is a child, so it moves and scales along with them.
    auto* img =
        AddImage(parent, name, anchor, pos, size, engine::UiSprites::RoundedRect(24), color);
    auto* b = img->node()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    AddText(img->node(), "Label", {0.5f, 0.5f}, {0, 0}, size, label, 26);
    return b;
}

// ---------------------------------------------------------------- panels

void BuildWidgets(Node* canvas) {
    auto* panel = AddImage(canvas, "WidgetsPanel", {0, 1}, {250, -340}, {460, 620},
                           engine::UiSprites::RoundedRect(28), kPanel);
    Node* p = panel->node();
    AddText(p, "Title", {0.5f, 1}, {0, -36}, {420, 48}, "<b>Widgets</b>", 34);

    // Chinese and Latin text, rich text, the number abbreviation of the currency labels.
    AddText(p, "TextChinese", {0.5f, 1}, {0, -92}, {420, 44}, "你的车超出范围了！", 30,
            engine::TextAnchor::MiddleCenter, {1, 0.85f, 0.3f, 1});
    auto* goal = AddText(p, "TextGoal", {0.5f, 1}, {0, -140}, {420, 40},
                         "Reach <color=#FFB020>50,000</color>", 28);
    goal->outlineWidth = 2;
    AddImage(p, "IconCoin", {0, 1}, {110, -190}, {44, 44}, engine::UiSprites::Icon("coin"), kWhite);
    AddText(p, "TextCash", {0, 1}, {200, -190}, {120, 44}, Utility::Convert(1500), 30,
            engine::TextAnchor::MiddleLeft);
    AddImage(p, "IconDiamond", {0, 1}, {290, -190}, {44, 44}, engine::UiSprites::Icon("diamond"),
             kWhite);
    AddText(p, "TextDiamond", {0, 1}, {380, -190}, {120, 44}, Utility::Convert(2500000), 30,
            engine::TextAnchor::MiddleLeft);

    // The music slider drives the mixer's music group.
    AddText(p, "LabelMusic", {0, 1}, {80, -250}, {120, 36}, "Music", 24,
            engine::TextAnchor::MiddleLeft);
    auto* track = AddImage(p, "SliderMusic", {0, 1}, {280, -250}, {260, 18},
                           engine::UiSprites::RoundedRect(9), {0.25f, 0.28f, 0.36f, 1});
    auto* fill = AddImage(track->node(), "Fill", {0, 0.5f}, {0, 0}, {0, 18},
                          engine::UiSprites::RoundedRect(9), kBlue);
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    auto* handle = AddImage(track->node(), "Handle", {0, 0.5f}, {0, 0}, {36, 36},
                            engine::UiSprites::Circle(), kWhite);
    auto* slider = track->node()->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    slider->targetGraphic = handle;
    slider->SetValueWithoutNotify(AudioMaster::Instance()->GetVolume(AudioGroup::Music));
    slider->onValueChanged.Add(
        [](float v) { AudioMaster::Instance()->SetVolume(AudioGroup::Music, v); });

    // A toggle.
    auto* box = AddImage(p, "ToggleShadows", {0, 1}, {80, -310}, {40, 40},
                         engine::UiSprites::RoundedRect(8), {0.25f, 0.28f, 0.36f, 1});
    auto* tick = AddImage(box->node(), "Tick", {0.5f, 0.5f}, {0, 0}, {34, 34},
                          engine::UiSprites::Icon("tick"), {0.4f, 1, 0.5f, 1});
    auto* toggle = box->node()->AddComponent<engine::Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = tick;
    toggle->SetIsOnWithoutNotify(true);
    toggle->onValueChanged.Add(
        [](bool on) { engine::QualitySettings::SetQualityLevel(on ? 2 : 0); });
    AddText(p, "LabelShadows", {0, 1}, {230, -310}, {240, 36}, "High quality", 24,
            engine::TextAnchor::MiddleLeft);

    // Filled images: a radial timer and a horizontal bar, animated for ever.
    AddImage(p, "FillRadialBack", {0, 1}, {90, -390}, {80, 80}, engine::UiSprites::Circle(),
             {0.25f, 0.28f, 0.36f, 1});
    AddImage(p, "FillBarBack", {0, 1}, {290, -390}, {260, 28}, engine::UiSprites::RoundedRect(6),
             {0.25f, 0.28f, 0.36f, 1});
    auto* radial = AddImage(p, "FillRadial", {0, 1}, {90, -390}, {80, 80},
                            engine::UiSprites::Circle(), kAccent);
    radial->type = engine::Image::Type::Filled;
    radial->fillMethod = engine::Image::FillMethod::Radial360;
    radial->SetFillAmount(0.7f);
    engine::DOFillAmount(radial, 0.05f, 2.5f).SetLoops(-1, engine::LoopType::Yoyo);
    auto* bar = AddImage(
        p, "FillBar", {0, 1}, {290, -390}, {260, 28},
        engine::UiSprites::LinearGradient({1, 0.3f, 0.2f, 1}, {1, 0.9f, 0.2f, 1}, false), kWhite);
    bar->type = engine::Image::Type::Filled;
    bar->SetFillAmount(0.6f);
    engine::DOFillAmount(bar, 1.0f, 3.0f).SetLoops(-1, engine::LoopType::Yoyo);

    // The icons.
    const auto& names = engine::UiSprites::IconNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        float x = 45 + static_cast<float>(i % 8) * 53;
        // NOLINTNEXTLINE(bugprone-integer-division): the row, eight icons to a row
        float y = -470 - static_cast<float>(i / 8) * 56;
        AddImage(p, "Icon_" + names[i], {0, 1}, {x, y}, {46, 46}, engine::UiSprites::Icon(names[i]),
                 kWhite);
    }
}

void BuildList(Node* canvas) {
    auto* frame = AddImage(canvas, "LevelList", {1, 1}, {-170, -300}, {300, 420},
                           engine::UiSprites::RoundedRect(28), kPanel);
    Node* viewport = Node::Create("Viewport", frame->node());
    // The placed size of zero is replaced at once by Stretch, which ties the viewport to the frame
    // with a 14 unit inset. That leaves 300 - 28 = 272 units, the width given to the content
    // below.
    auto* vrt = Rect(viewport, {0.5f, 0.5f}, {0, 0}, {0, 0});
    vrt->Stretch({14, 14}, {-14, -14});
    viewport->AddComponent<engine::RectMask>();
    Node* content = Node::Create("Content", viewport);
    // The top pivot keeps the content's upper edge at the top of the viewport. Its height is one
    // 74 unit step for each of the 12 entries, 888 in all, more than the 392 visible, so there is
    // something to scroll. Both twelves must change together.
    auto* crt = Rect(content, {0.5f, 1}, {0, 0}, {272, 12 * 74.0f}, {0.5f, 1});
    for (int i = 0; i < 12; ++i) {
        // Entry centres lie at -37, -111 and so on down to -851. At 64 high in a 74 step, entries
        // have 10 units between them and 5 at either end. The first three are shown as open and
        // the rest as locked; this is fixed sample data, not the player's progress.
        auto* entry = AddImage(
            content, "Level" + std::to_string(i + 1), {0.5f, 1},
            {0, -37 - 74.0f * static_cast<float>(i)}, {260, 64}, engine::UiSprites::RoundedRect(16),
            i < 3 ? glm::vec4{0.25f, 0.55f, 0.3f, 1} : glm::vec4{0.3f, 0.32f, 0.4f, 1});
        AddText(entry->node(), "Number", {0, 0.5f}, {60, 0}, {100, 56},
                "Level " + std::to_string(i + 1), 24);
        AddImage(entry->node(), i < 3 ? "Star" : "Lock", {1, 0.5f}, {-40, 0}, {40, 40},
                 engine::UiSprites::Icon(i < 3 ? "star" : "lock"), kWhite);
    }
    auto* scroll = frame->node()->AddComponent<engine::ScrollView>();
    scroll->content = crt;
    scroll->viewport = vrt;
    scroll->horizontal = false;
}

void BuildPopup(Node* canvas) {
    Node* blocker = Node::Create("Blocker", canvas);
    auto* brt = Rect(blocker, {0.5f, 0.5f}, {0, 0}, {0, 0});
    brt->Stretch();
    blocker->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    blocker->SetActive(false);

    auto* popupImage = AddImage(canvas, "PopupPanel", {0.5f, 0.5f}, {0, -40}, {420, 260},
                                engine::UiSprites::RoundedRect(32), {0.16f, 0.2f, 0.32f, 0.96f});
    Node* popup = popupImage->node();
    popup->AddComponent<engine::AlphaGroup>();
    AddImage(popup, "IconGift", {0.5f, 1}, {0, -60}, {80, 80}, engine::UiSprites::Icon("gift"),
             kWhite);
    AddText(popup, "Message", {0.5f, 0.5f}, {0, -10}, {380, 44}, "Daily reward: 2,000 coins", 28);
    auto* panel = popup->AddComponent<BaseUIController>();
    panel->blocker = blocker;
    auto* close = AddButton(popup, "ButtonClose", {0.5f, 0}, {0, 50}, {180, 60}, "Close",
                            {0.9f, 0.3f, 0.25f, 1});
    engine::Ref<BaseUIController> ref(panel);
    close->onClick.Add([ref] {
        if (!ref) return;
        ref->Block(ref->hideBlockDuration * 0.3f);
        engine::DOFade(ref->GetComponent<engine::AlphaGroup>(), 0, 0.3f).OnComplete([ref] {
            if (ref) ref->Hide();
        });
    });

    popup->SetActive(false);

    auto* open =
        AddButton(canvas, "ButtonShow", {0.5f, 0}, {0, 70}, {260, 70}, "Show popup", kAccent);
    open->onClick.Add([ref] {
        if (!ref) return;
        ref->Show();
        ref->Block(0.3f);
        auto* group = ref->GetComponent<engine::AlphaGroup>();
        group->alpha = 0;
        engine::DOFade(group, 1, 0.3f);
        ref->node()->transform().SetLocalScale(glm::vec3(0.8f));
        engine::DOScale(ref->node(), 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
    });
}

// ---------------------------------------------------------------- car styles

struct StyledCar {
    vehicle::CarStyle style;
    glm::vec4 paint;
    const char* decal;
    glm::vec4 decalColour;
    const char* rim;
    const char* tyre;
    float lift;
    glm::vec3 position;
    float yaw;
};

/// Where the camera looks from: the gallery itself, then the first row of cars, a wheel close
/// up, that row from behind and the second row; the "Car styles" button steps through them.
struct View {
    glm::vec3 position, angles;
    bool cars;
};
const View kViews[] = {{{-1.8f, 5.5f, -11}, {20, 0, 0}, false},
                       {{0, 3.2f, -32.5f}, {11, 0, 0}, true},
                       {{-4.2f, 0.75f, -24.6f}, {8, 28, 0}, true},
                       {{0, 3.2f, -10.5f}, {12, 180, 0}, true},
                       {{0, 3.0f, -55.5f}, {11, 0, 0}, true}};

/// Two rows of cars behind the camera, each wearing other decals, rims, tyres and colours.
void BuildCarStyles(Node* canvas) {
    using vehicle::CarStyle;
    const glm::vec4 white(0.95f, 0.95f, 0.95f, 1);
    const StyledCar cars[] = {
        // The first row, behind the gallery's camera.
        {CarStyle::Sedan,
         {0.8f, 0.08f, 0.07f, 1},
         "Decal_01",
         white,
         "Rim_020",
         "Tire_020",
         0,
         {-8.4f, 0, -21.5f},
         125},
        {CarStyle::Muscle,
         {0.08f, 0.1f, 0.16f, 1},
         "Decal_03",
         {1.0f, 0.45f, 0.05f, 1},
         "Rim_060",
         "Tire_050",
         0,
         {-4.2f, 0, -20.4f},
         235},
        {CarStyle::Sport,
         {0.95f, 0.72f, 0.05f, 1},
         "Decal_04",
         white,
         "Rim_050",
         "Tire_040",
         0,
         {0, 0, -20},
         120},
        {CarStyle::Hatch,
         {0.45f, 0.15f, 0.7f, 1},
         "Decal_06",
         {1.0f, 0.85f, 0.1f, 1},
         "Rim_030",
         "Tire_010",
         0.03f,
         {4.2f, 0, -20.4f},
         240},
        {CarStyle::Rally,
         {0.1f, 0.45f, 0.85f, 1},
         "Decal_05",
         white,
         "Rim_070",
         "Tire_030",
         0.08f,
         {8.4f, 0, -21.5f},
         125},
        // The second row, on a ground of its own further back.
        {CarStyle::Coupe,
         {0.92f, 0.92f, 0.9f, 1},
         "Decal_02",
         {0.75f, 0.05f, 0.08f, 1},
         "Rim_040",
         "Tire_020",
         0,
         {-6.3f, 0, -44.5f},
         235},
        {CarStyle::Buggy,
         {1.0f, 0.5f, 0.05f, 1},
         "Decal_07",
         {0.05f, 0.05f, 0.05f, 1},
         "Rim_070",
         "Tire_030",
         0.1f,
         {-2.1f, 0, -43.5f},
         120},
        {CarStyle::Suv,
         {0.6f, 0.62f, 0.66f, 1},
         "Decal_08",
         {0.1f, 0.3f, 0.85f, 1},
         "Rim_010",
         "Tire_040",
         0.05f,
         {2.1f, 0, -43.5f},
         240},
        {CarStyle::Van,
         {0.1f, 0.12f, 0.35f, 1},
         "Decal_09",
         {1.0f, 0.85f, 0.2f, 1},
         "Rim_020",
         "Tire_010",
         0,
         {6.3f, 0, -44.5f},
         125},
    };
    AddShape("StylesGround", engine::MeshBuilder::Plane(60, 40), {0, 0, -50}, {0, 0, 0},
             {0.36f, 0.62f, 0.32f, 1});
    for (std::size_t i = 0; i < std::size(cars); ++i) {
        const StyledCar& c = cars[i];
        Node* root = Node::Create(std::string("StyledCar") + std::to_string(i + 1));
        root->transform().SetPosition(c.position);
        root->transform().SetEulerAngles({0, c.yaw, 0});
        vehicle::CarLookSettings look;
        look.style = c.style;
        look.paint = c.paint;
        look.spoiler = c.style == CarStyle::Sport || c.style == CarStyle::Hatch;
        vehicle::BuildCarLook(*root, look);
        vehicle::CarStyling::SetPaint(*root, c.paint, vehicle::CarStyling::DecalIndex(c.decal),
                                      c.decalColour);
        vehicle::CarStyling::SetWheels(*root, vehicle::CarStyling::RimIndex(c.rim),
                                       vehicle::CarStyling::TyreIndex(c.tyre));
        vehicle::CarStyling::SetLift(*root, c.lift);
    }

    auto* next =
        AddButton(canvas, "ButtonCars", {1, 0}, {-150, 70}, {240, 70}, "Car styles", kBlue);
    auto view = std::make_shared<std::size_t>(0);
    next->onClick.Add([canvas, view] {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return;
        *view = (*view + 1) % std::size(kViews);
        const View& v = kViews[*view];
        camera->transform().SetPosition(v.position);
        camera->transform().SetEulerAngles(v.angles);
        for (const char* name : {"WidgetsPanel", "LevelList", "ButtonShow"})
            if (Node* n = canvas->Find(name)) n->SetActive(!v.cars);
    });
}

void BuildMusic() {
    Node* music = Node::Create("Music");
    auto* source = music->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioSynth::Get(engine::SynthClip::MusicHome));
    source->SetLoop(true);
    AudioUtility::SetAudioGroup(source, AudioGroup::Music);
    AudioMaster::Instance()->SetEnabled(AudioGroup::Music, true);
}

}  // namespace

void BuildGallery(engine::Scene&) {
    BuildWorld();
    Node* canvasNode = Node::Create("GalleryCanvas");
    canvasNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 0.5f;
    });
    AddText(canvasNode, "Heading", {0.5f, 1}, {0, -34}, {700, 50}, "<b>Korvane</b> UI gallery", 36,
            engine::TextAnchor::MiddleCenter, {1, 1, 1, 1});
    BuildWidgets(canvasNode);
    BuildList(canvasNode);
    BuildPopup(canvasNode);
    BuildCarStyles(canvasNode);
    BuildMusic();
}

}  // namespace game
