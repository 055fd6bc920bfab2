#include <filesystem>
#include <fstream>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/level/GhostCar.h"
#include "game/level/RunRecorder.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/level/ui/TrackPauseUIController.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/Utility.h"
#include "tests/game/level/LevelSceneFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

class RunRecorderTest : public LevelSceneTest {
protected:
    RunRecorderTest() {
        // Records of their own: nothing from another test in this process.
        engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
        UserData::ResetForTests();
        UserData::Load(false);
        GhostFile::folder = dir_.File("replays");
    }
    ~RunRecorderTest() override { GhostFile::folder.clear(); }

    static LevelRecords& Records() { return LevelRecords::Current(); }
    static RunRecorder& Recorder() { return *RunRecorder::Instance(); }

    /// Level 1 from the start: the car waits `toCheckpoint` seconds after the hand-over, is
    /// put into checkpoint 1, waits `toFinish` more and is put into the finish; returns when the
    /// level-complete screen is up.
    const RunRecorder::Result& Drive(double toCheckpoint, double toFinish) {
        StartFromTheStart();
        SkipIntro();
        EXPECT_TRUE(Recorder().running());
        Run(toCheckpoint);
        PassCheckpoint(0);
        Run(toFinish);
        Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
        EXPECT_TRUE(RunUntil([&] { return gm().isShowWin; }, 6));
        return Recorder().result();
    }
    /// Level 1 again as the level-complete screen's replay starts it.
    void StartFromTheStart() {
        LoadingManager::ResetHandOff();
        StartLevel(GameMode::Track, 0);
    }
    /// After PassCheckpoint: the split shown, or "" when none is.
    std::string SplitShown() {
        engine::Text* t = ui()->textSplit.get();
        return t && t->node()->activeSelf() ? t->text : std::string();
    }

    engine::test::TempDir dir_;
};

TEST_F(RunRecorderTest, OnlyABetterRunIsKeptAndTheSplitsCompareWithIt) {
    // Each run stays at least 2.1 s past the checkpoint (the split is watched there).
    const RunRecorder::Result first = Drive(1.0, 2.1);
    ASSERT_TRUE(first.done);
    EXPECT_TRUE(first.counts);
    EXPECT_TRUE(first.newRecord);
    EXPECT_EQ(first.previousBest, 0);
    // The time runs from the hand-over: the two waits, the checkpoint's tenth of a second and
    // the frames until the finish volume saw the car.
    EXPECT_GT(first.seconds, 3.2);
    EXPECT_LT(first.seconds, 3.5);
    const LevelRecords::Entry* record = Records().Find(GameMode::Track, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->bestSeconds, first.seconds);
    ASSERT_EQ(record->splits.size(), 1u);
    const double bestSplit = record->splits[0];
    EXPECT_GT(bestSplit, 1.0);
    EXPECT_LT(bestSplit, first.seconds);

    struct Case {
        const char* what;
        double toCheckpoint, toFinish;
        double delta;  // against the best run's split before this run
        char sign;
        glm::vec4 colour;
        bool record;
    };
    const Case cases[] = {
        {"half a second slower to the checkpoint", 1.5, 2.1, 0.5, '+', UIManager::kSplitBehind,
         false},
        {"half a second quicker", 0.5, 2.1, -0.5, '-', UIManager::kSplitAhead, true},
        {"quicker to the checkpoint, slower overall", 0.2, 3.1, -0.3, '-', UIManager::kSplitAhead,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double bestBefore = Records().Find(GameMode::Track, 0)->bestSeconds;
        const double splitBefore = Records().Find(GameMode::Track, 0)->splits[0];
        StartFromTheStart();
        SkipIntro();
        Run(c.toCheckpoint);
        PassCheckpoint(0);
        ASSERT_EQ(Recorder().splits().size(), 1u);
        const double delta = Recorder().splits()[0] - splitBefore;
        EXPECT_EQ(SplitShown(), FormatSplit(delta));
        EXPECT_EQ(SplitShown()[0], c.sign);
        EXPECT_NEAR(delta, c.delta, 0.06);
        EXPECT_EQ(ui()->textSplit->color, c.colour);
        // Shown for two seconds of game time, then gone.
        Run(UIManager::kSplitSeconds - 0.2);
        EXPECT_FALSE(SplitShown().empty());
        Run(0.3);
        EXPECT_TRUE(SplitShown().empty());
        Run(c.toFinish - 2.1);
        Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
        ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 6));
        const RunRecorder::Result& r = Recorder().result();
        EXPECT_EQ(r.newRecord, c.record);
        EXPECT_DOUBLE_EQ(r.previousBest, bestBefore);
        const double bestAfter = Records().Find(GameMode::Track, 0)->bestSeconds;
        EXPECT_DOUBLE_EQ(bestAfter, c.record ? r.seconds : bestBefore);
        EXPECT_DOUBLE_EQ(r.best, bestAfter);
        // The splits kept are those of the best run.
        EXPECT_DOUBLE_EQ(Records().Find(GameMode::Track, 0)->splits[0],
                         c.record ? Recorder().splits()[0] : splitBefore);
    }
}

