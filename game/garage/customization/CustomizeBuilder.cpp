#include "game/garage/customization/CustomizeBuilder.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/garage/GarageController.h"
#include "game/garage/customization/ColorPicker.h"
#include "game/garage/customization/CustomizeColorUIController.h"
#include "game/garage/customization/CustomizeRimUIController.h"
#include "game/garage/customization/CustomizeSession.h"
#include "game/garage/customization/CustomizeUIController.h"
#include "game/garage/customization/HChannelSlider.h"
#include "game/garage/customization/ItemCustomize.h"
#include "game/garage/customization/SVChannelPicker.h"
#include "game/garage/customization/SelectOptionPanel.h"
#include "game/profile/Constants.h"
#include "game/ui/SimpleSlider.h"
#include "game/ui/SimpleSliderPointer.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationAnchoredPos.h"
#include "game/ui/UiKit.h"
#include "game/visuals/Oscilation.h"
#include "vehicle/look/CarStyling.h"

namespace game {
namespace {

using engine::Node;
using engine::TextAnchor;
using engine::UiSprites;
using namespace kit;

// Every panel of the shop stands in one column at the right, the car in view beside it.
// It stays clear of the banner advert along the foot of the screen.
constexpr glm::vec2 kColumnPos{-224, -5};
constexpr glm::vec2 kColumnSize{400, 520};
constexpr float kTransition = 0.3f;
const glm::vec4 kSoft{0.72f, 0.80f, 0.96f, 1};
const glm::vec4 kField{0.05f, 0.07f, 0.14f, 1};

// The fade and slide-in each panel plays when it shows, and the fade when it goes.
void Animate(CustomizePanel& panel, Node* node, Node* body) {
    auto* fade = node->AddComponent<UIAnimationAlphaGroup>();
    fade->alphaGroup = AlphaOf(node);
    fade->duration = 0.2f;
    auto* slide = body->AddComponent<UIAnimationAnchoredPos>();
    slide->uiRect = RectOf(body);
    slide->offset = {60, 0};
    slide->duration = 0.3f;
    slide->curve = engine::AnimationCurve({{0, 0}, {0.7f, 1.03f}, {1, 1}});
    panel.showAnimations = {engine::Ref<UIAnimationBase>(fade),
                            engine::Ref<UIAnimationBase>(slide)};
    auto* out = node->AddComponent<UIAnimationAlphaGroup>();
    out->alphaGroup = AlphaOf(node);
    out->startValue = 1;
    out->endValue = 0;
    out->duration = 0.2f;
    panel.fadeOutAnimation = out;
    panel.showBlockDuration = kTransition;
    panel.hideBlockDuration = kTransition;
}

// A panel of the column: its node over the whole screen (so the fade covers its back button)
// and the body at the right.
struct Column {
    Node* node;
    Node* body;
};

Column MakeColumn(Node* parent, const std::string& name, const std::string& title) {
    Node* node = FullScreen(parent, name);
    auto* panel = Panel(node, "Panel", {1, 0.5f}, kColumnPos, kColumnSize);
    Node* body = panel->node();
    Label(body, "Title", {0.5f, 1}, {0, -34}, {360, 44}, "<b>" + title + "</b>", 30, kGold);
    Img(body, "Divider", {0.5f, 1}, {0, -60}, {350, 3}, nullptr, kPanelEdge);
    return {node, body};
}

engine::Button* BackButton(Node* parent) {
    return MakeButton(parent, "ButtonBack", {1, 1}, {-110, -60}, {180, 72}, kDark, "BACK", nullptr,
                      26);
}

// The price row and the apply button at the foot of an editor.
void ApplyRow(CustomizePanel& panel, Node* body, engine::Button*& apply) {
    Node* price = Group(body, "Price", {0.5f, 0}, {-110, 46}, {150, 50});
    Img(price, "Coin", {0, 0.5f}, {22, 0}, {38, 38}, UiSprites::Icon("coin"), kWhite);
    panel.costText = Label(price, "TextCost", {0, 0.5f}, {95, 0}, {100, 44}, "100", 30, kGold,
                           TextAnchor::MiddleLeft);
    apply = MakeButton(body, "ButtonApply", {0.5f, 0}, {80, 46}, {220, 66}, kGreen, "APPLY", "tick",
                       26);
    if (Node* label = apply->node()->Find("Label"))
        panel.applyLabel = label->GetComponent<engine::Text>();
}

// ---------------------------------------------------------------- the colour picker

ColorPicker* BuildPicker(Node* parent, glm::vec2 pos, float fieldHeight) {
    const glm::vec2 kFieldSize{340, fieldHeight};
    constexpr glm::vec2 kHueSize{340, 28};
    Node* root = Group(parent, "ColorPicker", {0.5f, 1}, pos, {kFieldSize.x, fieldHeight + 60});
    root->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1});
    auto* picker = root->AddComponent<ColorPicker>();

