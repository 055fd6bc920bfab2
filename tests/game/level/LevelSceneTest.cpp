#include <cmath>

#include "engine/physics/MeshTreeCache.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/home/RateGamePopup.h"
#include "game/level/CarVolumeWin.h"
#include "game/level/CourseEdge.h"
#include "game/level/LevelLoader.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/TrackFailUIController.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace game::test {
namespace {

/// Yaw of the car's heading in degrees (90 is +X).
float Yaw(const vehicle::CarController& car) {
    glm::vec3 f = car.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

bool PopupWinShowing() {
    UIManager* ui = UIManager::Instance();
    return ui && ui->popupWin && ui->popupWin->node()->activeSelf();
}

}  // namespace

// Where the car appears when the level scene loads, from the hand-off flags. Level 3 has
// three checkpoints.
TEST_F(LevelSceneTest, SpawnPointFollowsTheHandOffFlags) {
    struct Case {
        const char* what;
        bool isIngame;
        int checkpointIndex;
        int spawnAt;  ///< checkpoint order, -1 = the level's start
    };
    const Case cases[] = {
        {"fresh start", false, -1, -1},
        {"fresh start with a stale checkpoint", false, 2, -1},
        {"retry after checkpoint 2", true, 2, 2},
        {"retry after checkpoint 1", true, 1, 1},
        {"retry before any checkpoint", true, -1, -1},
        {"retry after a checkpoint the level lacks", true, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingManager::isIngame = c.isIngame;
        LoadingManager::checkpointIndex = c.checkpointIndex;
        StartLevel(GameMode::Track, 2);
        ASSERT_NE(car(), nullptr);
        glm::vec3 expected = gm().posSpawn->transform().position();
        if (c.spawnAt >= 0) expected = tracks()->CheckpointAt(c.spawnAt)->transform().position();
        EXPECT_NEAR(glm::distance(car()->transform().position(), expected), 0, 0.05f);
        EXPECT_NEAR(Yaw(*car()), 90, 0.5f);
        EXPECT_EQ(gm().posSpawn->transform().position(), gm().currentLevel()->spawn);

        // The list hides the checkpoints up to the index it finds when it is built.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tracks()->CheckpointAt(k)->node()->activeSelf(), c.checkpointIndex < k)
                << "checkpoint " << k;
        }
        // The intro's start has cleared the restart flag, and a fresh start forgets the
        // checkpoint.
        EXPECT_FALSE(LoadingManager::isIngame);
        EXPECT_EQ(LoadingManager::checkpointIndex, c.isIngame ? c.checkpointIndex : -1);
    }
}

// A stored profile whose indices point past every list, or below them, plays the first level
// with the first car instead of reaching past a list (or overflowing at level + 1).
TEST_F(LevelSceneTest, AStoredIndexOutOfRangePlaysTheFirstLevel) {
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
    for (const char* stored : {R"({"currentTrackSelected":2147483647,"currentCarSelected":256})",
                               R"({"currentTrackSelected":-5,"currentCarSelected":-5})"}) {
        SCOPED_TRACE(stored);
        engine::Prefs::SetString(UserData::kPrefsKey, stored);
        ASSERT_TRUE(UserData::Load(true));
        engine.scenes().LoadScene(kSceneLevel);
        Frame();
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(gm().currentLevel(), LevelLoader::Levels(GameMode::Track).front().get());
        EXPECT_EQ(gm().selectedVehicleIndex, 0);
        EXPECT_NE(car(), nullptr);
    }
    engine::Prefs::Install(nullptr);
}

TEST_F(LevelSceneTest, OutOfZoneVolumeFromTheThirdTrackLevelAndInCrashLevels) {
    struct Case {
        GameMode mode;
        int index;
        bool trackZone;
        bool fallBreakZone;
    };
    const Case cases[] = {
        {GameMode::Track, 0, false, false},
        {GameMode::Track, 1, false, false},
        {GameMode::Track, 2, true, false},
        {GameMode::Track, 7, true, false},
        {GameMode::FallBreak, 0, false, true},
        // A mode the game does not know (a damaged profile) builds no level at all.
        {static_cast<GameMode>(5), 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameModeName(c.mode) + " " + std::to_string(c.index));
        StartLevel(c.mode, c.index);
        EXPECT_EQ(gm().goOutZoneTrack->activeSelf(), c.trackZone);
        EXPECT_EQ(gm().goOutZoneFallBreak->activeSelf(), c.fallBreakZone);
        const bool known = c.mode == GameMode::Track || c.mode == GameMode::FallBreak;
        EXPECT_EQ(gm().levelRoot() != nullptr, known);
    }
}

TEST_F(LevelSceneTest, FallingOffTheThirdLevelLoses) {
    StartLevel(GameMode::Track, 2);
    SkipIntro();
    ASSERT_FALSE(ui()->IsLosePopupShowing());
    // Beside the course, high above the ground: the car drops into the fail volume.
    Teleport(car()->transform().position() + glm::vec3(40, 0, 40));
    EXPECT_TRUE(RunUntil([&] { return ui()->IsLosePopupShowing(); }, 4));
    EXPECT_FALSE(gm().isWin);
}

TEST_F(LevelSceneTest, OffTheLowCoursesOntoTheGrassTheCarIsPutBackAtItsLastCheckpoint) {
    const struct {
        const char* what;
        int level;        // 0-based
        int passed;       // checkpoint passed first, -1 none
        glm::vec3 place;  // where the car is put
        bool putBack;
    } cases[] = {
        {"level 1, on the grass beside the start", 0, -1, {30, 0.3f, 15}, true},
        {"level 1, on the grass after the first checkpoint", 0, 0, {100, 0.3f, -20}, true},
        {"level 1, on the road near its wall", 0, -1, {30, 0.85f, 3.5f}, false},
        {"level 2, on the grass beside the start", 1, -1, {40, 0.3f, -12}, true},
    };
    for (const auto& c : cases) {
        LoadingManager::ResetHandOff();
        StartLevel(GameMode::Track, c.level);
        SkipIntro();
        auto* edge = engine::FindFirstObjectOfType<CourseEdge>();
        ASSERT_NE(edge, nullptr) << c.what;
        glm::vec3 expected = gm().posSpawn->transform().position();
        if (c.passed >= 0) {
            PassCheckpoint(c.passed);
            expected = tracks()->CheckpointAt(c.passed)->transform().position();
        }
        Teleport(c.place);
        Run(0.2);
        const glm::vec3 at = car()->transform().position();
        if (c.putBack) {
            EXPECT_EQ(edge->returns(), 1) << c.what;
            EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(expected.x, expected.z)), 1.0f)
                << c.what;
            EXPECT_GT(car()->transform().forward().x, 0.95f) << c.what << ": along the course";
            EXPECT_LT(std::abs(car()->forwardSpeedKmh()), 3) << c.what << ": at rest";
        } else {
            EXPECT_EQ(edge->returns(), 0) << c.what;
            EXPECT_LT(glm::distance(at, c.place), 1.0f) << c.what;
        }
        EXPECT_FALSE(ui()->IsLosePopupShowing()) << c.what;
    }
    // High courses keep their fall zone and have no edge.
    StartLevel(GameMode::Track, 2);
    EXPECT_EQ(engine::FindFirstObjectOfType<CourseEdge>(), nullptr);
}

