#include "game/level/ui/LevelHudBuilder.h"

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/home/HomePopups.h"
#include "game/home/RateGamePopup.h"
#include "game/level/ui/BannerClearance.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/TrackFailUIController.h"
#include "game/level/ui/TrackPauseUIController.h"
#include "game/level/ui/TrackTransitionUIController.h"
#include "game/level/ui/UIManager.h"
#include "game/level/ui/UIPulseAnimation.h"
#include "game/level/ui/UnlockRampModePopup.h"
#include "game/profile/Utility.h"
#include "game/ui/ButtonScaleAnimation.h"
#include "game/ui/ScreenShape.h"
#include "game/ui/SimpleSlider.h"
#include "game/ui/SimpleSliderPointer.h"
#include "game/ui/UiKit.h"
#include "vehicle/controls/DrivingControls.h"

namespace game {
namespace {

using namespace kit;
using engine::Node;
using engine::RectTransform;
using engine::TextAnchor;
using engine::UiSprites;

// ---------------------------------------------------------------- in-level HUD

void BuildHud(Node* canvas, UIManager* ui) {
    Node* hud = FullScreen(canvas, "HUD");
    ui->goHud = hud;

    auto* pause = MakeButton(hud, "ButtonPause", {0, 1}, {62, -62}, {88, 88}, kDark, "", "pause");
    OnClick(pause, ui, &UIManager::OnClickPause);
    auto* restart =
        MakeButton(hud, "ButtonRestart", {0, 1}, {162, -62}, {88, 88}, kDark, "", "retry");
    OnClick(restart, ui, &UIManager::OnClickRestart);

    // Repair: the button pulses when the car is badly hurt; the hand and the note point at it.
    Node* repair = Group(hud, "Repair", {0, 1}, {62, -190}, {110, 110});
    ui->goRepair = repair;
    auto* repairButton =
        MakeButton(repair, "ButtonRepair", {0.5f, 0.5f}, {0, 0}, {96, 96}, kOrange, "");
    Node* rb = repairButton->node();
    // The first child of the repair button is its icon image (the pulse resets it to white).
    auto* wrench =
        Img(rb, "Icon", {0.5f, 0.5f}, {0, 4}, {60, 60}, UiSprites::Icon("wrench"), kWhite);
    wrench->node()->SetAsFirstSibling();
    Label(rb, "Label", {0.5f, 0}, {0, -16}, {120, 30}, "REPAIR", 20);
    AdBadge(rb);
    rb->AddComponent<UIPulseAnimation>();
    ui->buttonRepair = rb;
    OnClick(repairButton, ui, &UIManager::OnClickRepairCar);

    Node* tut = Group(repair, "TutRepair", {0.5f, 0.5f}, {110, -10}, {200, 80});
    Img(tut, "Hand", {0, 0.5f}, {34, 0}, {60, 60}, UiSprites::Icon("hand"), kWhite);
    Label(tut, "Text", {0, 0.5f}, {130, 0}, {140, 60}, "Tap to repair!", 22, kGold,
          TextAnchor::MiddleLeft);
    tut->SetActive(false);
    ui->tutRepair = tut;

    auto* noti =
        Img(repair, "NotiRepair", {0.5f, 0.5f}, {40, 40}, {36, 36}, UiSprites::Circle(), kRed);
    Label(noti->node(), "Mark", {0.5f, 0.5f}, {0, 1}, {36, 36}, "!", 26);
    noti->node()->SetActive(false);
    ui->notiRepair = noti->node();

    // The messages stack under the top edge, above the car in the chase view: the crash
    // mode's score bar or the checkpoint notification (a Track level has no score, a crash
    // level no checkpoints), then the explosion warning, then "FATALITY".
    auto* warning = Img(hud, "UIWarningExplosion", {0.5f, 1}, {0, -146}, {540, 52},
                        UiSprites::RoundedRect(22), {0.80f, 0.10f, 0.10f, 0.92f});
    Label(warning->node(), "Text", {0.5f, 0.5f}, {0, 0}, {520, 48},
          "<b>WARNING!</b> The car is about to explode!", 26);
    warning->node()->SetActive(false);
    ui->uiWarningExplosion = warning->node();

    // Checkpoint reached.
    auto* cp = Img(hud, "CheckPoint", {0.5f, 1}, {0, -64}, {420, 76}, UiSprites::RoundedRect(30),
                   {0.10f, 0.55f, 0.28f, 0.92f});
    Img(cp->node(), "Tick", {0, 0.5f}, {50, 0}, {52, 52}, UiSprites::Icon("tick"), kWhite);
    Label(cp->node(), "Text", {0.5f, 0.5f}, {24, 0}, {320, 70}, "<b>CHECKPOINT!</b>", 34);
    ui->checkPointAlphaGroup = cp->node()->AddComponent<engine::AlphaGroup>();
    cp->node()->SetActive(false);

    // The split against the best run, beside the checkpoint notification.
    auto* split = Label(hud, "TextSplit", {0.5f, 1}, {330, -64}, {220, 76}, "", 46);
    split->outlineWidth = 3;
    split->outlineColor = {0, 0, 0, 0.85f};
    split->node()->SetActive(false);
    ui->textSplit = split;

    // The crash mode's score: a bar towards the required score.
    Node* score = Group(hud, "Score", {0.5f, 1}, {0, -64}, {520, 100});
    Img(score, "Back", {0.5f, 0.5f}, {0, 0}, {520, 100}, UiSprites::RoundedRect(28), kDark);
    ui->textScore = Label(score, "TextScore", {0.5f, 1}, {0, -26}, {480, 44}, "00", 34, kGold);
    ui->textScoreRequire = Label(score, "TextScoreRequire", {0.5f, 0}, {0, 22}, {480, 28},
                                 "Reach 00", 20, {0.8f, 0.86f, 1, 1});
    auto* bar = Img(score, "SliderScore", {0.5f, 0.5f}, {0, -6}, {460, 18},
                    UiSprites::RoundedRect(9), kTrack);
    auto* fill =
        Img(bar->node(), "Fill", {0, 0.5f}, {0, 0}, {0, 18}, UiSprites::RoundedRect(9), kOrange);
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    fill->rectTransform()->SetPivot({0, 0.5f});
    auto* slider = bar->node()->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    slider->interactable = false;
    slider->SetValueWithoutNotify(0);
    ui->sliderScoreFallBreak = slider;
    score->SetActive(false);
    ui->goScore = score;

    auto* fatality =
        Label(hud, "TextFatality", {0.5f, 1}, {0, -200}, {800, 80}, "", 56, {1, 0.18f, 0.12f, 1});
    fatality->outlineWidth = 3;
    fatality->outlineColor = {0.2f, 0, 0, 1};
    fatality->node()->SetActive(false);
    ui->textFatality = fatality;
}

Node* BuildIntro(Node* canvas, UIManager* ui) {
    Node* intro = FullScreen(canvas, "PopupIntro");
    Img(intro, "BarTop", {0.5f, 1}, {0, -30}, {4000, 60}, nullptr, {0, 0, 0, 0.55f});
    Img(intro, "BarBottom", {0.5f, 0}, {0, 30}, {4000, 60}, nullptr, {0, 0, 0, 0.55f});
    auto* skip =
        MakeButton(intro, "ButtonSkip", {1, 0}, {-130, 110}, {200, 76}, kDark, "SKIP", "next");
    OnClick(skip, ui, &UIManager::OnSkipIntro);
    ui->popupIntro = intro;
    if (auto* clearance = canvas->GetComponent<BannerClearance>())
        clearance->extraWidgets.emplace_back(RectOf(skip->node()));
    return intro;
}

// ---------------------------------------------------------------- lose popup

TrackFailUIController* BuildFail(Node* canvas, UIManager* ui) {
    // Builds the lose popup: a dimmed full screen, a panel, and above it a title group and a
    // button group. The controller is added before the groups because it receives their alpha
    // groups.
    Node* popup = FullScreen(canvas, "PopupFail");
    popup->AddComponent<engine::Image>()->color = kDim;
    Panel(popup, "Panel", {0.5f, 0.5f}, {0, 10}, {760, 440});
    auto* fail = popup->AddComponent<TrackFailUIController>();

    Node* title = Group(popup, "Title", {0.5f, 0.5f}, {0, 150}, {720, 140});
    // Title and buttons have separate alpha groups, so the controller can fade one before the
    // other.
    fail->titleAlphaGroup = title->AddComponent<engine::AlphaGroup>();
    Img(title, "Ribbon", {0.5f, 0.5f}, {0, 34}, {420, 70}, UiSprites::RoundedRect(30), kRed);
    Label(title, "Heading", {0.5f, 0.5f}, {0, 34}, {400, 64}, "<b>LEVEL FAILED</b>", 36);
    // Left empty because the reason differs from loss to loss, for example
    // UIManager::kTitleWrecked or kTitleStuck.
    ui->textLoseTitle = Label(title, "TextTitle", {0.5f, 0.5f}, {0, -36}, {700, 60}, "", 38, kGold);

    // The four buttons form a grid with centres at x -170 and 170 and y 50 and -60. At 300 by 92
    // each, that leaves gaps of 40 across and 18 down.
    Node* buttons = Group(popup, "Buttons", {0.5f, 0.5f}, {0, -60}, {720, 240});
    fail->buttonAlphaGroup = buttons->AddComponent<engine::AlphaGroup>();
    auto* retry = MakeButton(buttons, "ButtonRetry", {0.5f, 0.5f}, {-170, 50}, {300, 92}, kGreen,
                             "RETRY", "retry", 32);
    OnClick(retry, ui, &UIManager::OnClickRetry);
    auto* next = MakeButton(buttons, "ButtonNextCheckpoint", {0.5f, 0.5f}, {170, 50}, {300, 92},
                            kBlue, "CHECKPOINT", "next", 24);
    Node* nb = next->node();
    // Child 0: the free first use; child 1: the ad badge.
    auto* freeMark =
        Img(nb, "FreeMarker", {1, 1}, {-20, -4}, {76, 34}, UiSprites::RoundedRect(14), kGold);
    // Dark on gold: no outline, which would smear the small letters.
    Label(freeMark->node(), "Text", {0.5f, 0.5f}, {0, 0}, {76, 34}, "<b>FREE</b>", 20,
          {0.3f, 0.15f, 0, 1})
        ->outlineWidth = 0;
    // Index 0 is set before index 1, which pushes the button's other children back to 2 and
    // beyond. Code that picks the markers by index depends on this order.
    freeMark->node()->SetSiblingIndex(0);
    auto* adMark = Img(nb, "AdMarker", {1, 1}, {-6, -6}, {40, 40}, UiSprites::Circle(), kPurple);
    Img(adMark->node(), "Icon", {0.5f, 0.5f}, {2, 0}, {24, 24}, UiSprites::Icon("play"), kWhite);
    adMark->node()->SetSiblingIndex(1);
    // Only the free marker shows at first. The two overlap in the same corner, so whoever switches
    // one on should switch the other off.
    adMark->node()->SetActive(false);
    // The button starts hidden. Positions in the grid are fixed, so its place simply stays empty
    // and the other three do not move.
    nb->SetActive(false);
    ui->buttonNextCheckpoint = nb;
    OnClick(next, ui, &UIManager::OnClickNextCP);
    auto* skip = MakeButton(buttons, "ButtonSkipLevel", {0.5f, 0.5f}, {-170, -60}, {300, 92},
                            kPurple, "SKIP LEVEL", "next", 26);
    AdBadge(skip->node());
    OnClick(skip, ui, &UIManager::OnSkipLevel);
    auto* home = MakeButton(buttons, "ButtonHome", {0.5f, 0.5f}, {170, -60}, {300, 92}, kDark,
                            "HOME", "home", 30);
    OnClick(home, ui, &UIManager::OnBackHome);

    // Switched off only after the children are built and wired.
    popup->SetActive(false);
    ui->popupLose = fail;
    return fail;
}

// ---------------------------------------------------------------- level complete

TrackCompleteUIController* BuildWin(Node* canvas, UIManager* ui) {
    Node* popup = FullScreen(canvas, "PopupWin");
    auto* back = popup->AddComponent<engine::Image>();
    back->color = {0.02f, 0.05f, 0.14f, 0.80f};
    auto* win = popup->AddComponent<TrackCompleteUIController>();
    win->background = back;
    win->imageDuration = 0.5f;
    win->rewardDuration = 0.45f;
    win->x3Duration = 0.4f;
    win->x3HighlightDuration = 0.9f;
    // A swing out and back per loop: the curve rises to the top and returns.
    win->x3HighlightCurve = engine::AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});

