#include "game/garage/GarageBuilder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/garage/ActorUIFrame.h"
#include "game/garage/CaptureCarFrame.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/GarageController.h"
#include "game/garage/GarageUIController.h"
#include "game/garage/PictureFiles.h"
#include "game/garage/customization/CustomizeBuilder.h"
#include "game/profile/CarCatalogue.h"
#include "game/ui/UiKit.h"
#include "vehicle/core/CarBuilder.h"

namespace game {
namespace {

using engine::Node;
using engine::UiSprites;
using namespace kit;

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------- the stage

/// Height of the platform's top, where the cars stand (metres).
constexpr float kPlatformTop = 0.26f;
constexpr float kPlatformRadius = 3.0f;

std::shared_ptr<engine::Material> Lit(glm::vec4 colour, const char* name) {
    auto m = std::make_shared<engine::Material>("Lit", name);
    m->SetColor(colour);
    return m;
}

// An unlit colour looks equally bright from every side and in shadow, which makes the strips and
// rings read as light sources without adding a light to the scene.
std::shared_ptr<engine::Material> Glow(glm::vec4 colour, const char* name) {
    auto m = std::make_shared<engine::Material>("Unlit", name);
    m->SetColor(colour);
    return m;
}

engine::MeshRenderer* Piece(Node* parent, const std::string& name,
                            std::shared_ptr<engine::Mesh> mesh,
                            std::shared_ptr<engine::Material> material, glm::vec3 position,
                            bool shadows = true) {
    Node* n = Node::Create(name, parent);
    n->transform().SetLocalPosition(position);
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    r->castShadows = shadows;
    return r;
}

/// The side of a cylinder between two heights over an arc of angles (radians, clockwise from
/// +Z seen from above), facing out or in.
std::shared_ptr<engine::Mesh> Band(float radius, float y0, float y1, float from, float to,
                                   int segments, bool inward) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    // There is one more column than segments. A closed band so gets its seam twice, at the same
    // place but with u = 0 and u = 1, and a texture doesn't run backwards across the last segment:
    // 96 segments give 97 columns and 194 vertices.
    for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / segments;
        float a = from + (to - from) * u;
        glm::vec3 d(std::sin(a), 0, std::cos(a));
        glm::vec3 n = inward ? -d : d;
        positions.push_back(d * radius + glm::vec3(0, y0, 0));
        positions.push_back(d * radius + glm::vec3(0, y1, 0));
        normals.insert(normals.end(), {n, n});
        uvs.insert(uvs.end(), {{u, 0}, {u, 1}});
    }
    for (int i = 0; i < segments; ++i) {
        // Column i owns vertex 2i at the bottom and 2i + 1 at the top, so segment 3 joins 6, 7, 8
        // and 9. The two branches list the corners in opposite order, which turns the front face
        // to the side the normal points to; the order and the normal have to change together.
        std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        if (inward)
            indices.insert(indices.end(), {b0, t0, t1, b0, t1, b1});
        else
            indices.insert(indices.end(), {b0, t1, t0, b0, b1, t1});
    }
    return engine::MeshBuilder::FromData(std::move(positions), std::move(indices),
                                         std::move(normals), std::move(uvs));
}

/// A flat ring facing up.
std::shared_ptr<engine::Mesh> Annulus(float inner, float outer, int segments) {
    std::vector<glm::vec3> positions, normals;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < segments; ++i) {
        float a = static_cast<float>(i) / segments * 2 * kPi;
        glm::vec3 d(std::sin(a), 0, std::cos(a));
        positions.push_back(d * inner);
        positions.push_back(d * outer);
        normals.insert(normals.end(), {glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)});
    }
    for (int i = 0; i < segments; ++i) {
        std::uint32_t in0 = 2 * i, out0 = in0 + 1;
        // The modulo closes the ring: with 72 segments, the last one joins vertices 142 and 143
        // back to 0 and 1. Sharing the seam works here because no texture coordinates are stored.
        // The corner order below makes the face look up, like the normals.
        std::uint32_t in1 = 2 * ((i + 1) % segments), out1 = in1 + 1;
        indices.insert(indices.end(), {in0, out0, out1, in0, out1, in1});
    }
    return engine::MeshBuilder::FromData(std::move(positions), std::move(indices),
                                         std::move(normals));
}