TEST_F(LevelSceneTest, ArrowsOnTheRoadAskForFullThrottleBeforeJumpsAndLoops) {
    const struct {
        int level;   // 0-based
        int arrows;  // chevrons on the road
        const char* what;
    } cases[] = {
        {0, 0, "level 1: no jump, no loop"},
        {1, 3, "level 2: the run-up to its loop"},
        {4, 3, "level 5: the run-up to its jump"},
        {18, 6, "level 19: a double loop (one run-up) and a jump"},
    };
    for (const auto& c : cases) {
        StartLevel(GameMode::Track, c.level);
        engine::Node* root = gm().levelRoot();
        ASSERT_NE(root, nullptr) << c.what;
        engine::Node* arrows = root->FindDeep("SpeedArrows");
        const int count = arrows ? static_cast<int>(arrows->childCount()) : 0;
        EXPECT_EQ(count, c.arrows) << c.what;
        for (int i = 0; i < count; ++i) {
            // Lying on the road: the road is found just below it.
            const engine::Transform& t = arrows->GetChild(static_cast<std::size_t>(i))->transform();
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(t.position() + t.up() * 1.0f, -t.up(), hit, 2.0f))
                << c.what << ": arrow " << i << " is not over the road";
            EXPECT_LT(hit.distance, 1.2f) << c.what << ": arrow " << i;
        }
    }
}

