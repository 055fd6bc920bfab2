#include "game/scenes/HomeScene.h"

#include <memory>
#include <string>
#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSprites.h"
#include "game/audio/AudioUtility.h"
#include "game/audio/SFXClipVariant.h"
#include "game/cameras/GarageCameraController.h"
#include "game/garage/GarageBuilder.h"
#include "game/garage/GarageController.h"
#include "game/garage/PictureFiles.h"
#include "game/home/CarOfferPopup.h"
#include "game/home/DailyRewardPopup.h"
#include "game/home/HomeBackKey.h"
#include "game/home/HomePopups.h"
#include "game/home/MainMenuManager.h"
#include "game/home/ModeUIFrame.h"
#include "game/home/RateGamePopup.h"
#include "game/home/ShopUIController.h"
#include "game/home/TrackUIController.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelTemplate.h"
#include "game/profile/CarCatalogue.h"
#include "game/profile/Constants.h"
#include "game/profile/UserData.h"
#include "game/scenes/HomeDecorations.h"
#include "game/ui/ButtonLightingEffect.h"
#include "game/ui/ButtonScaleAnimation.h"
#include "game/ui/ScreenShape.h"
#include "game/ui/TextMirror.h"
#include "game/ui/UiKit.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace game {
namespace {

using namespace kit;
using engine::Node;
using engine::TextAnchor;
using engine::UiSprites;

// The selection cards and level entries are built as a coloured rim with a kCard face laid on top,
// so the visible border is simply the difference between the two sizes.
const glm::vec4 kCard{0.12f, 0.16f, 0.28f, 0.96f};
const glm::vec4 kCardEdge{0.30f, 0.40f, 0.66f, 1};
const glm::vec4 kPill{0.05f, 0.07f, 0.14f, 0.78f};
const glm::vec4 kSoftWhite{0.86f, 0.90f, 1.00f, 1};

/// Where the orbit camera's rig stands: over the garage platform, at the car's middle.
constexpr glm::vec3 kRigPosition{0, 0.6f, 0};
/// The home screen's camera offsets were chosen for a smaller car; the rig is scaled so that
/// they frame ours (the offsets stay as the home screen gives them).
constexpr float kRigScale = 1.55f;

// ---------------------------------------------------------------- the 3D world

/// The park around the garage: a sky, a sun and a wide ground.
void BuildWorld() {
    // The fog starts at 60 and is complete at 420, while the home camera draws as far as 900.
    // Distant things have therefore taken on the fog colour before the far plane could cut them
    // off; keep fogEnd below that distance.
    SkyLook sky;
    sky.top = {0.16f, 0.36f, 0.74f, 1};
    sky.horizon = {0.78f, 0.74f, 0.86f, 1};
    sky.fogColour = {0.70f, 0.70f, 0.82f, 1};
    sky.fogStart = 60;
    sky.fogEnd = 420;
    sky.ambient = {0.50f, 0.52f, 0.60f, 1};
    sky.sunColour = {1.0f, 0.93f, 0.82f, 1};
    sky.sunEuler = {38, -150};
    CourseBuilder::ApplySky(sky);
    CourseBuilder::AddGround({0, 0, 0}, 1200, -0.02f, {0.33f, 0.50f, 0.30f, 1}, nullptr);
}

/// The camera of the home panel stands exactly where the orbit camera starts, so switching to
/// the garage only moves on from there.
Node* BuildHomeCamera(const MainMenuManager& menu, GarageCameraController* orbit) {
    // The transform is split over three nodes: the rig holds position, scale and orbit angles, the
    // pivot holds the offset, and the camera holds its own tilt. Because the offset lies under the
    // scaled rig, an offset of 10 units becomes 15.5 in the world.
    Node* rig = Node::Create("HomeCameraRig");
    rig->transform().SetPosition(kRigPosition);
    rig->transform().SetLocalScale(glm::vec3(kRigScale));
    rig->transform().SetLocalEulerAngles(
        {menu.startCameraRotation.x, menu.startCameraRotation.y, 0});
    Node* pivot = Node::Create("HomeCameraPivot", rig);
    pivot->transform().SetLocalPosition(menu.startCameraLocalPos);
    Node* camera = Node::Create("Main Camera", pivot);
    // The tilt is copied from the orbit camera, so that rig has to exist already. Without one the
    // camera keeps an identity rotation and looks straight along the pivot.
    if (orbit && orbit->cameraNode)
        camera->transform().SetLocalRotation(orbit->cameraNode->transform().localRotation());
    camera->AddComponentWith<engine::Camera>([](engine::Camera& c) { c.farClipPlane = 900; });
    return camera;
}

// ---------------------------------------------------------------- home panel

/// A currency pill: icon, amount and, when `plus` asks for it, a "+" that pays out after a
/// rewarded ad.
engine::Text* CurrencyPill(Node* parent, const std::string& name, glm::vec2 pos, const char* icon,
                           engine::Button** plus = nullptr) {
    auto* pill = Img(parent, name, {0, 1}, pos, {250, 64}, UiSprites::RoundedRect(32), kPill, true);
    Img(pill->node(), "Icon", {0, 0.5f}, {34, 0}, {56, 56}, UiSprites::Icon(icon), kWhite);
    engine::Text* amount = Label(pill->node(), "Text", {0, 0.5f}, {140, 0}, {120, 56}, "0", 30,
                                 kWhite, TextAnchor::MiddleLeft);
    if (!plus) return amount;
    auto* add = MakeButton(pill->node(), "ButtonAdd", {1, 0.5f}, {-32, 0}, {52, 52}, kGreen, "+",
                           nullptr, 34);
    AdBadge(add->node())->transform().SetLocalScale({0.6f, 0.6f, 1});
    *plus = add;
    return amount;
}

/// A round side button with an icon and a caption under it.
engine::Button* SideButton(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                           const char* icon, const std::string& caption, glm::vec4 colour) {
    auto* b = MakeButton(parent, name, anchor, pos, {96, 96}, colour, "", icon);
    // The caption hangs from the button's lower edge and reaches 33 units below it. The side
    // buttons are 96 high and placed 130 apart, which leaves 34 between them, so a larger caption
    // or a tighter step would make them collide.
    Label(b->node(), "Caption", {0.5f, 0}, {0, -18}, {140, 30}, caption, 20);
    return b;
}

// Plain pointers to nodes and components owned by the scene, used by BuildHomeScene to attach
// click handlers once the popups exist. The texts are not here because they go straight into the
// menu.
struct HomePanel {
    Node* panel = nullptr;
    Node* dailyMarker = nullptr;
    engine::Button* play = nullptr;
    engine::Button* garage = nullptr;
    engine::Button* shop = nullptr;
    engine::Button* daily = nullptr;
    engine::Button* rate = nullptr;
    engine::Button* getCash = nullptr;
    engine::Button* getDiamond = nullptr;
};

HomePanel BuildHomePanel(Node* canvas, MainMenuManager* menu) {
    HomePanel h;
    h.panel = FullScreen(canvas, "PopupHome");
    Node* p = h.panel;

    // The car stands left of the middle; a soft shade along the right edge carries the title
    // and the big buttons over the 3D view.
    auto* shade = Img(
        p, "Shade", {1, 0.5f}, {-330, 0}, {660, 2000},
        UiSprites::LinearGradient({0.02f, 0.04f, 0.10f, 0.0f}, {0.02f, 0.04f, 0.10f, 0.70f}, false),
        kWhite);
    shade->raycastTarget = false;

    menu->textCash = CurrencyPill(p, "Cash", {150, -52}, "coin", &h.getCash);
    menu->textDiamond = CurrencyPill(p, "Diamond", {420, -52}, "diamond", &h.getDiamond);

    // The game's name.
    Node* title = Group(p, "Title", {1, 1}, {-310, -150}, {560, 170});
    auto* name =
        Label(title, "Name", {0.5f, 1}, {0, -60}, {560, 130}, "<b>KORVANE</b>", 88, kWhite);
    name->outlineWidth = 5;
    name->outlineColor = {0.05f, 0.08f, 0.25f, 1};
    auto* tag =
        Label(title, "Tagline", {0.5f, 1}, {0, -140}, {560, 44}, "STUNT  CAR  MADNESS", 30, kGold);
    tag->outlineWidth = 3;
    tag->outlineColor = {0.35f, 0.12f, 0, 1};

    h.play =
        MakeButton(p, "ButtonPlay", {1, 0}, {-230, 250}, {340, 120}, kGreen, "PLAY", "play", 48);
    h.play->node()->AddComponent<ButtonLightingEffect>();
    h.garage =
        MakeButton(p, "ButtonGarage", {1, 0}, {-230, 120}, {340, 96}, kOrange, "GARAGE", "car", 36);

    h.daily = SideButton(p, "ButtonDailyReward", {0, 1}, {72, -170}, "gift", "DAILY", kPurple);
    auto* marker =
        Img(h.daily->node(), "Warning", {1, 1}, {-8, -8}, {34, 34}, UiSprites::Circle(), kRed);
    Label(marker->node(), "Mark", {0.5f, 0.5f}, {0, 1}, {34, 34}, "!", 24);
    marker->node()->SetActive(false);
    h.dailyMarker = marker->node();
    h.shop = SideButton(p, "ButtonShop", {0, 1}, {72, -300}, "cart", "SHOP", kBlue);
    h.rate = SideButton(p, "ButtonRate", {0, 1}, {72, -430}, "star", "RATE", kDark);

    menu->textVersion = Label(p, "TextVersion", {0, 0}, {110, 24}, {200, 28}, "Version", 18,
                              {1, 1, 1, 0.7f}, TextAnchor::MiddleLeft);

    // The floating hint over the middle of the screen.
    auto* hint = Label(p, "TempText", {0.5f, 0.5f}, {0, 140}, {900, 80}, "", 48, {1, 1, 1, 0});
    hint->outlineWidth = 4;
    hint->outlineColor = {0, 0, 0, 0};
    menu->tempText = hint;
    return h;
}

// ---------------------------------------------------------------- selection panel

/// One mode card: its picture, title and either progress or the lock.
ModeUIFrame* ModeCard(Node* parent, const std::string& name, float x, const std::string& title,
                      const std::string& subtitle, const std::shared_ptr<engine::Sprite>& picture,
                      glm::vec4 accent, std::shared_ptr<engine::Material> grey) {
    auto* rim = Img(parent, name, {0.5f, 0.5f}, {x, -10}, {452, 408}, UiSprites::RoundedRect(40),
                    accent, true);
    Node* card = rim->node();
    Img(card, "Face", {0.5f, 0.5f}, {0, 0}, {440, 396}, UiSprites::RoundedRect(34), kCard);
    auto* frame = card->AddComponent<ModeUIFrame>();
    frame->uiRect = rim->rectTransform();
    frame->alphaGroup = card->AddComponent<engine::AlphaGroup>();
    frame->grayScaleMaterial = std::move(grey);

    Img(card, "Picture", {0.5f, 1}, {0, -128}, {416, 234}, picture, kWhite);
    // A grey copy over the picture while the mode is locked (the card hides it once open).
    auto* cover = Img(card, "MainImage", {0.5f, 1}, {0, -128}, {416, 234}, picture, kWhite);
    frame->mainImage = cover;
    auto* banner = Img(card, "Banner", {0.5f, 1}, {0, -226}, {416, 62},
                       UiSprites::LinearGradient({0, 0, 0, 0.75f}, {0, 0, 0, 0}), kWhite);
    Label(banner->node(), "Title", {0.5f, 0.5f}, {0, -2}, {420, 56}, "<b>" + title + "</b>", 40);
    Label(card, "Subtitle", {0.5f, 0}, {0, 112}, {430, 30}, subtitle, 22, kSoftWhite);

    Node* progress = Group(card, "Progress", {0.5f, 0}, {0, 58}, {400, 70});
    frame->progressObject = progress;
    Img(progress, "Back", {0.5f, 0.5f}, {-30, 0}, {300, 24}, UiSprites::RoundedRect(12), kTrack);
    auto* fill = Img(progress, "Fill", {0.5f, 0.5f}, {-30, 0}, {300, 24},
                     UiSprites::RoundedRect(12), accent);
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    frame->imageProgress = fill;
    frame->textProgress = Label(progress, "TextProgress", {1, 0.5f}, {-40, 0}, {110, 40}, "0/0", 30,
                                kWhite, TextAnchor::MiddleRight);

    Node* lock = Group(card, "Lock", {0.5f, 0}, {0, 58}, {420, 70});
    frame->lockObject = lock;
    Img(lock, "Back", {0.5f, 0.5f}, {0, 0}, {400, 64}, UiSprites::RoundedRect(32),
        {0, 0, 0, 0.55f});
    Img(lock, "Icon", {0, 0.5f}, {50, 2}, {48, 48}, UiSprites::Icon("lock"), kWhite);
    Label(lock, "Caption", {0, 0.5f}, {200, 0}, {220, 40}, "Unlocks at level", 24, kSoftWhite,
          TextAnchor::MiddleRight);
    frame->textLevelUnlock =
        Label(lock, "TextLevelUnlock", {0, 0.5f}, {340, 0}, {90, 50}, "0", 38, kGold);
    lock->SetActive(false);
    frame->textHeight = Label(card, "TextHeight", {1, 1}, {-60, -30}, {100, 30}, "", 22);
    return frame;
}

/// A level entry: the level's picture, its number, the reward it pays and a lock. The lists
/// are clones of this.
Node* BuildTrackTemplate(Node* parent) {
    auto* rim = Img(parent, "TemplateTrackUI", {0, 0.5f}, {0, 0}, {272, 300},
                    UiSprites::RoundedRect(30), kCardEdge, true);
    Node* n = rim->node();
    // Pinned by its left edge: a list opened at an entry shows that entry whole at its start.
    rim->rectTransform()->SetPivot({0, 0.5f});
    Img(n, "Face", {0.5f, 0.5f}, {0, 0}, {262, 290}, UiSprites::RoundedRect(26), kCard);
    auto* entry = n->AddComponent<TrackUIController>();
    entry->uiRect = rim->rectTransform();
    entry->alphaGroup = n->AddComponent<engine::AlphaGroup>();
    entry->buttonSelect = n->AddComponent<engine::Button>();
    entry->buttonSelect->targetGraphic = rim;
    AddClickSound(entry->buttonSelect.get());
    n->AddComponent<ButtonScaleAnimation>()->targetScale = {0.95f, 0.95f};

    entry->imageScreenshot = Img(n, "Screenshot", {0.5f, 1}, {0, -82}, {248, 140}, nullptr, kWhite);
    auto* badge = Img(n, "Badge", {0, 1}, {46, -30}, {76, 48}, UiSprites::RoundedRect(20), kOrange);
    entry->textTrack = Label(badge->node(), "TextTrack", {0.5f, 0.5f}, {0, 0}, {76, 46}, "1", 30);

    Node* rewards = Group(n, "Rewards", {0.5f, 0}, {0, 62}, {250, 80});
    Label(rewards, "Caption", {0.5f, 1}, {0, -6}, {250, 24}, "REWARD", 18, kSoftWhite);
    Img(rewards, "Coin", {0, 0.5f}, {26, -12}, {34, 34}, UiSprites::Icon("coin"), kWhite);
    entry->textRewardCash = Label(rewards, "TextRewardCash", {0, 0.5f}, {90, -12}, {84, 34}, "0",
                                  24, kGold, TextAnchor::MiddleLeft);
    Img(rewards, "Diamond", {0, 0.5f}, {150, -12}, {34, 34}, UiSprites::Icon("diamond"), kWhite);
    entry->textRewardDiamond = Label(rewards, "TextRewardDiamond", {0, 0.5f}, {206, -12}, {70, 34},
                                     "0", 24, {0.6f, 0.9f, 1, 1}, TextAnchor::MiddleLeft);

    // The record: the medal won and the best time (or score), between picture and reward.
    Node* best = Group(n, "Best", {0.5f, 0}, {0, 124}, {250, 40});
    entry->imageMedal =
        Img(best, "Medal", {0, 0.5f}, {28, 0}, {32, 32}, UiSprites::Circle(), kSoftWhite);
    Img(entry->imageMedal->node(), "Star", {0.5f, 0.5f}, {0, 0}, {20, 20}, UiSprites::Icon("star"),
        kWhite);
    entry->textBest = Label(best, "TextBest", {0, 0.5f}, {152, 0}, {180, 36}, "", 24, kWhite,
                            TextAnchor::MiddleLeft);

    auto* lock = Img(n, "Lock", {0.5f, 1}, {0, -82}, {248, 140}, UiSprites::RoundedRect(8),
                     {0, 0, 0, 0.45f});
    Img(lock->node(), "Icon", {0.5f, 0.5f}, {0, 0}, {72, 72}, UiSprites::Icon("lock"), kWhite);
    entry->goLock = lock->node();
    n->SetActive(false);
    return n;
}

/// A horizontally scrolling row of level entries; returns the content node the entries go in.
Node* LevelList(Node* parent, const std::string& name, const std::string& title, Node** listRoot,
                engine::Text** counter) {
    Node* root = FullScreen(parent, name);
    *listRoot = root;
    auto* back =
        Img(root, "Back", {0.5f, 0.5f}, {0, 0}, {0, 0}, nullptr, {0.03f, 0.05f, 0.12f, 1}, true);
    back->rectTransform()->Stretch();
    Label(root, "Title", {0.5f, 1}, {0, -60}, {700, 70}, "<b>" + title + "</b>", 50);
    if (counter) {
        auto* pill =
            Img(root, "Counter", {1, 1}, {-140, -60}, {190, 60}, UiSprites::RoundedRect(30), kPill);
        Img(pill->node(), "Icon", {0, 0.5f}, {36, 0}, {40, 40}, UiSprites::Icon("star"), kWhite);
        *counter =
            Label(pill->node(), "TextTrackUnlocked", {0.5f, 0.5f}, {20, 0}, {120, 50}, "1/25", 30);
    }
    Node* view = Node::Create("Viewport", root);
    Rect(view, {0.5f, 0.5f}, {0, -30}, {0, 340})->SetAnchors({0, 0.5f}, {1, 0.5f});
    view->AddComponent<engine::RectMask>();
    auto* catcher = view->AddComponent<engine::Image>();
    catcher->color = {0, 0, 0, 0};
    Node* content = Node::Create("Content", view);
    auto* crt = Rect(content, {0, 0.5f}, {0, 0}, {0, 320});
    crt->SetPivot({0, 0.5f});
    content->AddComponentWith<engine::HorizontalLayoutGroup>(
        [](engine::HorizontalLayoutGroup& row) {
            row.padding = 40;
            row.spacing = 24;
        });
    auto* scroll = view->AddComponent<engine::ScrollView>();
    scroll->content = crt;
    scroll->vertical = false;
    return content;
}

// The parts of the selection page that BuildHomeScene needs back; the lists, cards and counter are
// stored in the menu directly.
struct Selection {
    Node* panel = nullptr;
    engine::Button* back = nullptr;
};

// Builds the page from back to front: a dimming layer, the mode chooser, the two lists, the entry
// template and the back button. Later siblings draw over earlier ones, so keep this order.
Selection BuildSelection(Node* canvas, MainMenuManager* menu) {
    Selection s;
    s.panel = FullScreen(canvas, "PopupListLevel");
    Node* goTrack = FullScreen(s.panel, "Track");
    goTrack->AddComponent<engine::AlphaGroup>();
    menu->goTrack = goTrack;
    auto* dim = Img(goTrack, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0}, nullptr,
                    {0.02f, 0.04f, 0.10f, 0.78f}, true);
    dim->rectTransform()->Stretch();