/// The showroom: a plaza with light rings, the round platform with its rim strips, and a
/// ring of light pillars with low curved screens between them, open enough that the park and
/// the road stay in view from the home camera.
Node* BuildStage(Node* world) {
    Node* stage = Node::Create("GarageStage", world);
    auto floor = Lit({0.17f, 0.19f, 0.25f, 1}, "GarageFloor");
    auto base = Lit({0.10f, 0.11f, 0.15f, 1}, "GaragePlatformBase");
    auto deck = Lit({0.52f, 0.55f, 0.62f, 1}, "GaragePlatformDeck");
    auto inlay = Lit({0.36f, 0.39f, 0.47f, 1}, "GaragePlatformInlay");
    auto pillar = Lit({0.13f, 0.15f, 0.21f, 1}, "GaragePillar");
    auto screen = Lit({0.20f, 0.23f, 0.33f, 1}, "GarageScreen");
    auto cyan = Glow({0.30f, 0.92f, 1.0f, 1}, "GarageLightCyan");
    auto warm = Glow({1.0f, 0.66f, 0.22f, 1}, "GarageLightWarm");
    auto soft = Glow({0.55f, 0.70f, 0.95f, 1}, "GarageLightSoft");

    Piece(stage, "Plaza", engine::MeshBuilder::Cylinder(10.5f, 0.06f, 64), floor, {0, 0.0f, 0});
    Piece(stage, "PlazaRingInner", Annulus(4.0f, 4.08f, 96), soft, {0, 0.035f, 0}, false);
    Piece(stage, "PlazaRingOuter", Annulus(6.3f, 6.36f, 96), soft, {0, 0.035f, 0}, false);

    Node* platform = Node::Create("Platform", stage);
    Piece(platform, "Base", engine::MeshBuilder::Cylinder(kPlatformRadius + 0.25f, 0.12f, 72), base,
          {0, 0.06f, 0});
    Piece(platform, "Deck", engine::MeshBuilder::Cylinder(kPlatformRadius, 0.14f, 72), deck,
          {0, 0.12f + 0.07f, 0});
    Piece(platform, "Inlay", Annulus(kPlatformRadius - 0.55f, kPlatformRadius - 0.2f, 72), inlay,
          {0, kPlatformTop + 0.002f, 0}, false);
    // Rim strips: a cyan line round the deck and a warm one round the base.
    Piece(platform, "RimLight", Band(kPlatformRadius + 0.005f, 0.17f, 0.21f, 0, 2 * kPi, 96, false),
          cyan, {0, 0, 0}, false);
    Piece(platform, "BaseLight",
          Band(kPlatformRadius + 0.255f, 0.05f, 0.075f, 0, 2 * kPi, 96, false), warm, {0, 0, 0},
          false);

    // Eight pillars round the plaza, a light strip on each inner face; a low curved screen
    // between every other pair.
    constexpr int kPillars = 8;
    constexpr float kRingRadius = 8.6f;
    auto pillarMesh = engine::MeshBuilder::Box({0.55f, 3.6f, 0.55f});
    auto stripMesh = engine::MeshBuilder::Box({0.12f, 3.0f, 0.04f});
    auto capMesh = engine::MeshBuilder::Box({0.7f, 0.12f, 0.7f});
    for (int i = 0; i < kPillars; ++i) {
        float a = (i + 0.5f) / kPillars * 2 * kPi;
        glm::vec3 d(std::sin(a), 0, std::cos(a));
        Node* p = Node::Create("Pillar" + std::to_string(i + 1), stage);
        p->transform().SetLocalPosition(d * kRingRadius);
        p->transform().SetLocalRotation(engine::math::LookRotation(-d));
        Piece(p, "Column", pillarMesh, pillar, {0, 1.8f, 0});
        Piece(p, "Strip", stripMesh, i % 2 ? cyan : soft, {0, 1.9f, 0.29f}, false);
        Piece(p, "Cap", capMesh, i % 2 ? warm : cyan, {0, 3.66f, 0}, false);
        if (i % 2 == 0) {
            float from = (i + 0.5f) / kPillars * 2 * kPi + 0.05f;
            float to = (i + 1.5f) / kPillars * 2 * kPi - 0.05f;
            Piece(stage, "Screen" + std::to_string(i / 2 + 1),
                  Band(kRingRadius, 0.05f, 1.25f, from, to, 24, true), screen, {0, 0, 0});
            Piece(stage, "ScreenBack" + std::to_string(i / 2 + 1),
                  Band(kRingRadius + 0.02f, 0.05f, 1.25f, from, to, 24, false), pillar, {0, 0, 0});
            Piece(stage, "ScreenLight" + std::to_string(i / 2 + 1),
                  Band(kRingRadius - 0.01f, 1.18f, 1.25f, from, to, 24, true), cyan, {0, 0, 0},
                  false);
        }
    }
    return stage;
}

