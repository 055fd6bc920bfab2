// The home scene as the game builds it, run headless: the lists and cards a profile gives, the
// daily reward's opening rules, the ways into and out of the garage and on into a level.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"
#include "game/ads/AdsManagerDirect.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/audio/OneShotUIAudioHandler.h"
#include "game/cameras/GarageCameraController.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/GarageController.h"
#include "game/garage/customization/CustomizeRimUIController.h"
#include "game/garage/customization/CustomizeUIController.h"
#include "game/home/DailyRewardPopup.h"
#include "game/home/MainMenuManager.h"
#include "game/home/ModeUIFrame.h"
#include "game/home/ShopUIController.h"
#include "game/home/TrackUIController.h"
#include "game/level/CarVolumeWin.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/level/MedalLook.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/UIManager.h"
#include "game/profile/CarCatalogue.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/Utility.h"
#include "game/scenes/GameScenes.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/game/ads/AdGameFixture.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace game::test {
namespace {

class HomeSceneTest : public AdGame {
public:
    HomeSceneTest() { Reset(); }
    ~HomeSceneTest() override {
        Reset();
        engine::Screen::Reset();
    }

    static void Reset() {
        MainMenuManager::ResetForTests();
        LoadingManager::ResetHandOff();
    }

    /// A fresh start of the game (a new process) before the next case of a table.
    void NewProcess() {
        // Values a case puts into these statics by hand must be set after this call, as the daily
        // reward table does with playSceneLoaded.
        Restart();
        Reset();
    }

    /// Loads the profile (changed by `edit`), then the real scene 0, and runs one frame.
    void StartHome(const std::function<void(UserData&)>& edit = {}) {
        UserData::Load(false);
        if (edit) edit(*UserData::Current());
        vehicle::VehicleManager::Instance().plainLooks = true;
        RegisterGameScenes(engine_->scenes());
        engine_->scenes().LoadScene(kSceneHome);
        Step();
        ASSERT_NE(menu(), nullptr);
    }
    /// Past the loading overlay: the home screen is the player's.
    void Settle() { Run(2.7); }