    Node* title = Group(popup, "Title", {0.5f, 1}, {0, -120}, {700, 170});
    win->imageRect = RectOf(title);
    win->imageAlphaGroup = title->AddComponent<engine::AlphaGroup>();
    Img(title, "Glow", {0.5f, 0.5f}, {0, 0}, {620, 260}, UiSprites::SoftCircle(),
        {1, 0.8f, 0.3f, 0.35f});
    Img(title, "Ribbon", {0.5f, 0.5f}, {0, -30}, {560, 84}, UiSprites::RoundedRect(36), kOrange);
    Label(title, "Text", {0.5f, 0.5f}, {0, -30}, {540, 80}, "<b>LEVEL COMPLETE!</b>", 42);
    for (int s = 0; s < 3; ++s) {
        float x = (s - 1) * 90.0f;
        float y = s == 1 ? 50.0f : 34.0f;
        float size = s == 1 ? 86.0f : 70.0f;
        Img(title, "Star" + std::to_string(s + 1), {0.5f, 0.5f}, {x, y}, {size, size},
            UiSprites::Icon("star"), kWhite);
    }

    Node* bonus = Group(popup, "Bonus", {0.5f, 0.5f}, {0, 90}, {420, 50});
    Label(bonus, "Caption", {0.5f, 0.5f}, {-120, 0}, {180, 46}, "BONUS", 26, {0.7f, 0.9f, 1, 1});
    win->textBonus =
        Label(bonus, "TextBonus", {0.5f, 0.5f}, {60, 0}, {160, 46}, "0", 30, {0, 1, 0.6f, 1});
    win->textCountBonus = Label(bonus, "TextCountBonus", {0.5f, 0.5f}, {170, 0}, {120, 46}, "x0",
                                30, {0, 1, 0.6f, 0});
    bonus->SetActive(false);
    win->goBonus = bonus;