/// The capture camera frames the car on the platform from its front three-quarter and draws
/// only the car, on a transparent background.
void AddCarCapture(Node* world, GarageController* garage) {
    Node* tool = Node::Create("CaptureCarFrame", world);
    Node* camNode = Node::Create("CaptureCamera", tool);
    // Aimed a little ahead of the middle: the nearer nose looks bigger than the tail.
    const glm::vec3 target(0, kPlatformTop + 0.72f, 0.35f);
    // The eye is defined relative to the target, so moving the target shifts the whole shot
    // without turning it or changing the distance to the car.
    const glm::vec3 eye = target + glm::vec3(5.9f, 2.3f, 6.6f);
    camNode->transform().SetPositionAndRotation(eye, engine::math::LookRotation(target - eye));
    auto* cam = camNode->AddComponentWith<engine::Camera>([](engine::Camera& c) {
        c.fieldOfView = 30;
        c.clearFlags = engine::CameraClear::SolidColor;
        c.backgroundColor = {0, 0, 0, 0};
        c.cullingMask = 1u << vehicle::CarBuilder::VehicleLayer();
        c.depth = -10;
    });
    tool->AddComponentWith<CaptureCarFrame>([&](CaptureCarFrame& f) {
        f.camera = cam;
        f.garageController = garage;
        // Drawn at twice the size and halved on the copy, which smooths the edges.
        f.renderTexture = std::make_shared<engine::RenderTexture>(640, 400, true, "CaptureCar");
        // Both textures have the ratio 1.6, so the copy doesn't stretch the car. The 256 x 160
        // picture field of a list entry has it too; keep the three in step.
        f.finalTexture = std::make_shared<engine::RenderTexture>(320, 200, false, "CaptureCarOut");
        cam->targetTexture = f.renderTexture;
    });
}

// ---------------------------------------------------------------- the panel

struct Stat {
    engine::Text* value = nullptr;
    engine::Image* fill = nullptr;
};

Stat StatRow(Node* parent, const std::string& name, const std::string& caption, float y,
             glm::vec4 colour) {
    Node* row = Group(parent, name, {0.5f, 1}, {0, y}, {330, 40});
    Label(row, "Caption", {0, 0.5f}, {58, 0}, {110, 36}, caption, 21, {0.78f, 0.84f, 0.96f, 1},
          engine::TextAnchor::MiddleLeft);
    Img(row, "Track", {0, 0.5f}, {204, 0}, {170, 14}, UiSprites::RoundedRect(7), kTrack);
    auto* fill =
        Img(row, "Fill", {0, 0.5f}, {204, 0}, {170, 14}, UiSprites::RoundedRect(7), colour);
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    Stat s;
    s.fill = fill;
    s.value = Label(row, "Value", {1, 0.5f}, {-20, 0}, {50, 36}, "0", 22, kWhite,
                    engine::TextAnchor::MiddleRight);
    return s;
}

Node* BuildInfoPanel(Node* panel, GarageController& g) {
    auto* box = Panel(panel, "CarInfo", {0, 1}, {200, -250}, {340, 250});
    Node* info = box->node();
    g.textCarName = Label(info, "TextCarName", {0.5f, 1}, {0, -38}, {310, 50}, "", 34, kGold);
    Img(info, "Divider", {0.5f, 1}, {0, -68}, {290, 3}, nullptr, kPanelEdge);
    // The rows are 40 high and 42 apart, measured down from the top of the box; a fifth row would
    // need a box higher than 250.
    Stat speed = StatRow(info, "Speed", "SPEED", -100, kOrange);
    Stat power = StatRow(info, "Power", "POWER", -142, kRed);
    Stat brake = StatRow(info, "Brake", "BRAKE", -184, kGreen);
    Stat drift = StatRow(info, "Drift", "DRIFT", -226, kBlue);
    g.textSpeed = speed.value;
    g.fillSpeed = speed.fill;
    g.textPower = power.value;
    g.fillPower = power.fill;
    g.textBrake = brake.value;
    g.fillBrake = brake.fill;
    g.textDrift = drift.value;
    g.fillDrift = drift.fill;
    return info;
}