    MainMenuManager* menu() { return MainMenuManager::Instance(); }
    GarageController* garage() { return GarageController::Instance(); }
    DailyRewardPopup* daily() { return menu()->popupDailyReward.get(); }
    bool DailyShowing() { return daily() && daily()->node()->activeSelf(); }
    // Entries are found by child position, zero-based, so TrackEntry(1) is the level labelled 2.
    TrackUIController* TrackEntry(int i) {
        return menu()->tfTrackUI->GetChild(i)->GetComponent<TrackUIController>();
    }
    TrackUIController* FallEntry(int i) {
        return menu()->tfTrackFallBreakUI->GetChild(i)->GetComponent<TrackUIController>();
    }
    // Card 0 is the Track mode and card 1 the crash mode.
    ModeUIFrame* Card(int k) { return menu()->frameModes[k].get(); }
    // Goes from the home panel to the mode chooser, the starting point for the tests that open a
    // list or read the cards.
    void OpenSelection() {
        menu()->OnClickPlay();
        menu()->ShowMode(false);
    }
    bool Active(const engine::Ref<engine::Node>& n) { return n && n->activeSelf(); }
    // Counts the forced ads reported with the back_home position, leaving out those shown
    // elsewhere, so a test can tell one ad from none or two.
    int BackHomeAdEvents() {
        int n = 0;
        for (const std::string& e : EventsStartingWith("ad_status action_name=_force_ads"))
            n += e.find("status_Ad_position=back_home") != std::string::npos;
        return n;
    }
};

TEST_F(HomeSceneTest, AFreshProfileShowsOneOpenLevelAndTheCrashModeLocked) {
    StartHome();
    EXPECT_EQ(menu()->textTrackUnlocked->text, "1/25");
    ASSERT_EQ(menu()->tfTrackUI->childCount(), 25u);
    ASSERT_EQ(menu()->tfTrackFallBreakUI->childCount(), 4u);
    EXPECT_EQ(menu()->listGoTrackUI.size(), 25u) << "only the Track entries are listed";
    for (int i = 0; i < 25; ++i) {
        TrackUIController* e = TrackEntry(i);
        const bool open = i == 0;
        EXPECT_EQ(e->buttonSelect->interactable, open) << i;
        EXPECT_EQ(e->goLock->activeSelf(), !open) << i;
        EXPECT_EQ(e->imageScreenshot->color, open ? glm::vec4(1) : glm::vec4(0.3f, 0.3f, 0.3f, 1));
        EXPECT_EQ(e->textTrack->text, std::to_string(i + 1));
        EXPECT_EQ(e->textRewardCash->text, Utility::Grouped(500 + 500 * i));
        EXPECT_EQ(e->textRewardDiamond->text, std::to_string(5 + 5 * i));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(FallEntry(i)->buttonSelect->interactable) << i;
        EXPECT_TRUE(FallEntry(i)->goLock->activeSelf()) << i;
        EXPECT_EQ(FallEntry(i)->textRewardCash->text, Utility::Grouped(3000 + 500 * i));
        EXPECT_EQ(FallEntry(i)->textRewardDiamond->text, std::to_string(30 + 5 * i));
    }
    Settle();
    OpenSelection();
    EXPECT_EQ(Card(0)->textProgress->text, "1/25");
    EXPECT_TRUE(Card(1)->lockObject->activeSelf());
    EXPECT_EQ(Card(1)->textLevelUnlock->text, "20");
    EXPECT_FALSE(Card(1)->alphaGroup->blocksRaycasts) << "a locked card cannot be pressed";
    EXPECT_EQ(Card(1)->mainImage->material, Card(1)->grayScaleMaterial);
    EXPECT_EQ(menu()->textVersion->text, "Version " + engine::Platform::AppVersion());
}

// Each entry shows its level's best time (a crash level its score) and the best medal won.
TEST_F(HomeSceneTest, TheLevelListsShowEachLevelsRecordAndMedal) {
    StartHome([](UserData&) {
        LevelRecords& r = LevelRecords::Current();
        const auto& track = LevelLoader::Levels(GameMode::Track);
        // Level 1 at its author time, level 3 at silver, level 4 slower than bronze.
        r.SubmitTime(0, track[0]->authorSeconds, {});
        r.SubmitTime(2, MedalTimesFor(track[2]->authorSeconds).silver, {});
        r.SubmitTime(3, MedalTimesFor(track[3]->authorSeconds).bronze + 1, {});
        r.SubmitScore(1, LevelLoader::Levels(GameMode::FallBreak)[1]->scoreRequire * 2);
    });
    const auto& track = LevelLoader::Levels(GameMode::Track);
    const struct {
        int index;
        Medal medal;
    } cases[] = {{0, Medal::Author}, {1, Medal::None}, {2, Medal::Silver}, {3, Medal::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TrackUIController* e = TrackEntry(c.index);
        const LevelRecords::Entry* r = LevelRecords::Current().Find(GameMode::Track, c.index);
        EXPECT_EQ(e->textBest->text, FormatRunTime(r ? r->bestSeconds : 0));
        EXPECT_EQ(e->imageMedal->color, MedalColour(c.medal));
    }
    EXPECT_EQ(TrackEntry(0)->textBest->text, FormatRunTime(track[0]->authorSeconds));
    EXPECT_EQ(FallEntry(1)->textBest->text,
              Utility::Grouped(2LL * LevelLoader::Levels(GameMode::FallBreak)[1]->scoreRequire));
    EXPECT_EQ(FallEntry(1)->imageMedal->color, MedalColour(Medal::Gold));
    EXPECT_EQ(FallEntry(0)->textBest->text, "-");
    EXPECT_EQ(FallEntry(0)->imageMedal->color, MedalColour(Medal::None));
}

TEST_F(HomeSceneTest, CountersAndTheCrashModeCardFollowTheUnlockedLevels) {
    // Rows sit on the edges. With nothing unlocked the list counter still says 1 while the card
    // says 0; 20 levels leave the crash mode locked and 21 open it; 40 and 9 lie past the end of
    // both lists and must be cut to 25 and 4.
    struct Case {
        int trackUnlocked;
        int fallUnlocked;
        const char* counter;
        const char* card;
        // Filled share of the card's bar, the unlocked count over 25: 21 levels give 0.84, and 40
        // stop at 1.
        float bar;
        bool fallOpen;
    } cases[] = {
        {0, 0, "1/25", "0/25", 0, false},
        {20, 0, "20/25", "20/25", 0.8f, false},
        {21, 2, "21/25", "21/25", 0.84f, true},
        {40, 9, "25/25", "25/25", 1, true},
    };
    for (const Case& c : cases) {
        NewProcess();
        StartHome([&](UserData& p) {
            p.numTrackUnlocked = c.trackUnlocked;
            p.numTrackFallBreakUnlocked = c.fallUnlocked;
        });
        Settle();
        OpenSelection();
        SCOPED_TRACE(c.trackUnlocked);
        EXPECT_EQ(menu()->textTrackUnlocked->text, c.counter);
        EXPECT_EQ(Card(0)->textProgress->text, c.card);
        EXPECT_NEAR(Card(0)->imageProgress->fillAmount(), c.bar, 1e-5);
        EXPECT_EQ(Card(1)->lockObject->activeSelf(), !c.fallOpen);
        EXPECT_EQ(Card(1)->progressObject->activeSelf(), c.fallOpen);
        EXPECT_EQ(Card(1)->alphaGroup->blocksRaycasts, c.fallOpen);
        if (c.fallOpen) {
            // The card shows at most the four crash levels that exist, so a profile with 9
            // unlocked reads 4/4.
            const int shown = std::min(c.fallUnlocked, 4);
            EXPECT_EQ(Card(1)->textProgress->text, std::to_string(shown) + "/4");
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(FallEntry(i)->buttonSelect->interactable, i < c.fallUnlocked) << i;
        }
    }
}

TEST_F(HomeSceneTest, TheTrackListOpensAtTheLastUnlockedLevelFromFiveOn) {
    // 4 and 5 lie on the two sides of the limit: with 4 the list stays at its start, with 5 it
    // scrolls to the fifth entry.
    for (int unlocked : {4, 5, 12}) {
        NewProcess();
        StartHome([&](UserData& p) { p.numTrackUnlocked = unlocked; });
        Settle();
        OpenSelection();
        menu()->OnClickTrackMode();
        Run(0.05);
        auto* content = menu()->tfTrackUI->GetComponent<engine::RectTransform>();
        auto* last = TrackEntry(unlocked - 1)->node()->GetComponent<engine::RectTransform>();
        // The content is moved by the negative of the entry's own x, which carries the last
        // unlocked level back to the content's origin. An exact comparison works because the value
        // is set, not animated to.
        const float want = unlocked < 5 ? 0.f : -last->anchoredPosition().x;
        EXPECT_EQ(content->anchoredPosition().x, want) << unlocked;
    }
}

TEST_F(HomeSceneTest, TheDailyRewardOpensByItselfByTheRulesOfTheLoad) {
    struct Case {
        const char* what;
        bool returning;  // the home screen was left for a level in this process
        int session;
        int claims;  // receiveRewardIndex
        bool claimedToday;
        bool opens;
    } cases[] = {
        {"first launch", false, 1, -1, false, false},
        {"second session", false, 2, -1, false, true},
        {"claimed today", false, 3, 2, true, false},
        {"all seven claimed", false, 5, 6, false, false},
        {"sixth claim waiting", false, 5, 5, false, true},
        {"back from a level, first session", true, 1, -1, false, true},
        {"back from a level, claimed today", true, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        NewProcess();
        MainMenuManager::playSceneLoaded = c.returning;
        StartHome([&](UserData& p) {
            p.session = c.session;
            p.tempData.receiveRewardIndex = c.claims;
            p.tempData.dailyRewardLastDay =
                c.claimedToday ? p.tempData.todayDayOfYear : p.tempData.todayDayOfYear - 1;
        });
        EXPECT_FALSE(DailyShowing()) << c.what << ": not before the overlay lifts";
        Settle();
        EXPECT_EQ(DailyShowing(), c.opens) << c.what;
        EXPECT_TRUE(MainMenuManager::playSceneLoaded) << c.what;
        if (c.returning) {
            EXPECT_EQ(daily()->dailyRewardButtonWarningObject->activeSelf(), !c.claimedToday)
                << c.what;
        }
    }
}

TEST_F(HomeSceneTest, TheFirstLaunchSendsItsLoadingPropertyOncePerProfile) {
    // Counts the matching properties instead of looking for one, so a repeated send shows up as 2.
    auto unlockLevels = [] {
        int n = 0;
        for (const auto& [name, value] : services::AnalyticsService::RecordedUserProperties())
            n += name == "unlock_level" && value == "1";
        return n;
    };
    StartHome();
    Settle();
    // The flag lives in the profile, which is how a later load of the home screen knows that the
    // property has gone out.
    EXPECT_TRUE(Profile().tempData.logEvent_FirstSessionLoadingCompleted);
    EXPECT_EQ(unlockLevels(), 1);
    // The home screen loaded again in the same session (back from a level) sends nothing new.
    engine_->scenes().LoadScene(kSceneHome);
    Step();
    Settle();
    EXPECT_EQ(unlockLevels(), 1);

    // A second session never sends it, even when the first never got that far.
    NewProcess();
    StartHome([](UserData& p) { p.session = 2; });
    Settle();
    EXPECT_EQ(unlockLevels(), 0);
}

TEST_F(HomeSceneTest, TheGarageFromHomeOffersReadyAndLeavesThroughAnInterstitial) {
    // No pacing between interstitials, so the way out of the garage is free to show one.
    RemoteConfigControl::interstitialAds_Interval = 0;
    StartHome();
    // Both are needed for an ad to appear: the pacing wait must be over and an interstitial must
    // be loaded. Leaving earlier could go home without one.
    RunUntil([this] { return ads() && ads()->doneAdsInterval && InterstitialReady(); });
    menu()->OnClickGarage();
    // This flag tells the two ways into the garage apart. From home it is set and the garage
    // offers Ready; from a level entry it is clear and it offers Play.
    EXPECT_TRUE(LoadingManager::isInGarageHome);
    EXPECT_TRUE(Active(menu()->popupGarage));
    EXPECT_FALSE(Active(menu()->popupHome));
    EXPECT_TRUE(Active(garage()->buttonReady));
    EXPECT_FALSE(Active(garage()->buttonPlay));
    // The garage and home cameras swap along with the panels, and both must swap back on the way
    // out.
    EXPECT_TRUE(menu()->cameraController->node()->activeSelf());
    EXPECT_FALSE(menu()->cameraHome->activeSelf());

    // Show car 3 (an owned one, given to the profile) and confirm it.
    CarData& cars = Profile().carData;
    const std::string id = CarCatalogue::Cars()[3].name;
    cars.AddCar(id);
    // Owning the car in the profile does not by itself open its garage entry, which was built
    // earlier, so the entry is unlocked separately.
    garage()->UnlockCarExternal(3);
    garage()->ShowSelectedCar(3);
    menu()->OnClickReady();
    // The choice is stored by the press itself, before the interstitial runs.
    EXPECT_EQ(Profile().currentCarSelected, 3);
    // The interstitial covers the garage; home comes back once it closes.
    RunUntil([this] { return Active(menu()->popupHome); }, 30);
    EXPECT_TRUE(Active(menu()->popupHome));
    EXPECT_FALSE(Active(menu()->popupGarage));
    EXPECT_TRUE(menu()->cameraHome->activeSelf());
    EXPECT_FALSE(menu()->cameraController->node()->activeSelf());
    EXPECT_EQ(BackHomeAdEvents(), 1);
}

TEST_F(HomeSceneTest, TheGarageFromALevelEntryOffersPlayAndGoesBackWithoutAnAd) {
    RemoteConfigControl::interstitialAds_Interval = 0;
    StartHome([](UserData& p) { p.numTrackUnlocked = 3; });
    // An ad is made ready here as well, so its absence at the end comes from the route taken and
    // not from having nothing to show.
    RunUntil([this] { return ads() && ads()->doneAdsInterval && InterstitialReady(); });
    OpenSelection();
    menu()->OnClickTrackMode();
    ASSERT_TRUE(TrackEntry(2)->buttonSelect->interactable);
    TrackEntry(2)->buttonSelect->onClick.Raise();
    // Pressing a level entry stores both the zero-based level and its mode before the garage
    // opens.
    EXPECT_EQ(Profile().currentTrackSelected, 2);
    EXPECT_EQ(Profile().currentModeSelected, GameMode::Track);
    EXPECT_FALSE(LoadingManager::isInGarageHome);
    EXPECT_TRUE(Active(menu()->popupGarage));
    EXPECT_FALSE(Active(menu()->popupListLevel));
    EXPECT_TRUE(Active(garage()->buttonPlay));
    EXPECT_FALSE(Active(garage()->buttonReady));

    // The same step back leads to the list here, because the garage was entered from a level
    // entry.
    menu()->OnClickShowHome();
    EXPECT_TRUE(Active(menu()->popupListLevel)) << "straight back to the list";
    EXPECT_FALSE(Active(menu()->popupGarage));
    // Leaves time for a late ad to be reported before the count is taken.
    Run(1);
    EXPECT_EQ(BackHomeAdEvents(), 0);
}

TEST_F(HomeSceneTest, PlayLoadsTheChosenLevelWithTheChosenCar) {
    StartHome([](UserData& p) { p.numTrackUnlocked = 2; });
    Settle();
    OpenSelection();
    menu()->OnClickTrackMode();
    TrackEntry(1)->buttonSelect->onClick.Raise();
    garage()->ShowSelectedCar(0);
    menu()->OnClickPlayGame();
    // The home scene must outlive the press, since the fade runs in it before the level loads.
    EXPECT_NE(menu(), nullptr) << "the fade plays first";
    Run(0.7);
    ASSERT_EQ(engine_->scenes().activeScene()->buildIndex(), kSceneLevel);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(Profile().currentTrackSelected, 1);
    EXPECT_EQ(Profile().currentCarSelected, 0);
    // The menu goes away with its scene and clears the instance, so code running in a level must
    // expect null here.
    EXPECT_EQ(MainMenuManager::Instance(), nullptr);
}

TEST_F(HomeSceneTest, TheDirectAdManagerPreloadsFromTheStartAndLivesOnInTheLevel) {
    StartHome();
    AdsManagerDirect* first = direct();
    ASSERT_NE(first, nullptr) << "scene 0 carries the direct manager";
    const auto loaded = [] { return EventsStartingWith("OnRewardedAdLoaded_Direct").size(); };
    RunUntil([&] { return loaded() > 0; }, 30);
    EXPECT_EQ(loaded(), 1u);
    EXPECT_TRUE(direct()->IsInterReady());

    menu()->OnClickPlayGame();
    Run(0.7);
    ASSERT_EQ(engine_->scenes().activeScene()->buildIndex(), kSceneLevel);
    Step();
    EXPECT_EQ(direct(), first) << "the level scene's copy removed itself";
    EXPECT_EQ(engine::FindObjectsOfType<AdsManagerDirect>(true).size(), 1u);
    EXPECT_TRUE(direct()->IsRewardedReady()) << "what was loaded at home is still there";
    EXPECT_EQ(loaded(), 1u) << "no second preload";
}

// Plays the whole loop of home, garage, level, win, claim and home again, to show that the reward
// and the unlocked level survive two scene changes through the profile.
TEST_F(HomeSceneTest, AWonLevelComesBackHomeWithItsRewardShown) {
    StartHome();
    Settle();
    OpenSelection();
    menu()->OnClickTrackMode();
    TrackEntry(0)->buttonSelect->onClick.Raise();
    menu()->OnClickPlayGame();
    Run(0.7);
    ASSERT_NE(GameManager::Instance(), nullptr);
    // The level starts with an intro that would hold the car back, so it is skipped and given time
    // to end before the car is moved.
    UIManager::Instance()->OnSkipIntro();
    Run(1.5);
    // The car arrives in the finish as if it had driven there.
    auto* finish = engine::FindFirstObjectOfType<CarVolumeWin>();
    vehicle::CarController* car = GameManager::PlayerCar();
    ASSERT_TRUE(finish && car);
    // Stopped first, so the car does not carry its motion into the new place. It is then set half
    // a unit above the finish, turned by 90 degrees, and the finish volume detects it as it would
    // a driven car.
    car->Stop();
    car->transform().SetPositionAndRotation(finish->transform().position() + glm::vec3(0, 0.5f, 0),
                                            glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance()->popupWin->node()->activeSelf(); }, 10));
    Run(2.6);
    // Read after the win and before the claim, so the 500 gained is what the claim button pays for
    // level 1.
    const int cash = Profile().cash;
    std::string error;
    // Pressed through the interface tree by path, so the test depends on the names of the nodes in
    // the win popup.
    ASSERT_TRUE(engine::UiTree::ClickPath("PopupWin/ButtonClaim", error)) << error;
    EXPECT_EQ(Profile().cash, cash + 500);
    Run(1.5);
    ASSERT_TRUE(engine::UiTree::ClickPath("PopupWin/LevelButtons/ButtonHome", error)) << error;
    // A generous limit, because the way home may include an ad and a scene load. The menu instance
    // is null until the home scene is back.
    ASSERT_TRUE(RunUntil([this] { return menu() != nullptr; }, 60)) << "back home";
    Settle();
    // The label shows the profile's balance in the shortened form that Convert makes, so the
    // expected text goes through the same function.
    EXPECT_EQ(menu()->textCash->text, Utility::Convert(cash + 500));
    EXPECT_EQ(menu()->textTrackUnlocked->text, "2/25") << "the next level is open";
    EXPECT_TRUE(TrackEntry(1)->buttonSelect->interactable);
}

TEST_F(HomeSceneTest, ButtonsClickAndPopupsWhooshOnTheInterfaceSounds) {
    StartHome();
    Settle();
    OneShotUIAudioHandler* sounds = OneShotUIAudioHandler::instance.get();
    ASSERT_NE(sounds, nullptr);
    engine::AudioSource* source = sounds->audioSource.get();
    ASSERT_NE(source, nullptr);
    source->Stop();
    std::string error;
    ASSERT_TRUE(engine::UiTree::ClickPath("PopupHome/ButtonPlay", error)) << error;
    EXPECT_TRUE(source->isPlaying()) << "the click";
    Run(1);
    EXPECT_FALSE(source->isPlaying()) << "a short one-shot";
    menu()->OnClickBack();
    Run(0.5);
    menu()->popupShop->Show();
    EXPECT_TRUE(source->isPlaying()) << "the popup's whoosh";
}

TEST_F(HomeSceneTest, EscapeStepsBackFromPopupsGarageAndLists) {
    RemoteConfigControl::interstitialAds_Interval = 1000;  // no interstitial on the way
    StartHome();
    Settle();
    // Press and release go into separate input frames, so the key counts as one new press each
    // time. Without the release the next call would find it still held.
    auto escape = [this] {
        engine::Input::BeginFrame();
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::BeginFrame();
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        Run(1.2);  // the popups' fades and touch blocks are over
    };
    // A popup over the home panel closes; then there is nothing to go back from.
    menu()->popupShop->Show();
    Run(1.2);
    escape();
    EXPECT_FALSE(menu()->popupShop->node()->activeSelf());
    // With the popup gone, a further press on the home panel must change nothing.
    escape();
    EXPECT_TRUE(Active(menu()->popupHome));

    // List -> mode chooser -> home.
    OpenSelection();
    menu()->OnClickTrackMode();
    Run(0.6);
    escape();
    EXPECT_FALSE(Active(menu()->goScrollTrack));
    EXPECT_TRUE(Active(menu()->goScrollMode));
    escape();
    EXPECT_TRUE(Active(menu()->popupHome));
    EXPECT_FALSE(Active(menu()->goTrack));

    // The garage opened from home goes home.
    menu()->OnClickGarage();
    // Goes home at once, because the long interval set above keeps the interstitial from standing
    // in between.
    escape();
    EXPECT_TRUE(Active(menu()->popupHome));
    EXPECT_FALSE(Active(menu()->popupGarage));
}

TEST_F(HomeSceneTest, EscapeStepsBackThroughTheCustomizationShopBeforeLeavingTheGarage) {
    RemoteConfigControl::interstitialAds_Interval = 1000;
    StartHome();
    Settle();
    auto escape = [this] {
        engine::Input::BeginFrame();
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::BeginFrame();
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        Run(1.2);
    };
    menu()->OnClickGarage();
    Run(0.6);
    game::GarageController* garage = game::GarageController::Instance();
    ASSERT_NE(garage, nullptr);
    garage->OnClickCustomize();
    Run(0.6);
    garage->ShowCustomizeRim();
    Run(0.6);
    ASSERT_TRUE(Active(garage->customizeRim->node()));
    escape();  // the editor closes to the menu
    EXPECT_FALSE(Active(garage->customizeRim->node()));
    EXPECT_TRUE(Active(garage->customizeMenu->node()));
    EXPECT_TRUE(Active(menu()->popupGarage));
    escape();  // the menu closes to the car list
    EXPECT_FALSE(Active(garage->goCustomizeCar));
    EXPECT_TRUE(Active(garage->goScrollCar));
    EXPECT_TRUE(Active(menu()->popupGarage));
    escape();  // and the garage goes home
    EXPECT_TRUE(Active(menu()->popupHome));
    EXPECT_FALSE(Active(menu()->popupGarage));
}

TEST_F(HomeSceneTest, BackWalksFromAListToTheModesAndHome) {
    StartHome();
    Settle();
    OpenSelection();
    menu()->OnClickTrackMode();
    EXPECT_TRUE(Active(menu()->goScrollTrack));
    menu()->OnClickBack();
    EXPECT_FALSE(Active(menu()->goScrollTrack));
    EXPECT_TRUE(Active(menu()->goScrollMode));
    // The chooser and the list share the goTrack panel, so it stays up after the first step back
    // and goes only with the second.
    EXPECT_TRUE(Active(menu()->goTrack));
    menu()->OnClickBack();
    EXPECT_TRUE(Active(menu()->popupHome));
    // The home panel is up at once, while the old panel is put away only when its fade has ended.
    Run(0.4);
    EXPECT_FALSE(Active(menu()->goTrack)) << "faded out, then put away";
}

TEST_F(HomeSceneTest, ADailyCarDayGivesTheCarOnceAndTheGarageShowsItUnlocked) {
    StartHome([](UserData& p) {
        p.session = 2;
        p.tempData.receiveRewardIndex = 2;  // day 4 is next: diamonds and "Camacho"
        p.tempData.dailyRewardLastDay = p.tempData.todayDayOfYear - 1;
    });
    Settle();
    ASSERT_TRUE(DailyShowing());
    const int camacho = CarCatalogue::IndexOf("Camacho");
    // Pins the car's place in the catalogue, which must agree with the index the popup passes on
    // to unlock it in the garage.
    ASSERT_EQ(camacho, 9);
    EXPECT_TRUE(garage()->listCarUIFrames[camacho]->isLock);
    const int diamonds = Profile().diamond;
    // The multiplier 1 is the plain claim, which pays day 4's 100 diamonds once.
    daily()->ReceiveReward(1);
    EXPECT_EQ(Profile().diamond, diamonds + 100);
    // The entry opens without the scene being loaded again, so the claim must reach the garage
    // that already exists and not only the profile.
    EXPECT_FALSE(garage()->listCarUIFrames[camacho]->isLock);
    const auto& owned = Profile().carData.carIds;
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "Camacho"), 1);
}