    // The field: a plain quad the picker shades (white to the hue across, black at the foot).
    Img(root, "FieldRim", {0.5f, 1}, {0, -kFieldSize.y * 0.5f}, kFieldSize + glm::vec2(6), nullptr,
        kPanelEdge);
    auto* field =
        Img(root, "Field", {0.5f, 1}, {0, -kFieldSize.y * 0.5f}, kFieldSize, nullptr, kWhite, true);
    auto* sv = field->node()->AddComponent<SVChannelPicker>();
    sv->m_bottomRightColor = {1, 1, 1, 1};
    sv->m_topLeftColor = {0, 0, 0, 1};
    sv->m_topRightColor = {0, 0, 0, 1};
    sv->m_bottomLeftColor = {1, 0, 0, 1};
    auto* svPointer =
        Img(field->node(), "Pointer", {0.5f, 0.5f}, {0, 0}, {30, 30}, UiSprites::Circle(), kWhite);
    Img(svPointer->node(), "Hole", {0.5f, 0.5f}, {0, 0}, {18, 18}, UiSprites::Circle(),
        {0.1f, 0.1f, 0.1f, 1});
    sv->areaRect = field->rectTransform();
    sv->pointerRect = svPointer->rectTransform();

    // The hue bar: six gradients side by side, red round to red.
    const float y = -kFieldSize.y - 20 - kHueSize.y * 0.5f;
    auto* bar = Img(root, "Hue", {0.5f, 1}, {0, y}, kHueSize, nullptr, {0, 0, 0, 0}, true);
    const glm::vec4 stops[7] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1},
                                {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}};
    const float w = kHueSize.x / 6;
    for (int i = 0; i < 6; ++i)
        Img(bar->node(), "Band" + std::to_string(i), {0, 0.5f}, {w * (i + 0.5f), 0},
            {w + 1, kHueSize.y}, UiSprites::LinearGradient(stops[i], stops[i + 1], false), kWhite);
    auto* huePointer = Img(bar->node(), "Pointer", {0.5f, 0.5f}, {-kHueSize.x * 0.5f, 0},
                           {16, kHueSize.y + 16}, UiSprites::RoundedRect(6), kWhite);
    Img(huePointer->node(), "Core", {0.5f, 0.5f}, {0, 0}, {6, kHueSize.y + 4}, nullptr,
        {0.1f, 0.1f, 0.1f, 1});
    auto* hue = bar->node()->AddComponent<HChannelSlider>();
    hue->areaRect = bar->rectTransform();
    hue->pointerRect = huePointer->rectTransform();

    picker->svChannel = sv;
    picker->hChannel = hue;
    return picker;
}

// ---------------------------------------------------------------- the menu