    // The run's time against the best, under the buttons; the medal on the right.
    Node* run = Group(popup, "Run", {0.5f, 0.5f}, {0, -215}, {760, 60});
    win->runAlphaGroup = run->AddComponent<engine::AlphaGroup>();
    Img(run, "Back", {0.5f, 0.5f}, {0, 0}, {760, 60}, UiSprites::RoundedRect(26), {0, 0, 0, 0.45f});
    win->textRunTime = Label(run, "TextTime", {0.5f, 0.5f}, {-190, 0}, {360, 52}, "", 30, kWhite);
    win->textRunBest = Label(run, "TextBest", {0.5f, 0.5f}, {190, 0}, {360, 52}, "", 30, kGold);
    Node* medal = Group(popup, "Medal", {0.5f, 0.5f}, {450, 40}, {190, 210});
    win->medal = medal;
    win->medalAlphaGroup = medal->AddComponent<engine::AlphaGroup>();
    Img(medal, "Glow", {0.5f, 0.5f}, {0, 20}, {230, 230}, UiSprites::SoftCircle(),
        {1, 0.9f, 0.5f, 0.35f});
    Img(medal, "Rim", {0.5f, 0.5f}, {0, 20}, {140, 140}, UiSprites::Circle(),
        {0.1f, 0.1f, 0.12f, 1});
    win->medalImage =
        Img(medal, "Disc", {0.5f, 0.5f}, {0, 20}, {124, 124}, UiSprites::Circle(), kGold);
    Img(medal, "Star", {0.5f, 0.5f}, {0, 20}, {76, 76}, UiSprites::Icon("star"), kWhite);
    win->textMedal = Label(medal, "TextMedal", {0.5f, 0}, {0, 14}, {190, 40}, "", 30, kWhite);
    medal->SetActive(false);
    auto* record = Label(popup, "TextNewRecord", {0.5f, 0.5f}, {450, -112}, {300, 50},
                         "<b>NEW RECORD!</b>", 34, kGold);
    record->outlineWidth = 3;
    record->outlineColor = {0.35f, 0.1f, 0, 1};
    record->node()->SetActive(false);
    win->newRecord = record->node();
    win->newRecordAlphaGroup = record->node()->AddComponent<engine::AlphaGroup>();