TEST_F(HomeSceneTest, FreeCashAndDiamondsPayOnlyForAWatchedAd) {
    StartHome();
    RunUntil([this] { return ads() && RewardedReady(); });
    const int cash = Profile().cash, diamond = Profile().diamond;
    menu()->OnClickGetCash();
    // The payout comes after the ad has been watched, not with the press, so the test waits for
    // the balance to move.
    RunUntil([&] { return Profile().cash != cash; }, 30);
    EXPECT_EQ(Profile().cash, cash + 2000);
    EXPECT_EQ(menu()->textCash->text, Utility::Convert(cash + 2000));
    // The first ad is used up, so another has to load before the diamond offer can show one.
    RunUntil([this] { return RewardedReady(); });
    menu()->OnClickGetDiamond();
    RunUntil([&] { return Profile().diamond != diamond; }, 30);
    EXPECT_EQ(Profile().diamond, diamond + 40);

    // No ad to show: a toast, nothing paid.
    net->settings().fillRate = 0;
    NewProcess();
    net->settings().fillRate = 0;
    StartHome();
    // Gives the ad requests time to come back empty before the offer is pressed.
    Run(3);
    const int before = Profile().cash;
    menu()->OnClickGetCash();
    Run(1);
    EXPECT_EQ(Profile().cash, before);
    // The loading overlay shows the game's toasts on screen.
    EXPECT_EQ(LoadingManager::Instance()->textToast->text, "No Ads Available");
}