    Node* modes = FullScreen(goTrack, "ScrollMode");
    menu->goScrollMode = modes;
    Label(modes, "Title", {0.5f, 1}, {0, -60}, {700, 70}, "<b>SELECT MODE</b>", 50);
    auto grey = std::make_shared<engine::Material>("UI/Greyscale");
    // Each card borrows the picture of one of its own mode's levels. Level numbers start at 1, as
    // in the loading loops further down.
    const std::string trackPicture = PictureFiles::LevelPicture(GameMode::Track, 8);
    const std::string fallPicture = PictureFiles::LevelPicture(GameMode::FallBreak, 2);
    // Card centres at -236 and 236 are 472 apart. With cards 452 wide that leaves a gap of 20
    // between them.
    ModeUIFrame* trackCard =
        ModeCard(modes, "ModeTrack", -236, "STUNT TRACK", "Loops, jumps and sky-high bridges",
                 PictureFiles::LoadPicture(trackPicture), kOrange, grey);
    ModeUIFrame* fallCard =
        ModeCard(modes, "ModeFallBreak", 236, "FALL BREAK", "Smash everything on the way down",
                 PictureFiles::LoadPicture(fallPicture), kRed, grey);
    // The position in this list is how the menu tells the cards apart: 0 is the stunt track and 1
    // is fall break.
    menu->frameModes = {engine::Ref<ModeUIFrame>(trackCard), engine::Ref<ModeUIFrame>(fallCard)};
    auto* trackButton = trackCard->node()->AddComponent<engine::Button>();
    // The image found on the card's own node is the accent rim, so the button's visual response
    // applies to the border and not to the picture.
    trackButton->targetGraphic = trackCard->node()->GetComponent<engine::Image>();
    OnClick(trackButton, menu, &MainMenuManager::OnClickTrackMode);
    AddClickSound(trackButton);
    auto* fallButton = fallCard->node()->AddComponent<engine::Button>();
    fallButton->targetGraphic = fallCard->node()->GetComponent<engine::Image>();
    OnClick(fallButton, menu, &MainMenuManager::OnClickFallMode);
    AddClickSound(fallButton);
    trackCard->node()->AddComponent<ButtonScaleAnimation>()->targetScale = {0.96f, 0.96f};
    fallCard->node()->AddComponent<ButtonScaleAnimation>()->targetScale = {0.96f, 0.96f};