    Node* reward = Group(popup, "Reward", {0.5f, 0.5f}, {0, 20}, {560, 100});
    win->rewardRect = RectOf(reward);
    win->rewardAlphaGroup = reward->AddComponent<engine::AlphaGroup>();
    auto* cash =
        Img(reward, "Cash", {0.5f, 0.5f}, {-130, 0}, {250, 84}, UiSprites::RoundedRect(30), kDark);
    Img(cash->node(), "Icon", {0, 0.5f}, {44, 0}, {60, 60}, UiSprites::Icon("coin"), kWhite);
    win->textCashReward =
        Label(cash->node(), "TextCash", {0.5f, 0.5f}, {30, 0}, {160, 70}, "0", 38, kGold);
    win->cashReward = cash->rectTransform();
    auto* diamond = Img(reward, "Diamond", {0.5f, 0.5f}, {140, 0}, {230, 84},
                        UiSprites::RoundedRect(30), kDark);
    Img(diamond->node(), "Icon", {0, 0.5f}, {44, 0}, {60, 60}, UiSprites::Icon("diamond"), kWhite);
    win->textDiamondReward = Label(diamond->node(), "TextDiamond", {0.5f, 0.5f}, {30, 0}, {150, 70},
                                   "0", 38, {0.6f, 0.9f, 1, 1});
    win->diamondReward = diamond->rectTransform();

