#include "game/home/MainMenuManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/platform/Platform.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdManager.h"
#include "game/ads/HudAds.h"
#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/audio/AudioMaster.h"
#include "game/audio/SFXClipVariant.h"
#include "game/cameras/GarageCameraController.h"
#include "game/core/SceneIndex.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/GarageController.h"
#include "game/home/DailyRewardPopup.h"
#include "game/home/ModeUIFrame.h"
#include "game/home/ShopUIController.h"
#include "game/home/TrackUIController.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/level/MedalLook.h"
#include "game/profile/Constants.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/SaturatingAdd.h"
#include "game/profile/UserData.h"
#include "game/profile/Utility.h"
#include "game/ui/UiKit.h"

namespace game {
namespace {

/// The home screen of the moment answers the purse events of the garage and the daily reward.
[[maybe_unused]] const bool kPurseListeners = [] {
    Purse::Changed().Add([](Purse::Kind kind) {
        if (MainMenuManager* m = MainMenuManager::Instance()) m->OnPurseChanged(kind);
    });
    Purse::ShortOf().Add([](Purse::Kind kind) {
        if (MainMenuManager* m = MainMenuManager::Instance()) m->OnPurseShort(kind);
    });
    return true;
}();

constexpr glm::vec4 kUnlockedTint{1, 1, 1, 1};
constexpr glm::vec4 kLockedTint{0.3f, 0.3f, 0.3f, 1};
constexpr glm::vec4 kRecordTint{1, 1, 1, 1};
constexpr glm::vec4 kNoRecordTint{0.55f, 0.60f, 0.72f, 1};
/// The decorative car drives this far along its road before it starts over.
constexpr float kCarHomeRun = 463.5f;
constexpr float kCarHomeSeconds = 6;

// Loads the profile on first use, so a handler works even when nothing has loaded it yet. The
// reference is to the shared object: writes through it are seen by every later reader.
UserData& Profile() {
    if (!UserData::current) UserData::Load(false);
    return *UserData::current;
}

/// The entrance of one card or entry: it fades in and settles from a little larger.
void Entrance(engine::Node* n, float startAlpha, float delay) {
    if (!n) return;
    auto* group = n->GetComponent<engine::AlphaGroup>();
    if (!group) group = n->AddComponent<engine::AlphaGroup>();
    // The fade belongs to the group and the scale to the node, so both are killed. Otherwise
    // reopening a list quickly would leave old and new tweens writing the same values.
    engine::Tweens::Kill(group);
    engine::Tweens::Kill(n);
    // The start values are set at once because the tweens are delayed; without this the entry
    // would stand fully visible until its turn came.
    group->alpha = startAlpha;
    engine::DOFade(group, 1, 0.5f).SetDelay(delay);
    n->transform().SetLocalScale({1.05f, 1.05f, 1});
    // OutBack overshoots its target, so the scale dips slightly below 1 before it settles.
    engine::DOScale(n, 1.0f, 0.5f).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

}  // namespace

void MainMenuManager::Awake() {
    instance = engine::Ref<MainMenuManager>(this);
    StartLoadingWait();

    cameraController = engine::Ref<GarageCameraController>(
        engine::FindFirstObjectOfType<GarageCameraController>(true));
    if (GarageCameraController* cam = cameraController.get()) {
        cameraWorldPos = cam->transform().position();
        cam->SetCameraLocalPosition(startCameraLocalPos, 0);
        cam->SetRotation(startCameraRotation.x, startCameraRotation.y, 0);
        cam->node()->SetActive(false);
    }

    if (!loadRemoteConfigCachedData) {
        RemoteConfigControl::LoadCachedData();
        loadRemoteConfigCachedData = true;
    }
    if (AudioMaster* audio = AudioMaster::Instance()) {
        audio->SetEnabled(AudioGroup::Music, true);
        audio->SetEnabled(AudioGroup::Effect, true);
    }

    SetCashUI();
    SetDiamondUI();
    SetTrackUI();
    SetTrackFallBreakUI();

    const int shown = std::clamp(Profile().numTrackUnlocked, 1, Constants::MAX_LEVEL_TRACK);
    if (textTrackUnlocked)
        textTrackUnlocked->text =
            std::to_string(shown) + "/" + std::to_string(Constants::MAX_LEVEL_TRACK);
    if (textVersion) textVersion->text = "Version " + engine::Platform::AppVersion();

    SetCarHomeMove();
    LoadingManager::checkpointIndex = -1;
}

void MainMenuManager::OnDestroy() {
    // Clears the pointer only while it is still this object, so a manager that woke later and
    // replaced it stays registered.
    if (instance.get() == this) instance = {};
}

void MainMenuManager::OnPurseChanged(Purse::Kind kind) {
    if (kind == Purse::Kind::Cash) SetCashUI();
    if (kind == Purse::Kind::Diamond) SetDiamondUI();
}

void MainMenuManager::OnPurseShort(Purse::Kind kind) {
    if (kind == Purse::Kind::Diamond && popupShop) popupShop->Show();
    if (kind == Purse::Kind::Cash && popupOfferCash) popupOfferCash->SetActive(true);
}

// The lambda captures nothing and takes self as a parameter: parameters are copied into the
// coroutine's frame, while captures would die with the temporary lambda at the first wait.
void MainMenuManager::StartLoadingWait() {
    StartRoutine([](MainMenuManager* self) -> engine::Routine {
        LoadingManager* loading = LoadingManager::Instance();
        // A delay of 0.3 plus 1.7 seconds of filling ends with the 2 second wait below. A title
        // already partly filled is left alone.
        if (loading && loading->imageTitle && loading->imageTitle->fillAmount() == 0)
            engine::DOFillAmount(loading->imageTitle.get(), 1, 1.7f).SetDelay(0.3f);
        co_await engine::Wait(2.0);
        self->LoadingCompleted();
    }(this));
}

// Fades the loading screen out, then waits half a second before starting the music and deciding on
// the daily reward. playSceneLoaded separates the first home load of the process from later
// returns.
void MainMenuManager::LoadingCompleted() {
    StartRoutine([](MainMenuManager* self) -> engine::Routine {
        if (LoadingManager* loading = LoadingManager::Instance()) loading->FadeOut();
        if (AdManager* ads = AdManager::Instance()) ads->SetBannerVisibility(true);
        co_await engine::Wait(0.5);
        LoadingManager::isPlayOver = false;
        if (self->bgMusic) self->bgMusic->Play();

        UserData& p = Profile();
        TempData& temp = p.tempData;
        DailyRewardPopup* daily = self->popupDailyReward.get();
        // On a return to home the session number does not matter: an available reward opens the
        // popup as long as receiveRewardIndex is at most 5.
        if (playSceneLoaded) {
            if (temp.IsDailyRewardAvailable() && temp.receiveRewardIndex <= 5 && daily)
                daily->Show();
            if (daily && daily->dailyRewardButtonWarningObject)
                daily->dailyRewardButtonWarningObject->SetActive(temp.IsDailyRewardAvailable());
        } else {
            // On the first load of the process the popup also needs session 2 or later, so a
            // player's first session starts without it.
            if (temp.IsDailyRewardAvailable() && p.session >= 2 && temp.receiveRewardIndex <= 5 &&
                daily)
                daily->Show();
            if (p.session == 1 && !temp.logEvent_FirstSessionLoadingCompleted) {
                // Set together with the push, so the event is not sent again while this flag
                // lasts.
                temp.logEvent_FirstSessionLoadingCompleted = true;
                AppEventTracker::PushEventProperty_Level(1, GameModeName(GameMode::Track));
            }
            playSceneLoaded = true;
        }
    }(this));
}

// The text does not follow the profile by itself; call this after each change of cash, as
// OnClickGetCash does.
void MainMenuManager::SetCashUI() {
    if (textCash) textCash->text = Utility::Convert(Profile().cash);
}

void MainMenuManager::SetDiamondUI() {
    if (textDiamond) textDiamond->text = Utility::Convert(Profile().diamond);
}

namespace {

/// One list entry cloned from the template under `content`.
TrackUIController* MakeEntry(engine::Node* templ, engine::Node* content, int index, bool unlocked,
                             const std::shared_ptr<engine::Sprite>& picture, int cash, int diamond,
                             std::function<void()> onSelect) {
    engine::Node* n = engine::Instantiate(*templ, content);
    n->SetName("Track" + std::to_string(index + 1));
    n->SetActive(true);
    auto* entry = n->GetComponent<TrackUIController>();
    if (!entry) return nullptr;
    if (entry->textTrack) entry->textTrack->text = std::to_string(index + 1);
    if (entry->buttonSelect) {
        entry->buttonSelect->onClick.Add(std::move(onSelect));
        entry->buttonSelect->interactable = unlocked;
    }
    if (entry->imageScreenshot) {
        if (picture) entry->imageScreenshot->sprite = picture;
        entry->imageScreenshot->color = unlocked ? kUnlockedTint : kLockedTint;
    }
    if (entry->goLock) entry->goLock->SetActive(!unlocked);
    entry->rewardCash = cash;
    entry->rewardDiamond = diamond;
    if (entry->textRewardCash) entry->textRewardCash->text = Utility::Grouped(cash);
    if (entry->textRewardDiamond) entry->textRewardDiamond->text = Utility::Grouped(diamond);
    return entry;
}

/// The level's best medal and time (a crash level's best score) from the records.
void ShowRecord(TrackUIController* entry, GameMode mode, int index) {
    if (!entry) return;
    const LevelRecords::Entry* record = LevelRecords::Current().Find(mode, index);
    // The level files are read (once) only for a level with a record: its medal needs them.
    auto level = [&]() -> const LevelTemplate* {
        const auto& levels = LevelLoader::Levels(mode);
        return index < static_cast<int>(levels.size())
                   ? levels[static_cast<std::size_t>(index)].get()
                   : nullptr;
    };
    Medal medal = Medal::None;
    bool has = false;
    std::string best = mode == GameMode::FallBreak ? "-" : FormatRunTime(0);
    if (record && mode == GameMode::FallBreak && record->bestScore > 0) {
        has = true;
        best = Utility::Grouped(record->bestScore);
        if (const LevelTemplate* l = level())
            medal = MedalForScore(record->bestScore, l->scoreRequire);
    } else if (record && mode == GameMode::Track && record->bestSeconds > 0) {
        has = true;
        best = FormatRunTime(record->bestSeconds);
        if (const LevelTemplate* l = level())
            medal = MedalForTime(record->bestSeconds, l->authorSeconds);
    }
    if (entry->textBest) {
        entry->textBest->text = best;
        entry->textBest->color = has ? kRecordTint : kNoRecordTint;
    }
    if (entry->imageMedal) entry->imageMedal->color = MedalColour(medal);
}

// Gives null outside the vector, so a list with fewer pictures than levels still builds.
std::shared_ptr<engine::Sprite> PictureAt(const std::vector<std::shared_ptr<engine::Sprite>>& v,
                                          int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : nullptr;
}

}  // namespace

void MainMenuManager::SetTrackUI() {
    if (!templateTrackUI || !tfTrackUI) return;
    const int unlocked = Profile().numTrackUnlocked;
    engine::Ref<MainMenuManager> self(this);
    for (int i = 0; i < Constants::MAX_LEVEL_TRACK; ++i) {
        TrackUIController* entry =
            MakeEntry(templateTrackUI.get(), tfTrackUI.get(), i, i < unlocked,
                      PictureAt(arSpriteTrackUI, i), 500 + 500 * i, 5 + 5 * i, [self, i] {
                          if (MainMenuManager* m = self.get())
                              m->OnClickSelectTrack(GameMode::Track, i);
                      });
        ShowRecord(entry, GameMode::Track, i);
        if (entry) listGoTrackUI.emplace_back(entry->node());
    }
}

void MainMenuManager::SetTrackFallBreakUI() {
    if (!templateTrackUI || !tfTrackFallBreakUI) return;
    const int unlocked = Profile().numTrackFallBreakUnlocked;
    engine::Ref<MainMenuManager> self(this);
    for (int i = 0; i < Constants::MAX_LEVEL_FALL_BREAK; ++i) {
        TrackUIController* entry = MakeEntry(templateTrackUI.get(), tfTrackFallBreakUI.get(), i,
                                             i < unlocked, PictureAt(arSpriteTrackFallBreakUI, i),
                                             3000 + 500 * i, 30 + 5 * i, [self, i] {
                                                 if (MainMenuManager* m = self.get())
                                                     m->OnClickSelectTrack(GameMode::FallBreak, i);
                                             });
        ShowRecord(entry, GameMode::FallBreak, i);
    }
}

// Opens the mode chooser and refreshes both cards from the profile. With isBack the panel is
// already on screen, so it starts opaque instead of fading in from nothing; the cards replay their
// entrance either way.
void MainMenuManager::ShowMode(bool isBack) {
    if (goTrack) {
        goTrack->SetActive(true);
        auto* group = goTrack->GetComponent<engine::AlphaGroup>();
        if (!group) group = goTrack->AddComponent<engine::AlphaGroup>();
        // Also stops a fade-out begun by OnClickBack, whose completion would switch the panel off
        // again.
        engine::Tweens::Kill(group);
        group->alpha = isBack ? 1.f : 0.f;
        engine::DOFade(group, 1, 0.5f);
    }
    if (goScrollMode) goScrollMode->SetActive(true);
    // The cards follow one another: the first starts after 0.45 seconds, the second after 0.5.
    for (std::size_t k = 0; k < frameModes.size(); ++k)
        if (ModeUIFrame* card = frameModes[k].get())
            Entrance(card->node(), 0, 0.4f + 0.05f * static_cast<float>(k + 1));

    const UserData& p = Profile();
    if (!frameModes.empty() && frameModes[0])
        frameModes[0]->SetData(p.numTrackUnlocked, Constants::MAX_LEVEL_TRACK);
    if (frameModes.size() > 1 && frameModes[1]) {
        ModeUIFrame* fall = frameModes[1].get();
        // The comparison is strict. With a threshold of 5, a count of 5 keeps the card locked and
        // 6 opens it, so level 6 must be open, not just level 5.
        if (RemoteConfigControl::levelUnlock_fallBreak < p.numTrackUnlocked) {
            fall->Unlock();
            fall->SetData(p.numTrackFallBreakUnlocked, Constants::MAX_LEVEL_FALL_BREAK);
        } else {
            fall->Lock(RemoteConfigControl::levelUnlock_fallBreak);
        }
    }
}

void MainMenuManager::OnClickPlay() {
    if (popupListLevel) popupListLevel->SetActive(true);
}

// Shows the list and replays its entrance, the first entry after 0.45 seconds and the tenth after
// 0.9. OnClickShowHome calls it again when the garage is left.
void MainMenuManager::OnClickFallMode() {
    if (goScrollFallBreak) goScrollFallBreak->SetActive(true);
    if (!tfTrackFallBreakUI) return;
    for (std::size_t k = 0; k < tfTrackFallBreakUI->childCount(); ++k)
        Entrance(tfTrackFallBreakUI->GetChild(k), 0, 0.4f + 0.05f * static_cast<float>(k + 1));
}

void MainMenuManager::OnClickTrackMode() {
    if (goScrollTrack) goScrollTrack->SetActive(true);
    if (!tfTrackUI) return;
    // The steps are shorter than in the other list: the tenth entry starts after 0.2 seconds, so a
    // long list still appears quickly.
    for (std::size_t k = 0; k < tfTrackUI->childCount(); ++k)
        Entrance(tfTrackUI->GetChild(k), 0.01f, 0.1f + 0.01f * static_cast<float>(k + 1));
    // Positions are read a moment later, not in the same call that switches the list on. The Ref
    // covers a scene unloaded in between.
    DelayDoFunction(0.01f, [self = engine::Ref<MainMenuManager>(this)] {
        MainMenuManager* m = self.get();
        if (!m || !m->tfTrackUI) return;
        const int n = Profile().numTrackUnlocked;
        // With fewer than five levels open the list stays where it is.
        if (n < 5) return;
        // The last unlocked entry is brought to the start of the list; a count past the last
        // entry (a hand-edited profile) stops at the last one.
        const int last = std::min<int>(n, static_cast<int>(m->tfTrackUI->childCount())) - 1;
        // An empty list gives -1 here, which is no valid child.
        if (last < 0) return;
        engine::RectTransform* entry = kit::RectOf(m->tfTrackUI->GetChild(last));
        engine::RectTransform* content = kit::RectOf(m->tfTrackUI.get());
        // Shifting the content by the entry's negated x brings that entry to the origin: an entry
        // at 2000 puts the content at -2000.
        if (entry && content) content->SetAnchoredPosition({-entry->anchoredPosition().x, 0});
    });
}

// Records the level, with id counted from 0, and its mode, then leads to the garage to pick a car.
// Only the list popup's own node is switched off; the scroll inside keeps its active flag, which
// OnClickShowHome relies on.
void MainMenuManager::OnClickSelectTrack(GameMode gameMode, int id) {
    currentTrackSelected = id;
    UserData& p = Profile();
    p.currentTrackSelected = id;
    p.currentModeSelected = gameMode;
    if (popupHome) popupHome->SetActive(false);
    if (popupGarage) popupGarage->SetActive(true);
    if (popupListLevel) popupListLevel->SetActive(false);
    if (cameraHome) cameraHome->SetActive(false);
    if (GarageCameraController* cam = cameraController.get()) {
        cam->node()->SetActive(true);
        cam->SetTransform(garageCameraLocalPos, garageCameraRotation.x, garageCameraRotation.y, 1);
    }
    // Marks the garage as entered from a level list, so leaving it goes back there and not to
    // home.
    LoadingManager::isInGarageHome = false;
    if (GarageController* garage = GarageController::Instance())
        garage->UpdateCarFrameState(garage->currentCarSelected.get());
}

// Enters the garage straight from home with no level chosen. The flag set below makes
// OnClickShowHome lead back to home.
void MainMenuManager::OnClickGarage() {
    if (popupGarage) popupGarage->SetActive(true);
    if (popupHome) popupHome->SetActive(false);
    if (GarageCameraController* cam = cameraController.get()) {
        cam->node()->SetActive(true);
        cam->SetTransform(garageCameraLocalPos, garageCameraRotation.x, garageCameraRotation.y, 1);
    }
    if (cameraHome) cameraHome->SetActive(false);
    LoadingManager::isInGarageHome = true;
    if (GarageController* garage = GarageController::Instance())
        garage->UpdateCarFrameState(garage->currentCarSelected.get());
}

// Stores the selected car in the profile, then leaves the garage by the same path as
// OnClickShowHome.
void MainMenuManager::OnClickReady() {
    if (GarageController* garage = GarageController::Instance())
        if (CarUIFrame* entry = garage->currentCarSelected.get())
            Profile().currentCarSelected = entry->index;
    OnClickShowHome();
}

// Leaves the garage by the way it was entered. From home, the return runs inside the
// interstitial's first callback and the other two only report the event; from a level list, the
// list popup simply reappears.
void MainMenuManager::OnClickShowHome() {
    if (LoadingManager::isInGarageHome) {
        engine::Ref<MainMenuManager> self(this);
        HudAds::Interstitial(
            [self] {
                if (MainMenuManager* m = self.get()) m->ReturnHome();
            },
            [] { AppEventTracker::PushEvent_Force_Ads("back_home", true); },
            [] { AppEventTracker::PushEvent_Force_Ads("back_home", false); });
        return;
    }
    if (popupGarage) popupGarage->SetActive(false);
    if (popupListLevel) popupListLevel->SetActive(true);
    // activeSelf is the node's own flag and survives the popup being hidden, so it tells which
    // list was open. Running that list's handler replays its entrance, and for the track list also
    // its scrolling.
    if (goScrollFallBreak && goScrollFallBreak->activeSelf()) OnClickFallMode();
    if (goScrollTrack && goScrollTrack->activeSelf()) OnClickTrackMode();
}

void MainMenuManager::ReturnHome() {
    if (GarageCameraController* cam = cameraController.get()) {
        const glm::vec3 pos = cam->GetCameraLocalPos();
        // Both position and rotation must be more than 0.1 off for the 0.5 to be used; otherwise 0
        // is passed. From garageCameraLocalPos, for example, the position is about 1.99 units
        // away.
        const bool moved = glm::length(pos - startCameraLocalPos) > 0.1f &&
                           glm::length(cam->pitchRawRotation - startCameraRotation) > 0.1f;
        cam->SetTransform(startCameraLocalPos, startCameraRotation.x, startCameraRotation.y,
                          moved ? 0.5f : 0.f);
    }
    if (popupGarage) popupGarage->SetActive(false);
    if (popupHome) popupHome->SetActive(true);
    if (cameraController) cameraController->node()->SetActive(false);
    if (cameraHome) cameraHome->SetActive(true);
}

// Stores the car before leaving, because the level is loaded from a later step of the routine.
void MainMenuManager::OnClickPlayGame() {
    if (GarageController* garage = GarageController::Instance())
        if (CarUIFrame* entry = garage->currentCarSelected.get())
            Profile().currentCarSelected = entry->index;
    if (LoadingManager* loading = LoadingManager::Instance()) loading->FadeIn();
    StartRoutine([]() -> engine::Routine {
        if (AdManager* ads = AdManager::Instance()) ads->SetBannerVisibility(false);
        // Gives the loading screen half a second to fade in before the scene is replaced.
        co_await engine::Wait(0.5);
        if (engine::Engine* e = engine::Engine::Current()) e->scenes().LoadScene(kSceneLevel);
    }());
}

// Goes back one step at a time. With a level list open it closes the list and shows the mode
// chooser; from the chooser it fades the panel out and returns to home.
void MainMenuManager::OnClickBack() {
    const bool track = goScrollTrack && goScrollTrack->activeSelf();
    const bool fall = goScrollFallBreak && goScrollFallBreak->activeSelf();
    if (track || fall) {
        if (track) goScrollTrack->SetActive(false);
        if (fall) goScrollFallBreak->SetActive(false);
        ShowMode(true);
        return;
    }
    if (goTrack) {
        auto* group = goTrack->GetComponent<engine::AlphaGroup>();
        if (!group) group = goTrack->AddComponent<engine::AlphaGroup>();
        engine::Tweens::Kill(group);
        // The panel is switched off only when the fade ends, otherwise it would vanish at once.
        // The captured Ref covers a node destroyed meanwhile.
        engine::DOFade(group, 0, 0.3f).OnComplete([node = goTrack] {
            if (engine::Node* n = node.get()) n->SetActive(false);
        });
    }
    if (popupGarage) popupGarage->SetActive(false);
    if (popupHome) popupHome->SetActive(true);
    if (cameraController) cameraController->node()->SetActive(false);
    if (cameraHome) cameraHome->SetActive(true);
}

void MainMenuManager::OnClickGetCash() {
    engine::Ref<MainMenuManager> self(this);
    HudAds::Rewarded(
        [self] {
            UserData& p = Profile();
            p.cash = SaturatingAdd(p.cash, Constants::CASH_REWARD_ADS);
            UserData::MarkChanged();
            if (MainMenuManager* m = self.get()) m->SetCashUI();
        },
        "get_cash");
}

void MainMenuManager::OnClickGetDiamond() {
    engine::Ref<MainMenuManager> self(this);
    HudAds::Rewarded(
        [self] {
            UserData& p = Profile();
            p.diamond = SaturatingAdd(p.diamond, kFreeDiamondReward);
            UserData::MarkChanged();
            if (MainMenuManager* m = self.get()) m->SetDiamondUI();
        },
        "get_diamond");
}

// Shows one hint at a time: a call made while another is up is dropped, not queued. A hint holds
// for 1.5 seconds and fades for 0.5, so the next is accepted after 2 seconds.
void MainMenuManager::ShowText(const std::string& st) {
    if (isShowingHint || !tempText) return;
    isShowingHint = true;
    engine::Text* text = tempText.get();
    engine::Node* n = text->node();
    engine::Tweens::Kill(text);
    engine::Tweens::Kill(n);
    n->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    n->transform().SetLocalScale({1, 1, 1});
    // The previous hint left both colours fully transparent, so they must be restored or the new
    // text would be invisible.
    text->color = {1, 1, 1, 1};
    text->outlineColor = {0, 0, 0, 1};
    text->text = st;
    // A short pop: up to 1.1 in 0.05 seconds, then back to 1 in 0.2.
    engine::DOScale(n, glm::vec3(1.1f, 1.1f, 1), 0.05f)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([node = engine::Ref<engine::Node>(n)] {
            if (engine::Node* m = node.get()) engine::DOScale(m, 1.0f, 0.2f);
        });
    engine::DOColor(text, {1, 1, 1, 0}, 0.5f).SetDelay(1.5f);
    // The outline has its own colour and must fade along with the text. Its completion is what
    // lets the next hint in.
    engine::DOOutlineColor(text, {1, 1, 1, 0}, 0.5f)
        .SetDelay(1.5f)
        .OnComplete([self = engine::Ref<MainMenuManager>(this)] {
            if (MainMenuManager* m = self.get()) m->isShowingHint = false;
        });
}

void MainMenuManager::ShowComingSoon() {
    ShowText(kComingSoon);
}

// Uses the platform's toast instead of tempText, so isShowingHint does not hold it back.
void MainMenuManager::ShowMessage(const std::string& msg) {
    engine::Platform::ShowToast(msg);
}

// Delay and action are passed as parameters so the coroutine's frame owns them across the wait. An
// empty action is allowed and does nothing.
void MainMenuManager::DelayDoFunction(float delay, std::function<void()> action) {
    StartRoutine([](float seconds, std::function<void()> fn) -> engine::Routine {
        co_await engine::Wait(seconds);
        if (fn) fn();
    }(delay, std::move(action)));
}

void MainMenuManager::UnlockAllTrack() {
    UserData& p = Profile();
    p.numTrackUnlocked = Constants::MAX_LEVEL_TRACK;
    p.numTrackFallBreakUnlocked = Constants::MAX_LEVEL_FALL_BREAK;
    UserData::MarkChanged();
}

// Loops the car without end: it runs from where the scene placed it to 463.5 past the road's x,
// then jumps back. Linear easing keeps the speed even, so the car does not slow down before each
// restart.
void MainMenuManager::SetCarHomeMove() {
    if (!goCarHome) return;
    const float roadX = goRoad1 ? goRoad1->transform().localPosition().x : 0.f;
    engine::DOLocalMoveX(goCarHome.get(), roadX + kCarHomeRun, kCarHomeSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

void MainMenuManager::DeclareRefs(engine::RefList& refs) {
    refs(popupHome, popupListLevel, popupGarage, popupOfferCash, popupShop, popupDailyReward,
         textCash, textDiamond, goTrack, goScrollMode, goScrollTrack, goScrollFallBreak, frameModes,
         bgMusic, cameraController, textTrackUnlocked, templateTrackUI, tfTrackUI,
         tfTrackFallBreakUI, textVersion, goCarHome, goRoad1, cameraHome, listGoTrackUI, tempText);
}

}  // namespace game