ItemCustomize* Swatch(Node* grid, int id, glm::vec2 pos) {
    constexpr float kSize = 62;
    Node* n = Group(grid, "Item" + std::to_string(id + 1), {0.5f, 1}, pos, {kSize, kSize});
    // The picked swatch stands out with a white ring round it.
    Node* ring = Img(n, "Ring", {0.5f, 0.5f}, {0, 0}, {kSize + 10, kSize + 10},
                     UiSprites::RoundedRect(20), kWhite)
                     ->node();
    ring->SetActive(false);
    auto* face = Img(n, "Face", {0.5f, 0.5f}, {0, 0}, {kSize, kSize}, UiSprites::RoundedRect(16),
                     kWhite, true);
    auto* button = n->AddComponent<engine::Button>();
    button->targetGraphic = face;
    AddClickSound(button);
    auto* item = n->AddComponent<ItemCustomize>();
    item->itemID = id;
    item->button = button;
    item->imgColor = face;
    item->goSelected = ring;
    Node* cost = Group(n, "Cost", {0.5f, 0}, {0, 11}, {kSize - 6, 19});
    Img(cost, "Back", {0.5f, 0.5f}, {0, 0}, {kSize - 6, 19}, UiSprites::RoundedRect(8),
        {0, 0, 0, 0.55f});
    Img(cost, "Icon", {0, 0.5f}, {10, 0}, {15, 15}, UiSprites::Icon("coin"), kWhite);
    item->textCost =
        Label(cost, "TextCost", {0.5f, 0.5f}, {7, 0}, {kSize - 20, 19}, "", 14, kWhite);
    Node* tick = Group(n, "Worn", {1, 1}, {-4, -4}, {24, 24});
    Img(tick, "Disc", {0.5f, 0.5f}, {0, 0}, {24, 24}, UiSprites::Circle(), kGreen);
    Img(tick, "Icon", {0.5f, 0.5f}, {0, 0}, {17, 17}, UiSprites::Icon("tick"), kWhite);
    tick->SetActive(false);
    item->goEquipped = tick;
    return item;
}

void BuildMenu(Node* panel, GarageController& g) {
    Column column = MakeColumn(panel, "CustomizeMenu", "CUSTOMIZE");
    Node* body = column.body;
    auto* menu = column.node->AddComponent<CustomizeUIController>();
    Animate(*menu, column.node, body);
    g.customizeMenu = menu;

    auto* paint = MakeButton(body, "ButtonPaint", {0.5f, 1}, {-124, -100}, {116, 56}, kOrange,
                             "PAINT", nullptr, 22);
    auto* decal = MakeButton(body, "ButtonDecal", {0.5f, 1}, {0, -100}, {116, 56}, kPurple, "DECAL",
                             nullptr, 22);
    auto* wheels = MakeButton(body, "ButtonWheels", {0.5f, 1}, {124, -100}, {116, 56}, kBlue,
                              "WHEELS", nullptr, 22);
    OnClick(paint, menu, &CustomizeUIController::OpenCustomizeColor);
    OnClick(decal, menu, &CustomizeUIController::OpenCustomizeDecal);
    OnClick(wheels, menu, &CustomizeUIController::OpenCustomizeRim);

    Label(body, "Caption", {0.5f, 1}, {0, -146}, {360, 30}, "COLOURS", 20, kSoft);
    Node* grid = Group(body, "Swatches", {0.5f, 1}, {0, -160}, {360, 280});
    grid->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1});
    constexpr int kColumns = 5;
    for (int id = 0; id < Constants::TOTAL_ITEM_COLOR; ++id) {
        const int row = id / kColumns, col = id % kColumns;
        ItemCustomize* item = Swatch(grid, id, {(col - 2) * 70.0f, -36.0f - row * 68.0f});
        g.listItemCustomize.emplace_back(item);
    }

    // The hint sits under the buttons: any of them covers it.
    Label(body, "Hint", {0.5f, 0}, {0, 46}, {360, 40}, "Pick a colour to try it on", 22, kSoft);
    g.buttonPurchase = MakeButton(body, "ButtonPurchase", {0.5f, 0}, {0, 46}, {280, 64}, kOrange,
                                  "BUY", "coin", 28)
                           ->node();
    g.buttonEquip =
        MakeButton(body, "ButtonEquip", {0.5f, 0}, {0, 46}, {280, 64}, kBlue, "EQUIP", nullptr, 28)
            ->node();
    g.buttonEquipped = MakeButton(body, "ButtonEquipped", {0.5f, 0}, {0, 46}, {280, 64}, kDark,
                                  "EQUIPPED", "tick", 28)
                           ->node();
    OnClick(g.buttonPurchase->GetComponent<engine::Button>(), &g,
            &GarageController::OnClickPurchaseItem);
    OnClick(g.buttonEquip->GetComponent<engine::Button>(), &g, &GarageController::OnClickEquipItem);
    for (Node* b : {g.buttonPurchase.get(), g.buttonEquip.get(), g.buttonEquipped.get()})
        b->SetActive(false);

    OnClick(BackButton(column.node), &g, &GarageController::OnClickCustomizeBack);
    column.node->SetActive(false);
}