    auto* claim = MakeButton(popup, "ButtonClaim", {0.5f, 0.5f}, {-150, -110}, {250, 90}, kGreen,
                             "CLAIM", nullptr, 34);
    win->claimRect = RectOf(claim->node());
    win->claimAlphaGroup = AlphaOf(claim->node());
    OnClick(claim, win, &TrackCompleteUIController::OnClickClaim);

    auto* x3 = MakeButton(popup, "ButtonX3", {0.5f, 0.5f}, {150, -110}, {270, 90}, kPurple, "");
    Node* xn = x3->node();
    Label(xn, "Times", {0, 0.5f}, {58, 0}, {90, 80}, "<b>x3</b>", 38, kGold);
    Img(xn, "Coin", {0.5f, 0.5f}, {6, 0}, {40, 40}, UiSprites::Icon("coin"), kWhite);
    win->textX3Reward = Label(xn, "TextX3", {1, 0.5f}, {-62, 0}, {110, 70}, "0", 32);
    AdBadge(xn);
    win->buttonX3Reward = xn;
    win->x3Rect = RectOf(xn);
    win->x3AlphaGroup = AlphaOf(xn);
    OnClick(x3, win, &TrackCompleteUIController::X3RewardButtonClicked);

    auto* side = MakeButton(popup, "ButtonFreeCash", {0, 0.5f}, {130, 40}, {200, 120}, kBlue, "");
    Node* sn = side->node();
    Img(sn, "Gift", {0.5f, 1}, {0, -40}, {56, 56}, UiSprites::Icon("gift"), kWhite);
    Label(sn, "Text", {0.5f, 0}, {0, 28}, {190, 40},
          "+" + Utility::Grouped(TrackCompleteUIController::kFreeCash), 28, kGold);
    AdBadge(sn);
    win->sideRewardRect = RectOf(sn);
    win->sideRewardAlphaGroup = AlphaOf(sn);
    OnClick(side, win, &TrackCompleteUIController::GetFreeRewards);

    Node* levelButtons = Group(popup, "LevelButtons", {0.5f, 0.5f}, {0, -110}, {900, 100});
    auto* home = MakeButton(levelButtons, "ButtonHome", {0.5f, 0.5f}, {-280, 0}, {240, 90}, kDark,
                            "HOME", "home", 30);
    win->homeRect = RectOf(home->node());
    win->homeAlphaGroup = AlphaOf(home->node());
    OnClick(home, win, &TrackCompleteUIController::BackHome);
    auto* replay = MakeButton(levelButtons, "ButtonReplay", {0.5f, 0.5f}, {0, 0}, {240, 90},
                              kOrange, "REPLAY", "retry", 30);
    win->retryRect = RectOf(replay->node());
    win->retryAlphaGroup = AlphaOf(replay->node());
    OnClick(replay, win, &TrackCompleteUIController::Replay);
    auto* driver = MakeButton(levelButtons, "ButtonNextDriver", {0.5f, 0.5f}, {0, 0}, {240, 90},
                              kOrange, "DRIVER", "next", 30);
    win->nextCharacterRect = RectOf(driver->node());
    win->nextCharacterAlphaGroup = AlphaOf(driver->node());
    driver->node()->SetActive(false);
    OnClick(driver, win, &TrackCompleteUIController::NextCharacter);
    auto* nextLevel = MakeButton(levelButtons, "ButtonNextLevel", {0.5f, 0.5f}, {280, 0}, {240, 90},
                                 kGreen, "NEXT", "next", 32);
    win->nextLevelRect = RectOf(nextLevel->node());
    win->nextLevelAlphaGroup = AlphaOf(nextLevel->node());
    OnClick(nextLevel, win, &TrackCompleteUIController::NextLevel);
    levelButtons->SetActive(false);