    Node* trackRoot = nullptr;
    Node* fallRoot = nullptr;
    engine::Text* counter = nullptr;
    Node* trackContent = LevelList(goTrack, "ScrollTrack", "STUNT TRACK", &trackRoot, &counter);
    Node* fallContent = LevelList(goTrack, "ScrollFallBreak", "FALL BREAK", &fallRoot, nullptr);
    menu->goScrollTrack = trackRoot;
    menu->goScrollFallBreak = fallRoot;
    menu->tfTrackUI = trackContent;
    menu->tfTrackFallBreakUI = fallContent;
    menu->textTrackUnlocked = counter;
    menu->templateTrackUI = BuildTrackTemplate(goTrack);
    // Both lists start hidden, so the page opens on the mode chooser. Their roots were made after
    // the chooser and would otherwise cover it.
    trackRoot->SetActive(false);
    fallRoot->SetActive(false);

    // Over both lists and the mode chooser: one back button.
    s.back = MakeButton(goTrack, "ButtonBack", {0, 1}, {70, -60}, {96, 80}, kDark, "", "home");
    OnClick(s.back, menu, &MainMenuManager::OnClickBack);
    return s;
}

/// A button that opens a popup (through its own Show, so the popup's animations play).
template <class Popup>
void ShowOnClick(engine::Button* button, Popup* popup) {
    // If either the button or the popup is missing, nothing is attached and the button simply has
    // no effect. The popup is held by a Ref and tested at the click, since it may be destroyed
    // before the button is.
    if (!button || !popup) return;
    button->onClick.Add([ref = engine::Ref<Popup>(popup)] {
        if (Popup* p = ref.get()) p->Show();
    });
}