// ---------------------------------------------------------------- paint and decal

void BuildPaint(Node* panel, GarageController& g) {
    Column column = MakeColumn(panel, "CustomizePaint", "PAINT");
    Node* body = column.body;
    auto* paint = column.node->AddComponent<CustomizeColorUIController>();
    Animate(*paint, column.node, body);
    Label(body, "Caption", {0.5f, 1}, {0, -84}, {360, 30}, "BODY COLOUR", 20, kSoft);
    paint->colorPicker = BuildPicker(body, {0, -104}, 240);
    engine::Button* apply = nullptr;
    ApplyRow(*paint, body, apply);
    OnClick(apply, paint, &CustomizeColorUIController::Paint);
    OnClick(BackButton(column.node), static_cast<BaseUIController*>(paint),
            &BaseUIController::Hide);
    g.customizeColor = paint;
    column.node->SetActive(false);
}

void BuildDecal(Node* panel, GarageController& g) {
    Column column = MakeColumn(panel, "CustomizeDecal", "DECAL");
    Node* body = column.body;
    auto* decal = column.node->AddComponent<CustomizeDecalUIController>();
    Animate(*decal, column.node, body);

    Node* chooser = Group(body, "DecalChooser", {0.5f, 1}, {0, -96}, {360, 60});
    auto* options = chooser->AddComponent<SelectOptionPanel>();
    Img(chooser, "Back", {0.5f, 0.5f}, {0, 0}, {220, 52}, UiSprites::RoundedRect(20), kField);
    decal->decalName =
        Label(chooser, "TextDecal", {0.5f, 0.5f}, {0, 0}, {214, 48}, "NO DECAL", 22, kWhite);
    auto* prev =
        MakeButton(chooser, "ButtonPrev", {0.5f, 0.5f}, {-148, 0}, {60, 56}, kDark, "", "arrow");
    auto* next =
        MakeButton(chooser, "ButtonNext", {0.5f, 0.5f}, {148, 0}, {60, 56}, kDark, "", "arrow");
    if (Node* icon = prev->node()->Find("Icon")) icon->transform().SetLocalScale({-1, 1, 1});
    OnClick(prev, options, &SelectOptionPanel::Prev);
    OnClick(next, options, &SelectOptionPanel::Next);
    decal->selectDecalPanel = options;

    Label(body, "Caption", {0.5f, 1}, {0, -144}, {360, 30}, "DECAL COLOUR", 20, kSoft);
    decal->colorPicker = BuildPicker(body, {0, -164}, 180);
    engine::Button* apply = nullptr;
    ApplyRow(*decal, body, apply);
    OnClick(apply, decal, &CustomizeDecalUIController::Paint);
    OnClick(BackButton(column.node), static_cast<BaseUIController*>(decal),
            &BaseUIController::Hide);
    g.customizeDecal = decal;
    column.node->SetActive(false);
}

// ---------------------------------------------------------------- rims and tyres