TEST_F(LevelSceneTest, CheckpointsCountOnlyInCourseOrder) {
    StartLevel(GameMode::Track, 2);
    SkipIntro();
    PassCheckpoint(0);
    EXPECT_EQ(LoadingManager::checkpointIndex, 0);
    PassCheckpoint(1);
    EXPECT_EQ(LoadingManager::checkpointIndex, 1);
    EXPECT_TRUE(tracks()->CheckpointAt(1)->isTriggered);
    PassCheckpoint(2);
    EXPECT_EQ(LoadingManager::checkpointIndex, 2);
    // Passed once, a checkpoint no longer reacts.
    PassCheckpoint(1);
    EXPECT_EQ(LoadingManager::checkpointIndex, 2);
    EXPECT_EQ(tracks()->currentCheckPoint.get(), tracks()->CheckpointAt(2));

    // A fresh run that skips ahead: the earlier ring still reacts, but does not count. (The
    // home screen forgets the checkpoint before a fresh start.)
    LoadingManager::checkpointIndex = -1;
    StartLevel(GameMode::Track, 2);
    SkipIntro();
    PassCheckpoint(1);
    PassCheckpoint(0);
    EXPECT_TRUE(tracks()->CheckpointAt(0)->isTriggered);
    EXPECT_EQ(LoadingManager::checkpointIndex, 1);

    // The retry after that run starts at checkpoint 1.
    LoadingManager::isIngame = true;
    StartLevel(GameMode::Track, 2);
    EXPECT_NEAR(glm::distance(car()->transform().position(),
                              tracks()->CheckpointAt(1)->transform().position()),
                0, 0.05f);
}

TEST_F(LevelSceneTest, APassedCheckpointFlashesAndFades) {
    StartLevel(GameMode::Track, 0);
    SkipIntro();
    CarVolumeCheckPoint* cp = tracks()->CheckpointAt(0);
    const glm::vec4 ring = cp->ringColor;
    ASSERT_GT(ring.a, 0);
    PassCheckpoint(0);
    // 0.1 s into the 0.15 s flash: on the way to white, alpha kept.
    glm::vec4 c = cp->ringMaterial->color();
    EXPECT_GT(c.b, ring.b);
    EXPECT_NEAR(c.a, ring.a, 1e-4);
    Run(0.35);
    EXPECT_NEAR(cp->ringMaterial->color().a, 0, 1e-4);
    EXPECT_NEAR(cp->signMaterial->color().a, 0, 1e-4);
    cp->ResetState();
    EXPECT_EQ(cp->ringMaterial->color(), ring);
    EXPECT_FALSE(cp->isTriggered);
}

// The player's own inputs are not read; the script holds the throttle down after the intro.
TEST_F(LevelSceneTest, ScriptedDriveReachesTheFirstCheckpoint) {
    StartLevel(GameMode::Track, 0);
    Run(1);
    EXPECT_FALSE(car()->canControl) << "the intro holds the car";
    SkipIntro();
    EXPECT_TRUE(car()->canControl);
    driver.Throttle(1);
    EXPECT_TRUE(RunUntil([] { return LoadingManager::checkpointIndex == 0; }, 15));
    EXPECT_GT(car()->speedKmh(), 30);
}