/// A car entry: the frame, the selection highlight behind it, the picture and the lock.
Node* BuildEntryTemplate(Node* parent, const std::shared_ptr<engine::Material>& grey) {
    constexpr glm::vec2 kSize{272, 176};
    Node* entry = Node::Create("CarEntry", parent);
    // The first slot; the garage puts entry k one pitch further right each.
    auto* rect = Rect(entry, {0, 0.5f}, {kSize.x * 0.5f, 0}, kSize);
    auto* frame = entry->AddComponentWith<CarUIFrame>([&](CarUIFrame& f) {
        f.uiRect = rect;
        f.grayScaleMaterial = grey;
    });
    frame->alphaGroup = AlphaOf(entry);
    auto* bg = Img(entry, "ImageBG", {0.5f, 0.5f}, {0, 0}, kSize + glm::vec2(16),
                   UiSprites::RoundedRect(30), kGold);
    auto* face = Img(entry, "Frame", {0.5f, 0.5f}, {0, 0}, kSize, UiSprites::RoundedRect(26),
                     {0.20f, 0.25f, 0.40f, 1}, true);
    Img(face->node(), "Glow", {0.5f, 0.5f}, {0, -10}, {230, 120}, UiSprites::SoftCircle(),
        {0.55f, 0.75f, 1.0f, 0.35f});
    auto* picture = Img(entry, "ImgCar", {0.5f, 0.5f}, {0, 4}, {256, 160}, nullptr, kWhite);
    picture->preserveAspect = true;
    Node* lock = Group(entry, "Lock", {0.5f, 0.5f}, {0, 0}, kSize);
    Img(lock, "Dim", {0.5f, 0.5f}, {0, 0}, kSize, UiSprites::RoundedRect(26),
        {0.02f, 0.03f, 0.08f, 0.35f});
    Img(lock, "Icon", {1, 1}, {-30, -30}, {44, 44}, UiSprites::Icon("lock"), kWhite);
    auto* button = entry->AddComponent<engine::Button>();
    button->targetGraphic = face;
    AddClickSound(button);
    frame->img = face;
    frame->imageBG = bg;
    frame->imgCarFrame = picture;
    frame->lockObject = lock;
    frame->button = button;
    bg->node()->SetActive(false);
    lock->SetActive(false);
    return entry;
}

// The dim card that ends the list. It has no Button and no CarUIFrame, so it can't be selected and
// doesn't count as a car. Its size and its x of 136, half the width, repeat those of the car
// entry, so that PlaceEntry can treat both alike.
Node* BuildBackupTemplate(Node* parent) {
    Node* entry = Node::Create("CarEntryMore", parent);
    Rect(entry, {0, 0.5f}, {136, 0}, {272, 176});
    auto* face = Img(entry, "Frame", {0.5f, 0.5f}, {0, 0}, {272, 176}, UiSprites::RoundedRect(26),
                     {0.14f, 0.17f, 0.27f, 0.7f});
    Label(face->node(), "Text", {0.5f, 0.5f}, {0, 0}, {240, 60}, "MORE SOON", 26,
          {0.7f, 0.76f, 0.9f, 1});
    return entry;
}

/// The list across the bottom: a masked strip, its content scaled so five entries fit the
/// reference width.
Node* BuildCarList(Node* panel, GarageController& g, Node* templates,
                   const std::shared_ptr<engine::Material>& grey) {
    // At this scale an entry is 176 x 0.8 = 141 high, and the current one, enlarged 1.15 times by
    // ShowSelectedCar, about 162. Both faces fit the strip of 172, beyond which the mask cuts.
    constexpr float kScale = 0.8f;
    Node* scroll = Node::Create("ScrollCar", panel);
    auto* rect = Rect(scroll, {0.5f, 0}, {0, 0}, {0, 0});
    // The anchors span the panel's bottom edge, so a size delta of 0 in x means the full width
    // whatever the screen's shape, while 172 is the plain height, counted up from the bottom
    // pivot.
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({0, 172});
    rect->SetAnchoredPosition({0, 8});
    Img(scroll, "Back", {0.5f, 0.5f}, {0, 0}, {0, 0}, nullptr, {0.03f, 0.05f, 0.11f, 0.55f})
        ->rectTransform()
        ->Stretch();
    scroll->AddComponent<engine::RectMask>();
    Node* viewport = Node::Create("Viewport", scroll);
    Rect(viewport, {0, 0.5f}, {36, 0}, {0, 0});
    viewport->transform().SetLocalScale({kScale, kScale, 1});
    Node* content = Node::Create("Content", viewport);
    // With anchor and pivot on the left, x = 0 shows the first entry and a negative x scrolls to
    // later ones, as ShowSelectedCar counts on. The width can stay 0, because entries are placed
    // from the left edge.
    auto* contentRect = Rect(content, {0, 0.5f}, {0, 0}, {0, 176});
    contentRect->SetPivot({0, 0.5f});
    g.tfCarUI = content;
    g.goScrollCar = scroll;
    // Both originals go under the switched-off templates node, not into the content, so that only
    // their clones appear in the list.
    g.templateCarUI = BuildEntryTemplate(templates, grey);
    g.templateCarBackup = BuildBackupTemplate(templates);
    return scroll;
}