    popup->SetActive(false);
    ui->popupWin = win;
    return win;
}

// ---------------------------------------------------------------- mode unlock, rating

UnlockRampModePopup* BuildUnlockMode(Node* canvas, UIManager* ui) {
    // Builds the popup that announces a new mode. It contains one picture group per mode in the
    // same spot, and the buttons go to the popup's own controller rather than to UIManager.
    Node* popup = FullScreen(canvas, "PopupUnlockMode");
    auto* bg = popup->AddComponent<engine::Image>();
    bg->color = {0, 0, 0, 0.72f};
    auto* unlock = popup->AddComponent<UnlockRampModePopup>();
    unlock->bg = bg;
    unlock->showDuration = 0.35f;

    auto* dialog = Panel(popup, "Dialog", {0.5f, 0.5f}, {0, 0}, {700, 460});
    Node* d = dialog->node();
    // The rect and the alpha group belong to the dialog, not to the full-screen backdrop, so the
    // dialog can scale or fade while `bg` is handled on its own.
    unlock->main = dialog->rectTransform();
    unlock->alphaGroup = d->AddComponent<engine::AlphaGroup>();
    Img(d, "Ribbon", {0.5f, 1}, {0, -40}, {480, 76}, UiSprites::RoundedRect(32), kOrange);
    Label(d, "Title", {0.5f, 1}, {0, -40}, {460, 70}, "<b>NEW MODE!</b>", 38);

    Node* ramp = Group(d, "ImageRampMode", {0.5f, 0.5f}, {0, 40}, {600, 150});
    Img(ramp, "Glow", {0.5f, 0.5f}, {0, 0}, {360, 180}, UiSprites::SoftCircle(),
        {1, 0.4f, 0.1f, 0.5f});
    Label(ramp, "Name", {0.5f, 0.5f}, {0, 26}, {600, 70}, "<b>FALL BREAK</b>", 52, kGold);
    Label(ramp, "Text", {0.5f, 0.5f}, {0, -38}, {600, 44}, "Smash your car for the highest score!",
          24, {0.85f, 0.9f, 1, 1});
    Node* fly = Group(d, "ImageFlyMode", {0.5f, 0.5f}, {0, 40}, {600, 150});
    Label(fly, "Name", {0.5f, 0.5f}, {0, 26}, {600, 70}, "<b>FLY MODE</b>", 52, kGold);
    // The ramp picture is the one active by default. Both groups share a position, so showing this
    // one means hiding the other.
    fly->SetActive(false);
    unlock->imageRampMode = ramp;
    unlock->imageFlyMode = fly;

    auto* play = MakeButton(d, "ButtonPlayNow", {0.5f, 0}, {-140, 80}, {240, 88}, kGreen,
                            "PLAY NOW", "play", 28);
    OnClick(play, unlock, &UnlockRampModePopup::PlayNow);
    // Later and Close have separate handlers, so a change to how the popup is dismissed may need
    // to be made in both.
    auto* later =
        MakeButton(d, "ButtonLater", {0.5f, 0}, {140, 80}, {240, 88}, kDark, "LATER", nullptr, 28);
    OnClick(later, unlock, &UnlockRampModePopup::Later);
    auto* close =
        MakeButton(d, "ButtonClose", {1, 1}, {-20, -20}, {64, 64}, kRed, "X", nullptr, 30);
    OnClick(close, unlock, &UnlockRampModePopup::Close);

    popup->SetActive(false);
    ui->popupUnlockNewMode = unlock;
    return unlock;
}

// The rating prompt is the home screen's too; both screens build it the same way.
RateGamePopup* BuildRate(Node* canvas, UIManager* ui) {
    RateGamePopup* rate = BuildRateGamePopup(canvas);
    ui->popupRate = rate;
    return rate;
}

// ---------------------------------------------------------------- pause and fade

struct SliderParts {
    // The row's nodes hold these components; the struct only carries the pointers back to
    // BuildPause, which stores them in the controller.
    SimpleSlider* slider;
    engine::Image* fill;
    engine::Text* label;
};