TEST_F(LevelSceneTest, FinishShowsTheLevelCompleteScreenAfterOneAndThreeSeconds) {
    StartLevel(GameMode::Track, 0);
    SkipIntro();
    Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return gm().isGameEnd; }, 0.2));
    const double entered = engine.time().time;
    EXPECT_TRUE(gm().isWin);
    EXPECT_FALSE(car()->canControl);
    Run(0.9);
    EXPECT_TRUE(gm().chaseCamera->enabled()) << "the camera pulls back only after 1 s";
    Run(0.2);
    EXPECT_FALSE(gm().chaseCamera->enabled());
    EXPECT_TRUE(RunUntil([&] { return gm().isShowWin; }, 3.5));
    EXPECT_NEAR(engine.time().time - entered, 4.0, 0.1);
    EXPECT_TRUE(PopupWinShowing());
    // The camera ends pulled back behind and above the car.
    EXPECT_NEAR(glm::distance(camera()->transform().localPosition(), glm::vec3(0, 15, -40)), 0,
                0.5f);
}

// What completing a level unlocks, and when the rating prompt opens (levels 3 and 10 ask here,
// for a player who has not rated). FallBreak runs count as won here (score reached).
TEST_F(LevelSceneTest, CompletingTheNewestLevelUnlocksTheNext) {
    struct Case {
        const char* what;
        GameMode mode;
        int index;
        int trackUnlocked, fallBreakUnlocked, remoteFallBreakLevel;
        bool rated;
        int expectTrack, expectFallBreak;
        bool expectRatePrompt;
    };
    const Case cases[] = {
        {"track 5, newest", GameMode::Track, 4, 5, 0, 20, false, 6, 0, false},
        {"track 3, replayed", GameMode::Track, 2, 5, 0, 20, false, 5, 0, false},
        {"track 3, newest, asks for a rating", GameMode::Track, 2, 3, 0, 20, false, 4, 0, true},
        {"track 3, newest, already rated", GameMode::Track, 2, 3, 0, 20, true, 4, 0, false},
        {"track 25, the last", GameMode::Track, 24, 25, 0, 20, false, 25, 0, false},
        {"track 3 opens crash mode at 3", GameMode::Track, 2, 3, 0, 3, true, 4, 1, false},
        {"track 2 does not at 3", GameMode::Track, 1, 2, 0, 3, true, 3, 0, false},
        {"crash mode already open", GameMode::Track, 2, 3, 2, 3, true, 4, 2, false},
        {"fall break 1, newest", GameMode::FallBreak, 0, 5, 1, 20, false, 5, 2, false},
        {"fall break 1, replayed", GameMode::FallBreak, 0, 5, 3, 20, false, 5, 3, false},
        {"fall break 4, the last", GameMode::FallBreak, 3, 5, 4, 20, false, 5, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile().numTrackUnlocked = c.trackUnlocked;
        profile().numTrackFallBreakUnlocked = c.fallBreakUnlocked;
        profile().rated = c.rated;
        RemoteConfigControl::levelUnlock_fallBreak = c.remoteFallBreakLevel;
        RemoteConfigControl::rateLevels = {3, 10, 25};
        StartLevel(c.mode, c.index);
        SkipIntro();
        gm().isFallBreakWin = true;
        Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
        ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 5));
        EXPECT_EQ(profile().numTrackUnlocked, c.expectTrack);
        EXPECT_EQ(profile().numTrackFallBreakUnlocked, c.expectFallBreak);
        ASSERT_TRUE(ui()->popupRate);
        EXPECT_EQ(ui()->popupRate->node()->activeSelf(), c.expectRatePrompt);
    }
    RemoteConfigControl::ResetForTests();
}