/// A driver entry: a round face in the driver's suit with the helmet and visor on it (the
/// garage tints them), the ring of the worn driver behind, and the lock with the price.
Node* BuildActorTemplate(Node* parent) {
    constexpr glm::vec2 kSize{72, 72};
    Node* entry = Node::Create("DriverEntry", parent);
    Rect(entry, {0, 0.5f}, {kSize.x * 0.5f, 0}, kSize);
    auto* frame = entry->AddComponent<ActorUIFrame>();
    auto* ring =
        Img(entry, "Ring", {0.5f, 0.5f}, {0, 0}, kSize + glm::vec2(10), UiSprites::Circle(), kGold);
    auto* suit = Img(entry, "Suit", {0.5f, 0.5f}, {0, 0}, kSize, UiSprites::Circle(), kWhite, true);
    Img(entry, "Helmet", {0.5f, 0.5f}, {0, 6}, {44, 44}, UiSprites::Circle(), kWhite);
    Img(entry, "Face", {0.5f, 0.5f}, {0, 8}, {30, 12}, UiSprites::RoundedRect(6), kWhite);
    Node* lock = Group(entry, "Lock", {0.5f, 0.5f}, {0, 0}, kSize);
    Img(lock, "Dim", {0.5f, 0.5f}, {0, 0}, kSize, UiSprites::Circle(),
        {0.02f, 0.03f, 0.08f, 0.35f});
    Img(lock, "Icon", {0.5f, 0.5f}, {0, 8}, {28, 28}, UiSprites::Icon("lock"), kWhite);
    frame->textPrice = Label(lock, "Price", {0.5f, 0.5f}, {0, -20}, {90, 24}, "", 17, kGold);
    auto* button = entry->AddComponent<engine::Button>();
    button->targetGraphic = suit;
    AddClickSound(button);
    frame->imageRing = ring;
    frame->lockObject = lock;
    frame->button = button;
    ring->node()->SetActive(false);
    lock->SetActive(false);
    return entry;
}

/// The driver strip: a row of round entries in front of the platform, just above the car list,
/// below the car and clear of the purse at the left and the buttons at the right down to 4:3.
void BuildActorList(Node* panel, GarageController& g, Node* templates) {
    Node* strip = Group(panel, "ScrollDriver", {0.5f, 0}, {-40, 228}, {420, 92});
    Label(strip, "Caption", {0, 1}, {44, 8}, {88, 22}, "DRIVER", 18, {0.78f, 0.84f, 0.96f, 1});
    Node* content = Node::Create("Content", strip);
    auto* rect = Rect(content, {0, 0.5f}, {0, 0}, {0, 80});
    rect->SetPivot({0, 0.5f});
    g.tfActorUI = content;
    g.templateActorUI = BuildActorTemplate(templates);
}

/// An unlock button: its price label is child 0, then the currency icon.
Node* UnlockButton(Node* parent, const std::string& name, glm::vec2 pos, glm::vec4 colour,
                   const char* icon, bool adBadge) {
    engine::Button* b = MakeButton(parent, name, {1, 0}, pos, {250, 78}, colour, "0", icon, 32);
    Node* n = b->node();
    // GarageController::SetLabel writes to child 0, so the label has to come before the icon;
    // otherwise the button would keep its initial "0" instead of the price.
    if (Node* label = n->Find("Label")) label->SetAsFirstSibling();
    if (adBadge) AdBadge(n);
    return n;
}

}  // namespace