// A wheel drawn flat: tyre, rim and five spokes; the option panels spin it.
engine::RectTransform* WheelImage(Node* parent, float size) {
    Node* wheel = Group(parent, "Wheel", {0.5f, 0.5f}, {0, 0}, {size, size});
    Img(wheel, "Tyre", {0.5f, 0.5f}, {0, 0}, {size, size}, UiSprites::Circle(),
        {0.08f, 0.08f, 0.1f, 1});
    Img(wheel, "Rim", {0.5f, 0.5f}, {0, 0}, {size * 0.68f, size * 0.68f}, UiSprites::Circle(),
        {0.78f, 0.8f, 0.86f, 1});
    // Five spokes at first; the rim editor shows as many of the twelve as the style has.
    for (int i = 0; i < 12; ++i) {
        Node* arm = Group(wheel, "Spoke" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {0, 0});
        arm->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(72.0f * i), glm::vec3(0, 0, 1)));
        Img(arm, "Bar", {0.5f, 0.5f}, {0, size * 0.17f}, {size * 0.09f, size * 0.3f}, nullptr,
            {0.35f, 0.37f, 0.42f, 1});
        arm->SetActive(i < 5);
    }
    Img(wheel, "Hub", {0.5f, 0.5f}, {0, 0}, {size * 0.2f, size * 0.2f}, UiSprites::Circle(),
        {0.25f, 0.26f, 0.3f, 1});
    return RectOf(wheel);
}

engine::Button* ArrowButton(Node* parent, const std::string& name, glm::vec2 pos, bool up) {
    auto* b = MakeButton(parent, name, {0.5f, 0.5f}, pos, {84, 84}, kDark, "", "arrow");
    if (Node* icon = b->node()->Find("Icon"))
        icon->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(up ? 90.0f : -90.0f), glm::vec3(0, 0, 1)));
    return b;
}