// Builds one row of caption, slider and percentage. `y` is the row's offset from the centre of the
// panel. It sets no volume and connects no callback; that is left to the owner of the returned
// parts.
SliderParts VolumeRow(Node* parent, const std::string& name, float y, const char* caption) {
    Node* row = Group(parent, name, {0.5f, 0.5f}, {0, y}, {560, 70});
    Label(row, "Caption", {0, 0.5f}, {70, 0}, {140, 50}, caption, 26, kWhite,
          TextAnchor::MiddleLeft);
    auto* track = Img(row, "Slider", {0.5f, 0.5f}, {30, 0}, {280, 22}, UiSprites::RoundedRect(11),
                      kTrack, true);
    // A filled image cuts its sprite rather than slicing it: a gradient keeps its look at any
    // fill amount.
    auto* fill =
        Img(track->node(), "Fill", {0.5f, 0.5f}, {0, 0}, {276, 18},
            UiSprites::LinearGradient({1, 0.45f, 0.08f, 1}, {1, 0.8f, 0.2f, 1}, false), kWhite);
    // The fill keeps its full width of 276 and is cut horizontally by its fill amount. Resizing
    // the rect instead would squeeze the gradient.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    auto* handle = Img(track->node(), "Handle", {0.5f, 0.5f}, {0, 0}, {44, 44}, UiSprites::Circle(),
                       kWhite, true);
    Img(handle->node(), "Dot", {0.5f, 0.5f}, {0, 0}, {18, 18}, UiSprites::Circle(), kOrange);
    // Created before the slider, whose setup below needs the pointer component as well as the
    // handle's rect.
    auto* pointer = handle->node()->AddComponent<SimpleSliderPointer>();
    // The references are assigned in the setup callback, so they belong to the component's
    // creation instead of being patched in afterwards.
    auto* slider = track->node()->AddComponentWith<SimpleSlider>([&](SimpleSlider& s) {
        s.sliderRect = track->rectTransform();
        s.pointerRect = handle->rectTransform();
        s.pointer = pointer;
        s.direction = SimpleSlider::Direction::Horizontal;
    });
    // A placeholder until the real volume is written.
    auto* label = Label(row, "TextVolume", {1, 0.5f}, {-50, 0}, {100, 50}, "100%", 26, kGold);
    return {slider, fill, label};
}

TrackPauseUIController* BuildPause(Node* canvas, UIManager* ui) {
    Node* popup = FullScreen(canvas, "PopupPause");
    popup->AddComponent<engine::Image>()->color = kDim;
    auto* pause = popup->AddComponent<TrackPauseUIController>();
    auto* panel = Panel(popup, "Panel", {0.5f, 0.5f}, {0, 0}, {640, 520});
    Node* p = panel->node();
    Img(p, "Ribbon", {0.5f, 1}, {0, -58}, {360, 72}, UiSprites::RoundedRect(30), kBlue);
    Label(p, "Title", {0.5f, 1}, {0, -58}, {340, 66}, "<b>PAUSED</b>", 38);

    SliderParts music = VolumeRow(p, "Music", 124, "Music");
    pause->musicSlider = music.slider;
    pause->filledImageMusicVolume = music.fill;
    pause->textMusicVolume = music.label;
    SliderParts sound = VolumeRow(p, "Sound", 54, "Sound");
    pause->soundSlider = sound.slider;
    pause->filledImageSoundVolume = sound.fill;
    pause->textSoundVolume = sound.label;

    Node* gRow = Group(p, "Graphics", {0.5f, 0.5f}, {0, -14}, {560, 70});
    Label(gRow, "Caption", {0, 0.5f}, {70, 0}, {140, 50}, "Graphics", 26, kWhite,
          TextAnchor::MiddleLeft);
    auto* toggle = MakeButton(gRow, "ButtonGraphic", {0.5f, 0.5f}, {60, 0}, {200, 62}, kDark, "");
    Node* tn = toggle->node();
    auto* low = Img(tn, "ImgGraphicLow", {0.5f, 0.5f}, {0, 0}, {196, 58},
                    UiSprites::RoundedRect(24), {0.45f, 0.48f, 0.58f, 1});
    Label(low->node(), "Text", {0.5f, 0.5f}, {0, 0}, {190, 56}, "LOW", 26);
    auto* high = Img(tn, "ImgGraphicHigh", {0.5f, 0.5f}, {0, 0}, {196, 58},
                     UiSprites::RoundedRect(24), kGreen);
    Label(high->node(), "Text", {0.5f, 0.5f}, {0, 0}, {190, 56}, "HIGH", 26);
    pause->imgGraphicLow = low;
    pause->imgGraphicHigh = high;
    OnClick(toggle, pause, &TrackPauseUIController::OnClickGraphicQuality);

    Node* ghostRow = Group(p, "Ghost", {0.5f, 0.5f}, {0, -84}, {560, 70});
    Label(ghostRow, "Caption", {0, 0.5f}, {70, 0}, {140, 50}, "Ghost", 26, kWhite,
          TextAnchor::MiddleLeft);
    auto* ghost = MakeButton(ghostRow, "ButtonGhost", {0.5f, 0.5f}, {60, 0}, {200, 62}, kDark, "");
    Node* gn = ghost->node();
    auto* ghostOff = Img(gn, "ImgGhostOff", {0.5f, 0.5f}, {0, 0}, {196, 58},
                         UiSprites::RoundedRect(24), {0.45f, 0.48f, 0.58f, 1});
    Label(ghostOff->node(), "Text", {0.5f, 0.5f}, {0, 0}, {190, 56}, "OFF", 26);
    auto* ghostOn =
        Img(gn, "ImgGhostOn", {0.5f, 0.5f}, {0, 0}, {196, 58}, UiSprites::RoundedRect(24), kGreen);
    Label(ghostOn->node(), "Text", {0.5f, 0.5f}, {0, 0}, {190, 56}, "ON", 26);
    pause->imgGhostOff = ghostOff;
    pause->imgGhostOn = ghostOn;
    OnClick(ghost, pause, &TrackPauseUIController::OnClickGhost);

    auto* resume = MakeButton(p, "ButtonContinue", {0.5f, 0}, {140, 70}, {250, 88}, kGreen,
                              "CONTINUE", "play", 28);
    OnClick(resume, pause, &TrackPauseUIController::Continue);
    auto* home =
        MakeButton(p, "ButtonHome", {0.5f, 0}, {-140, 70}, {250, 88}, kDark, "HOME", "home", 28);
    OnClick(home, pause, &TrackPauseUIController::BackHome);

    popup->SetActive(false);
    ui->popupPause = pause;
    return pause;
}