TEST_F(RunRecorderTest, ARunFromACheckpointFinishesButIsNoRecord) {
    const double best = Drive(3.0, 3.0).seconds;
    ASSERT_GT(best, 0);
    // The retry after checkpoint 1, as the lose popup starts it; it reaches the finish at once.
    LoadingManager::isIngame = true;
    LoadingManager::checkpointIndex = 0;
    StartLevel(GameMode::Track, 0);
    ASSERT_TRUE(RunUntil([&] { return Recorder().running(); }, 3));
    EXPECT_TRUE(Recorder().fromCheckpoint());
    EXPECT_EQ(Recorder().ghost(), nullptr) << "the ghost starts at the start";
    Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 6));
    const RunRecorder::Result& r = Recorder().result();
    EXPECT_GT(r.seconds, 0);
    EXPECT_LT(r.seconds, best);
    EXPECT_FALSE(r.counts);
    EXPECT_FALSE(r.newRecord);
    EXPECT_EQ(r.medal, Medal::None);
    EXPECT_DOUBLE_EQ(Records().Find(GameMode::Track, 0)->bestSeconds, best);
    EXPECT_NE(ui()->popupWin->textRunTime->text.find("retry"), std::string::npos);
    EXPECT_FALSE(ui()->popupWin->newRecord->activeSelf());
    EXPECT_FALSE(ui()->popupWin->medal->activeSelf());
}

TEST_F(RunRecorderTest, TheBestRunDrivesAgainAsAGhostThatNothingTouches) {
    Drive(1.0, 1.0);
    ASSERT_TRUE(std::filesystem::exists(GhostFile::folder + "/track_01_best.ghost"));
    ASSERT_TRUE(std::filesystem::exists(GhostFile::folder + "/track_01_last.ghost"));

    StartFromTheStart();
    GhostCar* ghost = Recorder().ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_GT(ghost->node()->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 0u);
    EXPECT_TRUE(ghost->node()->GetComponentsInChildren<engine::Collider>(true).empty());
    SkipIntro();
    Run(0.5);
    glm::vec3 expected;
    glm::quat q;
    ASSERT_TRUE(ghost->run().PoseAt(Recorder().seconds(), expected, q));
    EXPECT_NEAR(glm::distance(ghost->transform().position(), expected), 0, 1e-3f);
    // Close to the player's car it fades out, so that it never fills the chase view.
    EXPECT_LT(glm::distance(ghost->transform().position(), car()->transform().position()),
              GhostCar::kFadeNear);
    EXPECT_EQ(ghost->alpha(), 0);
    EXPECT_FALSE(ghost->node()->GetChild(0)->activeSelf());
    // Far from the car, and from the chase camera once it has followed the car.
    Teleport(car()->transform().position() + glm::vec3(40, 0, 0));
    Run(1.5);
    EXPECT_FLOAT_EQ(ghost->alpha(), GhostCar::kAlpha);
    EXPECT_TRUE(ghost->node()->GetChild(0)->activeSelf());
    // Switched off in the pause screen, it goes; on again, it comes back.
    ui()->popupPause->OnClickGhost();
    Frame();
    EXPECT_FALSE(Records().ghostOn());
    EXPECT_FALSE(ghost->node()->GetChild(0)->activeSelf());
    ui()->popupPause->OnClickGhost();
    Frame();
    EXPECT_TRUE(ghost->node()->GetChild(0)->activeSelf());
}