GarageParts BuildGarage(engine::Node* canvas, engine::Node* world) {
    GarageParts parts;
    if (world) BuildStage(world);

    // The controller sits in the world, always active, so it wakes with the scene even while
    // the panel is closed.
    Node* controllerNode = Node::Create("GarageController", world);
    Node* tfCar = Node::Create("Cars", controllerNode);
    tfCar->transform().SetLocalPosition({0, kPlatformTop, 0});
    auto* g = controllerNode->AddComponentWith<GarageController>(
        [&](GarageController& c) { c.tfCar = tfCar; });
    parts.controller = g;
    for (std::size_t i = 0; i < CarCatalogue::Cars().size(); ++i)
        g->arSpriteCarUI.push_back(PictureFiles::LoadPicture(
            PictureFiles::CarPicture(static_cast<int>(i), CarCatalogue::Cars()[i].name)));

    if (canvas) {
        auto grey = std::make_shared<engine::Material>("UI/Greyscale");
        Node* panel = FullScreen(canvas, "PopupGarage");
        parts.panel = panel;
        Node* templates = Group(panel, "Templates");
        templates->SetActive(false);

        parts.buttonBack =
            MakeButton(panel, "ButtonBack", {0, 1}, {70, -60}, {96, 80}, kDark, "", "home");
        Label(panel, "Title", {0.5f, 1}, {0, -52}, {500, 60}, "<b>GARAGE</b>", 44);

        g->goCarInfo = BuildInfoPanel(panel, *g);
        BuildCarList(panel, *g, templates, grey);
        BuildActorList(panel, *g, templates);

        // Right column, above the list: the way on for an owned car, or the unlock buttons.
        auto* ready = MakeButton(panel, "ButtonReady", {1, 0}, {-160, 240}, {270, 88}, kGreen,
                                 "READY", "tick", 36);
        auto* play = MakeButton(panel, "ButtonPlay", {1, 0}, {-160, 240}, {270, 88}, kGreen, "PLAY",
                                "play", 36);
        g->buttonReady = ready->node();
        g->buttonPlay = play->node();
        g->buttonUnlockCarCash =
            UnlockButton(panel, "ButtonUnlockCash", {-160, 240}, kOrange, "coin", false);
        g->buttonUnlockCarDiamond =
            UnlockButton(panel, "ButtonUnlockDiamond", {-160, 332}, kBlue, "diamond", false);
        g->buttonUnlockCarAds =
            UnlockButton(panel, "ButtonUnlockAds", {-160, 424}, kPurple, "play", true);
        for (Node* b : {g->buttonUnlockCarCash.get(), g->buttonUnlockCarDiamond.get(),
                        g->buttonUnlockCarAds.get()})
            b->SetActive(false);
        OnClick(g->buttonUnlockCarCash->GetComponent<engine::Button>(), g,
                &GarageController::OnClickUnlockCarCash);
        OnClick(g->buttonUnlockCarDiamond->GetComponent<engine::Button>(), g,
                &GarageController::OnClickUnlockCarDiamond);
        OnClick(g->buttonUnlockCarAds->GetComponent<engine::Button>(), g,
                &GarageController::OnClickUnlockCarAds);

        auto* customize = MakeButton(panel, "ButtonCustomize", {1, 1}, {-110, -60}, {180, 72},
                                     kDark, "STYLE", "wrench", 26);
        OnClick(customize, g, &GarageController::OnClickCustomize);
        g->buttonCustomize = customize->node();

        // The customization shop: the menu and its editors in a column at the right, the car
        // in view beside it.
        Node* custom = FullScreen(panel, "CustomizeCar");
        BuildCustomize(custom, world ? world : controllerNode, *g);
        g->goCustomizeCar = custom;
        custom->SetActive(false);

        // Beside the controller, so it wakes with the scene while the panel is still closed.
        controllerNode->AddComponentWith<GarageUIController>([&](GarageUIController& u) {
            u.textCarName = g->textCarName;
            u.textSpeed = g->textSpeed;
            u.textPower = g->textPower;
            u.textBrake = g->textBrake;
            u.textDrift = g->textDrift;
            u.fillSpeed = g->fillSpeed;
            u.fillPower = g->fillPower;
            u.fillBrake = g->fillBrake;
            u.fillDrift = g->fillDrift;
        });
        panel->SetActive(false);
    }

    if (!CaptureCarFrame::captureDir.empty() && world) AddCarCapture(world, g);
    return parts;
}

}  // namespace game