TrackTransitionUIController* BuildTransition(Node* canvas, UIManager* ui) {
    // The controller sits on a root that stays active, and only the image below it is switched
    // off. If the root were inactive, the controller could not run its own fade.
    Node* root = FullScreen(canvas, "Transition");
    auto* transition = root->AddComponent<TrackTransitionUIController>();
    Node* fade = FullScreen(root, "ImageFade");
    auto* image = fade->AddComponent<engine::Image>();
    // Black with alpha 0, so switching the image on changes nothing on screen until its alpha
    // rises.
    image->color = {0, 0, 0, 0};
    fade->SetActive(false);
    transition->imageFade = image;
    ui->popupTransition = transition;
    return transition;
}

}  // namespace

LevelHud BuildLevelHud(vehicle::DrivingControls* controls) {
    LevelHud hud;
    Node* canvas = Node::Create("LevelHud");
    canvas->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 0.5f;
        // Over the driving controls (10), so the popups cover them.
        c.sortOrder = 20;
    });
    canvas->AddComponent<CanvasFit>();
    hud.canvas = canvas;
    auto* ui = canvas->AddComponent<UIManager>();
    ui->drivingControls = controls;
    hud.uiManager = ui;
    // The banner advert sits at the bottom centre: the bottom row makes way for it.
    canvas->AddComponent<BannerClearance>()->controls = controls;

    BuildHud(canvas, ui);
    hud.popupIntro = BuildIntro(canvas, ui);
    hud.popupLose = BuildFail(canvas, ui);
    hud.popupWin = BuildWin(canvas, ui);
    hud.popupUnlockNewMode = BuildUnlockMode(canvas, ui);
    hud.popupRate = BuildRate(canvas, ui);
    hud.popupPause = BuildPause(canvas, ui);
    hud.transition = BuildTransition(canvas, ui);
    hud.uiWarningExplosion = ui->uiWarningExplosion.get();

    // One blocker over everything, shared by the panels while they animate.
    Node* blocker = FullScreen(canvas, "Blocker");
    blocker->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    blocker->SetActive(false);
    for (BaseUIController* panel :
         std::initializer_list<BaseUIController*>{hud.popupLose, hud.popupWin, hud.popupPause})
        panel->blocker = blocker;
    return hud;
}

}  // namespace game