TEST_F(HomeSceneTest, ASecondHintWhileOneShowsIsDropped) {
    StartHome();
    // The first hint keeps the label until it has faded. The second call is dropped, not queued,
    // so its text does not appear later either.
    menu()->ShowText("Coming Soon!");
    menu()->ShowText("other");
    EXPECT_EQ(menu()->tempText->text, "Coming Soon!");
    Run(2.2);
    EXPECT_FALSE(menu()->isShowingHint);
    // The label is hidden by its alpha alone and keeps the old text until the next hint replaces
    // it.
    EXPECT_NEAR(menu()->tempText->color.a, 0, 1e-4);
    menu()->ShowText("other");
    EXPECT_EQ(menu()->tempText->text, "other");
}

// From 4:3 to 21:9 the home screen's panels fit on the screen whole, and nothing covers the
// garage's buttons.
TEST_F(HomeSceneTest, ThePanelsFitTheScreenFrom4x3To21x9) {
    struct Case {
        int width, height;
    } cases[] = {{800, 600}, {1024, 768}, {1280, 720}, {1680, 720}};
    bool first = true;
    for (const Case& c : cases) {
        if (!first) NewProcess();
        first = false;
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        engine::UiSystem::Instance()->SetScreenSize(glm::vec2(c.width, c.height));
        StartHome();
        Settle();
        engine::Node* canvas = engine::FindNode("HomeCanvas");
        ASSERT_NE(canvas, nullptr);
        auto onScreen = [&](const std::string& path) {
            engine::Node* n = canvas->Find(path);
            if (!n) return ::testing::AssertionFailure() << path << " is missing";
            canvas->GetComponent<engine::Canvas>()->Layout();
            const engine::Rect r = n->GetComponent<engine::RectTransform>()->worldRect();
            if (r.min.x < -0.5f || r.min.y < -0.5f || r.max().x > c.width + 0.5f ||
                r.max().y > c.height + 0.5f)
                return ::testing::AssertionFailure()
                       << path << " runs off the screen: " << r.min.x << "," << r.min.y << " to "
                       << r.max().x << "," << r.max().y;
            return ::testing::AssertionSuccess();
        };
        daily()->Show();
        Run(1.2);
        EXPECT_TRUE(onScreen("PopupDailyReward/Panel"));
        EXPECT_TRUE(onScreen("PopupDailyReward/Panel/ButtonClose"));
        daily()->node()->SetActive(false);
        for (const char* path : {"PopupHome/ButtonPlay", "PopupHome/ButtonGarage",
                                 "PopupHome/Title", "PopupHome/Cash", "PopupHome/Diamond"})
            EXPECT_TRUE(onScreen(path));

        menu()->OnClickGarage();
        Run(1.5);
        const engine::Rect ready = canvas->Find("PopupGarage/ButtonReady")
                                       ->GetComponent<engine::RectTransform>()
                                       ->worldRect();
        EXPECT_TRUE(onScreen("PopupGarage/ButtonReady"));
        EXPECT_TRUE(onScreen("PopupGarage/Title"));
        for (const char* purse : {"PopupGarage/Cash", "PopupGarage/Diamond"}) {
            EXPECT_TRUE(onScreen(purse));
            const engine::Rect r =
                canvas->Find(purse)->GetComponent<engine::RectTransform>()->worldRect();
            EXPECT_TRUE(engine::Rect::Intersect(r, ready).empty()) << purse << " covers Ready";
        }
    }
}

}  // namespace
}  // namespace game::test