WheelSelectOptionPanel* RimColumn(Node* body, glm::vec2 pos, float scale) {
    Node* holder = Group(body, "RimPanel", {0.5f, 1}, pos, {200, 560});
    holder->transform().SetLocalScale({scale, scale, 1});
    auto* panel = holder->AddComponent<WheelSelectOptionPanel>();
    // The dots scroll inside a mask the height of the fade.
    Node* window = Group(holder, "Dots", {0.5f, 0.5f}, {0, 0}, {120, 2 * 200});
    window->AddComponent<engine::RectMask>();
    Node* content = Group(window, "Content", {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* sample =
        Img(content, "DotSample", {0.5f, 0.5f}, {0, 0}, {34, 34}, UiSprites::Circle(), kWhite);
    Img(holder, "Ring", {0.5f, 0.5f}, {0, 0}, {150, 150}, UiSprites::Circle(),
        {1, 0.84f, 0.25f, 0.25f});
    panel->wheelRect = WheelImage(holder, 120);
    auto* prev = ArrowButton(holder, "ButtonPrev", {0, 238}, true);
    auto* next = ArrowButton(holder, "ButtonNext", {0, -238}, false);
    panel->imageButtonPrev = static_cast<engine::Image*>(prev->targetGraphic.get());
    panel->imageButtonNext = static_cast<engine::Image*>(next->targetGraphic.get());
    panel->imageButtonSpriteEnabled = UiSprites::RoundedRect(24);
    // At an end the button fades to a ghost of itself.
    panel->imageButtonSpriteDisabled = UiSprites::LinearGradient({1, 1, 1, 0.3f}, {1, 1, 1, 0.3f});
    OnClick(prev, static_cast<SelectOptionPanel*>(panel), &SelectOptionPanel::Prev);
    OnClick(next, static_cast<SelectOptionPanel*>(panel), &SelectOptionPanel::Next);
    panel->dotSample = sample;
    sample->node()->SetActive(false);
    return panel;
}

TireOptionPanel* TyreColumn(Node* body, glm::vec2 pos, float scale) {
    Node* holder = Group(body, "TyrePanel", {0.5f, 1}, pos, {200, 560});
    holder->transform().SetLocalScale({scale, scale, 1});
    auto* panel = holder->AddComponent<TireOptionPanel>();
    panel->enabledColor = kBlue;
    panel->disabledColor = {0.25f, 0.28f, 0.38f, 1};
    panel->imageBar =
        Img(holder, "Bar", {0.5f, 0.5f}, {0, 0}, {14, 360}, UiSprites::RoundedRect(7), kTrack);
    for (std::size_t k = 0; k < vehicle::CarStyling::TyreIds().size(); ++k)
        panel->dotImages.emplace_back(Img(holder, "Dot" + std::to_string(k), {0.5f, 0.5f}, {0, 0},
                                          {28, 28}, UiSprites::Circle(), kSoft));
    panel->wheelRect = WheelImage(holder, 100);
    auto* prev = ArrowButton(holder, "ButtonPrev", {0, 0}, true);
    auto* next = ArrowButton(holder, "ButtonNext", {0, 0}, false);
    panel->imageButtonPrev = static_cast<engine::Image*>(prev->targetGraphic.get());
    panel->imageButtonNext = static_cast<engine::Image*>(next->targetGraphic.get());
    OnClick(prev, static_cast<SelectOptionPanel*>(panel), &SelectOptionPanel::Prev);
    OnClick(next, static_cast<SelectOptionPanel*>(panel), &SelectOptionPanel::Next);
    return panel;
}

SimpleSlider* SuspensionSlider(Node* body, glm::vec2 pos) {
    Node* row = Group(body, "Suspension", {0.5f, 0}, pos, {360, 56});
    Label(row, "Caption", {0, 0.5f}, {62, 0}, {120, 44}, "HEIGHT", 20, kSoft,
          TextAnchor::MiddleLeft);
    auto* track = Img(row, "Slider", {0.5f, 0.5f}, {45, 0}, {230, 18}, UiSprites::RoundedRect(9),
                      kTrack, true);
    auto* handle = Img(track->node(), "Handle", {0.5f, 0.5f}, {0, 0}, {42, 42}, UiSprites::Circle(),
                       kWhite, true);
    Img(handle->node(), "Dot", {0.5f, 0.5f}, {0, 0}, {16, 16}, UiSprites::Circle(), kBlue);
    auto* pointer = handle->node()->AddComponent<SimpleSliderPointer>();
    return track->node()->AddComponentWith<SimpleSlider>([&](SimpleSlider& s) {
        s.sliderRect = track->rectTransform();
        s.pointerRect = handle->rectTransform();
        s.pointer = pointer;
        s.direction = SimpleSlider::Direction::Horizontal;
    });
}

void BuildRim(Node* panel, Node* world, GarageController& g) {
    Column column = MakeColumn(panel, "CustomizeWheels", "WHEELS");
    Node* body = column.body;
    auto* rim = column.node->AddComponent<CustomizeRimUIController>();
    Animate(*rim, column.node, body);

    constexpr float kScale = 0.45f;
    Label(body, "RimCaption", {0.5f, 1}, {-95, -74}, {180, 28}, "RIM", 20, kSoft);
    Label(body, "TyreCaption", {0.5f, 1}, {95, -74}, {180, 28}, "TYRE", 20, kSoft);
    auto* rims = RimColumn(body, {-95, -226}, kScale);
    rim->selectWheelPanel = rims;
    rim->rimPicture = rims->wheelRect->node();
    rim->selectTirePanel = TyreColumn(body, {95, -226}, kScale);
    rim->rimName = Label(body, "TextRim", {0.5f, 1}, {-95, -362}, {190, 30}, "", 20, kWhite);
    rim->tireName = Label(body, "TextTyre", {0.5f, 1}, {95, -362}, {190, 30}, "", 20, kWhite);
    rim->distanceSlider = SuspensionSlider(body, {0, 112});

    engine::Button* apply = nullptr;
    ApplyRow(*rim, body, apply);
    OnClick(apply, rim, &CustomizeRimUIController::Apply);
    OnClick(BackButton(column.node), rim, &CustomizeRimUIController::Hide);

    Node* spring = Node::Create("SuspensionSpring", world);
    g.suspensionSpring = spring->AddComponent<Oscilation>();
    g.customizeRim = rim;
    column.node->SetActive(false);
}

}  // namespace

void BuildCustomize(Node* panel, Node* world, GarageController& garage) {
    panel->AddComponent<CustomizeSession>();
    BuildMenu(panel, garage);
    BuildPaint(panel, garage);
    BuildDecal(panel, garage);
    BuildRim(panel, world, garage);
}

}  // namespace game