// A ghost parked in the car's way: the car drives through it exactly as through thin air, and
// a ray cast down onto it (the chase camera's, a wheel's) meets the road under it.
TEST_F(RunRecorderTest, ACarDrivingThroughTheGhostIsNotSlowed) {
    auto drive = [&](bool withGhost) {
        StartFromTheStart();
        SkipIntro();
        const glm::vec3 start = car()->transform().position();
        if (withGhost) {
            GhostRun parked;
            parked.frames.assign(2, {start + glm::vec3(8, 0, 0), glm::quat(1, 0, 0, 0)});
            parked.stepSeconds = 0.02f;
            engine::Node* n = engine::Node::Create("ParkedGhost");
            n->AddComponent<GhostCar>()->Show(parked);
            engine::RaycastHit hit;
            EXPECT_TRUE(engine::Physics::Raycast(start + glm::vec3(8, 5, 0), {0, -1, 0}, hit, 20));
            EXPECT_FALSE(hit.collider && hit.collider->node()->IsChildOf(n));
            EXPECT_LT(hit.point.y, start.y);
        }
        driver.Throttle(1);
        Run(2.5);
        driver.Release();
        const float x = car()->transform().position().x - start.x;
        const float speed = car()->speedKmh();
        return std::pair<float, float>(x, speed);
    };
    const auto [clearX, clearSpeed] = drive(false);
    const auto [ghostX, ghostSpeed] = drive(true);
    ASSERT_GT(clearX, 12) << "the car passed the ghost's place";
    EXPECT_NEAR(ghostX, clearX, 0.05f);
    EXPECT_NEAR(ghostSpeed, clearSpeed, 0.5f);
}

TEST_F(RunRecorderTest, ABrokenGhostFileIsNoGhostAndTheRecordStays) {
    const double best = Drive(1.0, 1.0).seconds;
    const std::string path = GhostFile::folder + "/track_01_best.ghost";
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    engine::test::LogCapture log;
    StartFromTheStart();
    EXPECT_EQ(Recorder().ghost(), nullptr);
    EXPECT_EQ(log.CountContaining("no ghost"), 1);
    EXPECT_DOUBLE_EQ(Records().Find(GameMode::Track, 0)->bestSeconds, best);
    // The next record writes a good file again.
    SkipIntro();
    Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 6));
    EXPECT_TRUE(Recorder().result().newRecord);
    EXPECT_TRUE(GhostFile::Read(GameMode::Track, 0, GhostFile::Which::Best));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The driver's input is kept with every pose, for runs to be driven again from it.