// Levels count from 1 but the result counts from 0, so the picture of level 1 is at index 0 and
// that of level 25 at index 24.
std::vector<std::shared_ptr<engine::Sprite>> LevelPictures(GameMode mode, int count) {
    std::vector<std::shared_ptr<engine::Sprite>> pictures;
    for (int i = 1; i <= count; ++i)
        pictures.push_back(PictureFiles::LoadPicture(PictureFiles::LevelPicture(mode, i)));
    return pictures;
}

}  // namespace

void BuildHomeScene(engine::Scene&) {
    if (!UserData::current) UserData::Load(false);
    // The pictures are read on workers while the rest of the scene is built.
    std::vector<std::string> pictures;
    for (int i = 1; i <= Constants::MAX_LEVEL_TRACK; ++i)
        pictures.push_back(PictureFiles::LevelPicture(GameMode::Track, i));
    for (int i = 1; i <= Constants::MAX_LEVEL_FALL_BREAK; ++i)
        pictures.push_back(PictureFiles::LevelPicture(GameMode::FallBreak, i));
    const auto& cars = CarCatalogue::Cars();
    for (std::size_t i = 0; i < cars.size(); ++i)
        pictures.push_back(PictureFiles::CarPicture(static_cast<int>(i), cars[i].name));
    PictureFiles::Prefetch(pictures);

    BuildWorld();
    Node* world = Node::Create("World");

    Node* canvasNode = Node::Create("HomeCanvas");
    auto* canvas = canvasNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 1;
    });

    // The controller is made before the panels it drives; nothing wakes until the builder is
    // done, so every field below is in place by its Awake.
    Node* menuNode = Node::Create("MainMenuManager");
    auto* menu = menuNode->AddComponent<MainMenuManager>();

    GarageCameraController* orbit = GarageCameraController::CreateRig(nullptr, kRigPosition);
    orbit->transform().SetLocalScale(glm::vec3(kRigScale));
    Node* homeCamera = BuildHomeCamera(*menu, orbit);
    menu->cameraHome = homeCamera;
    // The panels are laid out for 16:9 and must fit whole from 4:3 to 21:9.
    canvasNode->AddComponentWith<CanvasFit>(
        [&](CanvasFit& f) { f.canvases = {engine::Ref<engine::Canvas>(canvas)}; });

    HomeRoad road = BuildHomeRoad(world);
    menu->goRoad1 = road.road;
    menu->goCarHome = road.car;

    HomePanel home = BuildHomePanel(canvasNode, menu);
    menu->popupHome = home.panel;

    Selection selection = BuildSelection(canvasNode, menu);
    menu->popupListLevel = selection.panel;
    selection.panel->SetActive(false);
    menu->arSpriteTrackUI = LevelPictures(GameMode::Track, Constants::MAX_LEVEL_TRACK);
    menu->arSpriteTrackFallBreakUI =
        LevelPictures(GameMode::FallBreak, Constants::MAX_LEVEL_FALL_BREAK);

    GarageParts garage = BuildGarage(canvasNode, world);
    menu->popupGarage = garage.panel;
    if (garage.panel) {
        // The garage shows the same purses under its car card, so a price can be weighed.
        for (auto [name, icon, y, label] :
             {std::tuple{"Cash", "coin", -425.f, menu->textCash.get()},
              std::tuple{"Diamond", "diamond", -495.f, menu->textDiamond.get()}}) {
            engine::Text* copy = CurrencyPill(garage.panel, name, {155, y}, icon);
            copy->node()->AddComponentWith<TextMirror>(
                [label = label](TextMirror& m) { m.source = label; });
        }
    }
    if (garage.buttonBack) OnClick(garage.buttonBack, menu, &MainMenuManager::OnClickShowHome);
    if (GarageController* g = garage.controller) {
        if (g->buttonReady)
            if (auto* b = g->buttonReady->GetComponent<engine::Button>())
                OnClick(b, menu, &MainMenuManager::OnClickReady);
        if (g->buttonPlay)
            if (auto* b = g->buttonPlay->GetComponent<engine::Button>())
                OnClick(b, menu, &MainMenuManager::OnClickPlayGame);
    }

    // The popups come last so they draw over every panel.
    menu->popupOfferCash = BuildOfferCash(canvasNode);
    menu->popupShop = BuildShop(canvasNode);
    DailyRewardPopup* daily = BuildDailyRewardPopup(canvasNode);
    menu->popupDailyReward = daily;
    if (daily) daily->dailyRewardButtonWarningObject = home.dailyMarker;
    RateGamePopup* rate = BuildRateGamePopup(canvasNode);
    CarOfferPopup* carOffer = BuildCarOffer(canvasNode);
    menuNode->AddComponentWith<HomeBackKey>([&](HomeBackKey& k) {
        k.menu = menu;
        k.popupRate = rate;
        k.popupCarOffer = carOffer;
        k.blocker = canvasNode->Find("Blocker");
    });

    // The home panel's buttons.
    OnClick(home.play, menu, &MainMenuManager::OnClickPlay);
    home.play->onClick.Add([ref = engine::Ref<MainMenuManager>(menu)] {
        if (MainMenuManager* m = ref.get()) m->ShowMode(false);
    });
    OnClick(home.garage, menu, &MainMenuManager::OnClickGarage);
    OnClick(home.getCash, menu, &MainMenuManager::OnClickGetCash);
    OnClick(home.getDiamond, menu, &MainMenuManager::OnClickGetDiamond);
    ShowOnClick(home.shop, menu->popupShop.get());
    ShowOnClick(home.daily, daily);
    if (rate) OnClick(home.rate, rate, &RateGamePopup::Show);

    Node* music = Node::Create("Music");
    auto* source = music->AddComponent<engine::AudioSource>();
    source->SetLoop(true);
    AudioUtility::SetAudioGroup(source, AudioGroup::Music);
    menu->bgMusic = music->AddComponentWith<SFXClipVariant>([&](SFXClipVariant& v) {
        v.audioClips = {engine::AudioSynth::Get(engine::SynthClip::MusicHome)};
        v.audioSource = source;
    });
}

}  // namespace game