TEST_F(LevelSceneTest, CrashLevelShowsItsRequiredScoreAfterOneSecond) {
    StartLevel(GameMode::FallBreak, 0);
    Run(0.5);
    EXPECT_EQ(ui()->scoreFallBreakRequire, 0);
    Run(0.6);
    EXPECT_EQ(ui()->scoreFallBreakRequire, 50000);
    EXPECT_EQ(ui()->textScoreRequire->text, "Reach 50,000");
    EXPECT_TRUE(ui()->goScore->activeSelf());
    EXPECT_FALSE(ui()->goRepair->activeSelf());
}

TEST_F(LevelSceneTest, CrashLevelShortOfItsScoreLosesAtTheFinish) {
    StartLevel(GameMode::FallBreak, 0);
    SkipIntro();
    Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return gm().isGameEnd; }, 0.2));
    Run(0.9);
    EXPECT_FALSE(ui()->IsLosePopupShowing());
    // Hits in the second after the finish still count.
    gm().isFallBreakWin = false;
    Run(0.2);
    EXPECT_TRUE(ui()->IsLosePopupShowing());
    Run(3.5);
    EXPECT_FALSE(gm().isShowWin);
    EXPECT_FALSE(PopupWinShowing());
}

// After the fourth crash level the next level is Track level 6.
TEST_F(LevelSceneTest, NextLevelAfterTheLastCrashLevelIsTrackSix) {
    profile().numTrackFallBreakUnlocked = 4;
    profile().numTrackUnlocked = 10;
    StartLevel(GameMode::FallBreak, 3);
    SkipIntro();
    gm().isFallBreakWin = true;
    Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 5));
    ui()->popupWin->NextLevel();
    Run(0.5);
    EXPECT_EQ(profile().currentModeSelected, GameMode::Track);
    EXPECT_EQ(profile().currentTrackSelected, 5);
    EXPECT_EQ(LoadingManager::checkpointIndex, -1);
}

TEST_F(LevelSceneTest, IntroToursEachPointThenDropsOntoTheCar) {
    StartLevel(GameMode::Track, 0);
    // Level 1 has two tour points: 4 s of flight and 0.5 s of pause each.
    const auto& points = gm().currentLevel()->introPoints;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(ui()->popupIntro->activeSelf());
    Run(8.8);
    EXPECT_TRUE(intro()->touring());
    EXPECT_FALSE(car()->canControl);
    EXPECT_FALSE(gm().chaseCamera->enabled());
    Run(0.3);
    EXPECT_FALSE(intro()->touring());
    // The drop has started from 20 m up and 6.5 m behind, linear over 2 s.
    glm::vec3 p = camera()->transform().localPosition();
    EXPECT_GT(p.y, 15);
    EXPECT_LT(p.z, -4.5f);
    Run(2.0);
    EXPECT_EQ(intro()->handOverCount(), 1);
    EXPECT_TRUE(car()->canControl);
    EXPECT_TRUE(gm().chaseCamera->enabled());
    EXPECT_FALSE(ui()->popupIntro->activeSelf());
}

TEST_F(LevelSceneTest, SkippingMidFlightDropsOnceAndHandsOverOnce) {
    StartLevel(GameMode::Track, 0);
    Run(2);
    intro()->Skip();
    EXPECT_EQ(camera()->transform().localPosition(), LevelIntro::kFinalDropStart);
    Run(1.0);
    // Halfway down the linear drop; a leftover tour tween would pull it elsewhere.
    glm::vec3 half = camera()->transform().localPosition();
    EXPECT_NEAR(half.y, 10, 0.5f);
    EXPECT_NEAR(half.z, -3.25f, 0.5f);
    Run(1.1);
    EXPECT_EQ(intro()->handOverCount(), 1);
    EXPECT_FALSE(engine::Tweens::IsTweening(camera()));
    Run(10);
    EXPECT_EQ(intro()->handOverCount(), 1) << "the tour does not come back";
    EXPECT_TRUE(car()->canControl);
}