TEST_F(RunRecorderTest, EachStepKeepsWhatTheDriverAsked) {
    StartFromTheStart();
    SkipIntro();
    driver.Throttle(1);
    driver.Steer(-1);
    Run(1.0);
    driver.Release();
    driver.Brake(1);
    Run(0.5);
    const auto& frames = Recorder().recording().frames;
    ASSERT_GT(frames.size(), 60u);
    const GhostFrame& driving = frames[frames.size() - 40];
    EXPECT_EQ(driving.throttle, 1.0f);
    EXPECT_LT(driving.steer, -0.5f);
    EXPECT_EQ(driving.brake, 0.0f);
    const GhostFrame& braking = frames.back();
    EXPECT_EQ(braking.throttle, 0.0f);
    EXPECT_EQ(braking.brake, 1.0f);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A crash level keeps its best score and its medal by the required score; a lower score later
// leaves it.
TEST_F(RunRecorderTest, ACrashLevelKeepsItsBestScore) {
    struct Case {
        const char* what;
        double timesRequired;
        bool record;
        Medal medal;
    };
    const Case cases[] = {
        {"just the requirement", 1.0, true, Medal::Bronze},
        {"twice the requirement", 2.0, true, Medal::Gold},
        {"one and a half times, after twice", 1.5, false, Medal::Silver},
    };
    int best = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingManager::ResetHandOff();
        StartLevel(GameMode::FallBreak, 0);
        SkipIntro();
        const int required = gm().currentLevel()->scoreRequire;
        ASSERT_GT(required, 0);
        const int score = static_cast<int>(required * c.timesRequired);
        ui()->scoreDamage = score;
        gm().isFallBreakWin = true;
        Teleport(gm().currentLevel()->finish.position - glm::vec3(0, 2.5f, 0));
        ASSERT_TRUE(RunUntil([&] { return gm().isShowWin; }, 6));
        const RunRecorder::Result& r = Recorder().result();
        EXPECT_EQ(r.mode, GameMode::FallBreak);
        EXPECT_EQ(r.score, score);
        EXPECT_EQ(r.newRecord, c.record);
        EXPECT_EQ(r.medal, c.medal);
        if (c.record) best = score;
        ASSERT_NE(Records().Find(GameMode::FallBreak, 0), nullptr);
        EXPECT_EQ(Records().Find(GameMode::FallBreak, 0)->bestScore, best);
        EXPECT_EQ(ui()->popupWin->textRunTime->text, "SCORE " + Utility::Grouped(score));
        // No ghost is written for a crash level: its props would not be where the car was.
        EXPECT_FALSE(std::filesystem::exists(GhostFile::folder + "/fallbreak_01_best.ghost"));
    }
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(RunRecorderTest, TheGhostsWheelsSteerAndRollAsTheRunWent) {
    StartFromTheStart();
    // Straight ahead (+Z, the car's forward at no rotation) at 10 m/s, steering full right.
    GhostRun run;
    run.stepSeconds = 0.1f;
    for (int i = 0; i < 20; ++i) {
        GhostFrame f;
        f.position = {0, 40, static_cast<float>(i)};
        f.steer = 1;
        run.frames.push_back(f);
    }
    engine::Node* n = engine::Node::Create("WheelGhost");
    auto* ghost = n->AddComponent<GhostCar>();
    ghost->Show(run);
    engine::Node* front = n->Find("WheelFL");
    engine::Node* rear = n->Find("WheelRR");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    const float radius = glm::length(front->transform().localPosition().y);
    ASSERT_GT(radius, 0.1f);
    // A quarter turn of the wheel: a quarter of its circumference.
    ghost->PlaceAt(0.1 * (glm::pi<float>() * radius / 2));
    const glm::vec3 rearFront = rear->transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(rearFront.y, -1, 1e-3f) << "rolled forward a quarter turn";
    const glm::vec3 frontSide = front->transform().localRotation() * glm::vec3(1, 0, 0);
    const float lock = vehicle::VehicleManager::Instance().templates()[0].physics.maxSteerAngle;
    EXPECT_NEAR(glm::degrees(std::atan2(-frontSide.z, frontSide.x)), lock, 0.5f)
        << "the front wheels turned to full right lock";
    const glm::vec3 rearSide = rear->transform().localRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(rearSide.x, 1, 1e-4f) << "the rear wheels do not steer";
}

}  // namespace
}  // namespace game::test

namespace game::test {

TEST(SplitColour, AheadGreenBehindRedLevelWhite) {
    const std::pair<double, glm::vec4> cases[] = {
        {-1.23, UIManager::kSplitAhead}, {-0.01, UIManager::kSplitAhead},
        {0.45, UIManager::kSplitBehind}, {0.01, UIManager::kSplitBehind},
        {0.0, UIManager::kSplitEven},    {-0.004, UIManager::kSplitEven},
        {0.004, UIManager::kSplitEven},
    };
    for (const auto& [delta, colour] : cases)
        EXPECT_EQ(UIManager::SplitColour(FormatSplit(delta)), colour) << delta;
}

}  // namespace game::test