TEST_F(LevelSceneTest, ZoomPointSitsAboveItsAnchorFacingBack) {
    StartLevel(GameMode::Track, 0);
    engine::Node* anchor = car()->node();
    intro()->FixZoomPosition(anchor);
    engine::Node* zoom = intro()->node()->GetChild(intro()->node()->childCount() - 1);
    ASSERT_NE(zoom->GetComponent<LevelIntroCameraZoomPoint>(), nullptr);
    EXPECT_NEAR(glm::distance(zoom->transform().position(),
                              anchor->transform().position() + glm::vec3(0, 5, 0)),
                0, 1e-3f);
    // Half a turn about the vertical: it looks back along the car's heading.
    EXPECT_NEAR(glm::dot(zoom->transform().forward(), anchor->transform().forward()), -1, 1e-3f);
}

// The zoom flies behind a black fade: the flight starts once the screen is dark, and the
// completion action runs once the fade has cleared and the flight has ended.
TEST_F(LevelSceneTest, ZoomRunsItsActionAfterTheFadeAndTheFlight) {
    StartLevel(GameMode::Track, 0);
    SkipIntro();
    int completed = 0;
    intro()->Play(car()->transform().position() + glm::vec3(0, 3, -8), glm::quat(1, 0, 0, 0),
                  [&] { ++completed; });
    intro()->Zoom();
    const double start = engine.time().time;
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }, 8));
    // 0.3 s to black, then the zoom point's 4 s flight.
    EXPECT_NEAR(engine.time().time - start, 4.3, 0.2);
    Run(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(LevelSceneTest, RestartFromInsideTheLevelDropsTheCameraForOneSecond) {
    struct Case {
        int checkpointIndex;
        bool chaseCameraDuringDrop;
    };
    for (Case c : {Case{-1, false}, Case{1, true}}) {
        SCOPED_TRACE(c.checkpointIndex);
        LoadingManager::isIngame = true;
        LoadingManager::checkpointIndex = c.checkpointIndex;
        StartLevel(GameMode::Track, 1);
        EXPECT_FALSE(intro()->touring());
        EXPECT_EQ(gm().chaseCamera->enabled(), c.chaseCameraDuringDrop);
        EXPECT_FALSE(ui()->popupIntro->activeSelf());
        Run(0.5);
        EXPECT_FALSE(car()->canControl);
        Run(0.6);
        EXPECT_EQ(intro()->handOverCount(), 1);
        EXPECT_TRUE(car()->canControl);
        EXPECT_EQ(camera()->transform().localPosition(), glm::vec3(0));
    }
}

// The course's meshes are made again at every load with the same triangles: the trees built
// by the first load serve the retries and reloads after it.
TEST_F(LevelSceneTest, RetriesAndReloadsBuildNoMeshTree) {
    struct Case {
        const char* name;
        GameMode mode;
        int index;
        bool isIngame;
        int checkpointIndex;
    };
    const Case cases[] = {
        {"a retry after a checkpoint", GameMode::Track, 1, true, 1},
        {"a restart from inside the level", GameMode::Track, 1, true, -1},
        {"the level chosen again", GameMode::Track, 1, false, -1},
        {"a crash level restarted", GameMode::FallBreak, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another level first, so that nothing holds this one's trees when they are let go.
        LoadingManager::ResetHandOff();
        StartLevel(GameMode::Track, 0);
        engine::MeshTreeCache::Clear();
        std::uint64_t before = engine::MeshTreeCache::stats().built;
        StartLevel(c.mode, c.index);
        Run(0.1);  // the wheels have looked down at the course
        ASSERT_GT(engine::MeshTreeCache::stats().built, before) << "the first load builds";
        before = engine::MeshTreeCache::stats().built;
        LoadingManager::isIngame = c.isIngame;
        LoadingManager::checkpointIndex = c.checkpointIndex;
        StartLevel(c.mode, c.index);
        Run(0.1);
        EXPECT_EQ(engine::MeshTreeCache::stats().built - before, 0u);
    }
}

}  // namespace game::test
