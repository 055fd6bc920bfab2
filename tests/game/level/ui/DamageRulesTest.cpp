#include <cmath>
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/ui/CarDamageRules.h"
#include "game/level/ui/UIManager.h"
#include "game/level/ui/UIPulseAnimation.h"
#include "tests/game/level/ui/HudFixture.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"

namespace {

using game::CarDamageRules;
using game::GameManager;
using game::GameMode;
using game::UIManager;
using hudtest::HudFixture;

class DamageRulesTest : public HudFixture {
protected:
    /// The real level scene, with the rules on the spawned car.
    CarDamageRules* OpenLevel(GameMode mode) {
        // Mode and level are set before Open, because the rules take their mode from the profile
        // when the car is set up.
        profile().currentModeSelected = mode;
        profile().currentTrackSelected = 0;
        Open(Level::Real);
        Run(0.1);
        gm = GameManager::Instance();
        ui = UIManager::Instance();
        // A fatal gtest assertion needs a void function, so failure is returned as null and the
        // callers assert on it.
        if (!gm || !ui) return nullptr;
        // Past the intro, with the HUD up and the car in the player's hands.
        Click("PopupIntro/ButtonSkip");
        Run(2.5);
        EXPECT_TRUE(Shown("HUD"));
        return ui->carRules();
    }
    // No frame runs between the hits, so what they trigger depends on the count and not on time.
    void Hits(CarDamageRules* rules, int n) {
        for (int i = 0; i < n; ++i) rules->OnDamagingHit();
    }
    bool Active(const engine::Ref<engine::Node>& node) { return node && node->activeSelf(); }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(DamageRulesTest, The7th15thAnd25thHitsSmokeWarnAndWreckTheCar) {
    CarDamageRules* rules = OpenLevel(GameMode::Track);
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->isFallBreakMode);
    EXPECT_FALSE(Active(gm->fxSmoke1));

    Hits(rules, 6);
    EXPECT_FALSE(Active(gm->fxSmoke1)) << "six hits";
    Hits(rules, 1);
    EXPECT_TRUE(Active(gm->fxSmoke1)) << "the 7th hit smokes";

    // 7 + 7 = 14 hits, one short of the second threshold.
    Hits(rules, 7);
    EXPECT_FALSE(Active(gm->fxSmoke2)) << "fourteen hits";
    Hits(rules, 1);
    EXPECT_TRUE(Active(gm->fxSmoke2)) << "the 15th hit smokes harder";
    // The heavier smoke starts with the hit itself, but the warning is delayed: still off at 0.6
    // s, on at 0.8 s.
    Run(0.6);
    EXPECT_FALSE(Active(ui->uiWarningExplosion)) << "the warning waits 0.7 s";
    Run(0.2);
    EXPECT_TRUE(Active(ui->uiWarningExplosion));
    EXPECT_TRUE(Active(ui->tutRepair));
    // The two smokes do not add up: the second takes the place of the first.
    EXPECT_FALSE(Active(gm->fxSmoke1));
    EXPECT_TRUE(ui->buttonRepair->GetComponent<game::UIPulseAnimation>()->playing());

    // 15 + 9 = 24, the last count the car survives.
    Hits(rules, 9);
    EXPECT_FALSE(gm->isGameEnd) << "24 hits";
    Hits(rules, 1);
    EXPECT_TRUE(gm->isGameEnd) << "the 25th hit wrecks the car";
    EXPECT_FALSE(Active(gm->fxSmoke2));
    // The game ends on the hit, the popup follows later: 1.9 s is just before its delay, 2.1 s
    // just after.
    Run(1.9);
    EXPECT_FALSE(ui->IsLosePopupShowing()) << "the popup waits 2 s";
    Run(0.2);
    ASSERT_TRUE(ui->IsLosePopupShowing());
    Run(1.1);
    EXPECT_EQ(ui->textLoseTitle->text, "你的车已经爆炸了");
    EXPECT_FALSE(ui->buttonRepair->GetComponent<game::UIPulseAnimation>()->playing());

    // After the wreck more hits change nothing but the score.
    int score = ui->scoreDamage;
    Hits(rules, 1);
    EXPECT_GT(ui->scoreDamage, score);
}

TEST_F(DamageRulesTest, InTheCrashModeThe25thHitOnlyScores) {
    CarDamageRules* rules = OpenLevel(GameMode::FallBreak);
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->isFallBreakMode);
    Hits(rules, 30);
    // Longer than the 2 s the lose popup waits, so one started by the 25th hit would be up by now.
    Run(2.5);
    EXPECT_FALSE(gm->isGameEnd);
    EXPECT_FALSE(ui->IsLosePopupShowing());
    // Thirty hits score 300000 to 329970, which also shows that hits past the 25th still count.
    EXPECT_GE(ui->scoreDamage, 30 * 10000);
    EXPECT_LT(ui->scoreDamage, 30 * 11000);
}

TEST_F(DamageRulesTest, ABodyDentCountsAHitAndScoresIt) {
    CarDamageRules* rules = OpenLevel(GameMode::Track);
    ASSERT_NE(rules, nullptr);
    auto* damage = rules->GetComponent<vehicle::CarDamage>();
    ASSERT_NE(damage, nullptr);
    glm::vec3 top = rules->transform().position() + glm::vec3(0, 1.2f, 0);
    // A strength of 6 is above the dent threshold, the 1 used further down is below it; a refused
    // hit returns false and leaves the count alone.
    ASSERT_TRUE(damage->ApplyHit(top, {0, -1, 0}, 6.0f));
    EXPECT_EQ(rules->countDamage, 1);
    EXPECT_GE(ui->scoreDamage, 10000);
    EXPECT_LT(ui->scoreDamage, 11000);
    // A Track level requires nothing: the first hit already counts as reached, the bar fills.
    EXPECT_TRUE(gm->isFallBreakWin);
    // The bar moves to its value over time, so it is read after a pause.
    Run(0.6);
    EXPECT_NEAR(ui->sliderScoreFallBreak->value(), 1.0f, 1e-4);
    EXPECT_FALSE(damage->ApplyHit(top, {0, -1, 0}, 1.0f)) << "below the threshold";
    EXPECT_EQ(rules->countDamage, 1);
}

TEST_F(DamageRulesTest, ARepairClearsTheWarningsAndTheCountStartsAgain) {
    CarDamageRules* rules = OpenLevel(GameMode::Track);
    ASSERT_NE(rules, nullptr);
    // The ad is loaded before the damage is done, so the repair press further down has one to
    // play.
    WaitForRewardedAd();
    Hits(rules, 15);
    Run(1.0);
    ASSERT_TRUE(Active(ui->uiWarningExplosion));
    Click("HUD/Repair/ButtonRepair");
    Run(1.0);
    EXPECT_EQ(rules->countDamage, 15) << "nothing before the payout";
    WatchRewardedAd();
    EXPECT_EQ(rules->countDamage, 0);
    EXPECT_FALSE(Active(ui->uiWarningExplosion));
    EXPECT_FALSE(Active(ui->tutRepair));
    EXPECT_FALSE(Active(gm->fxSmoke2));
    EXPECT_FALSE(ui->buttonRepair->GetComponent<game::UIPulseAnimation>()->playing());
    // Had the count gone on from 15, these would be hits 16 to 22 and the first smoke would not
    // come back.
    Hits(rules, 6);
    EXPECT_FALSE(Active(gm->fxSmoke1));
    Hits(rules, 1);
    EXPECT_TRUE(Active(gm->fxSmoke1)) << "seven hits after the repair smoke again";
}

TEST_F(DamageRulesTest, ACarDrivenNoseFirstIntoAWallLosesAsStuckUnlessNobodyDrivesIt) {
    struct Case {
        const char* what;
        float throttle;
        bool loses;
    } cases[] = {{"full throttle", 1, true}, {"nobody driving", 0, false}};
    for (const Case& c : cases) {
        CarDamageRules* rules = OpenLevel(GameMode::Track);
        ASSERT_NE(rules, nullptr);
        vehicle::CarController* car = GameManager::PlayerCar();
        ASSERT_NE(car, nullptr);
        engine::Transform& t = car->transform();
        engine::Node* wall = engine::Node::Create("Wall");
        wall->transform().SetPositionAndRotation(t.position() + 6.0f * t.forward(), t.rotation());
        wall->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
            b.size = {30, 6, 1};
        });
        car->readPlayerInput = false;
        car->scriptedInput.throttle = c.throttle;
        Run(3);
        if (c.throttle > 0) {
            EXPECT_LT(glm::distance(t.position(), wall->transform().position()), 4) << c.what;
        }
        EXPECT_LT(car->speedKmh(), CarDamageRules::kSlowSpeed) << c.what << ": standing";
        EXPECT_FALSE(ui->IsLosePopupShowing()) << c.what;
        Run(CarDamageRules::kWedgedSeconds + 2);
        EXPECT_EQ(ui->IsLosePopupShowing(), c.loses) << c.what;
        if (c.loses) {
            Run(1.1);
            EXPECT_EQ(ui->textLoseTitle->text, "你的车卡住了！");
        }
        engine::Destroy(wall);
    }
}

TEST_F(DamageRulesTest, ALossAfterTheWinBeganIsIgnored) {
    ASSERT_NE(OpenLevel(GameMode::Track), nullptr);
    // The flag is set by hand, as if the finish had been reached, and the loss is then reported
    // the usual way.
    gm->isWin = true;
    ui->ShowPopupLose(UIManager::kTitleOutOfZone);
    EXPECT_FALSE(ui->IsLosePopupShowing());
}

// ---------------------------------------------------------------- stuck and upside down

class StuckRulesTest : public HudFixture {
protected:
    CarDamageRules* MakeRules(GameMode mode) {
        profile().currentModeSelected = mode;
        Open(Level::HudOnly);
        engine::Node* car = engine::Node::Create("Car");
        car->transform().SetPosition({0, 10, 0});
        auto* rules = car->AddComponent<CarDamageRules>();
        Run(kFrameSeconds);
        return rules;
    }
    /// `seconds` of frames of the checks with everything but the height and roll fixed.
    int Frames(CarDamageRules* rules, double seconds, float height, float roll = 0,
               float speed = 2) {
        int rightings = 0;
        for (long i = 0, n = std::lround(seconds / hudtest::kFrame); i < n; ++i)
            rightings += rules->CheckStuck(static_cast<float>(hudtest::kFrame), speed, false, true,
                                           roll, height);
        return rightings;
    }
    static constexpr double kFrameSeconds = hudtest::kFrame;
};

TEST_F(StuckRulesTest, TheCarStartsWithItsSpawnHeightAndMode) {
    CarDamageRules* rules = MakeRules(GameMode::FallBreak);
    EXPECT_TRUE(rules->isFallBreakMode);
    EXPECT_FLOAT_EQ(rules->posStartY, 8.0f);
}

TEST_F(StuckRulesTest, StuckBelowTheStartForMoreThan7SecondsInAllLosesOnce) {
    CarDamageRules* rules = MakeRules(GameMode::FallBreak);
    UIManager* ui = UIManager::Instance();
    const float below = rules->posStartY - 1, above = rules->posStartY + 1;
    // Only time below the start height adds up: 4.0 + 2.9 = 6.9 s is within the limit, and 0.2 s
    // more passes it. The 3 s above neither add nor reset.
    Frames(rules, 4.0, below);
    Frames(rules, 3.0, above);  // climbing out does not reset the count
    Frames(rules, 2.9, below);
    EXPECT_FALSE(ui->IsLosePopupShowing()) << "6.9 s in all";
    Frames(rules, 0.2, below);
    ASSERT_TRUE(ui->IsLosePopupShowing());
    EXPECT_TRUE(rules->isShowResult);
    Run(1.1);
    EXPECT_EQ(ui->textLoseTitle->text, "你的车卡住了！");
    float lose = rules->loseTime;
    // Once the result is shown the clock stands still, so a car left where it is does not lose
    // again.
    Frames(rules, 5.0, below);
    EXPECT_FLOAT_EQ(rules->loseTime, lose) << "counted once per car";
}

TEST_F(StuckRulesTest, OnlyASlowFreeCarWithAutoResetIsChecked) {
    CarDamageRules* rules = MakeRules(GameMode::FallBreak);
    const float below = rules->posStartY - 1;
    // Each row breaks one condition, while the car lies on its roof below the start height, where
    // both clocks would otherwise run.
    struct Case {
        float speed;
        bool kinematic, autoReset;
        const char* why;
    } cases[] = {{10.0f, false, true, "10 km/h is not slow"},
                 {3.0f, true, true, "a kinematic car"},
                 {3.0f, false, false, "auto reset off"}};
    for (const Case& c : cases) {
        // Ten seconds, past both the 7 s and the 3 s limit. The clocks must not move at all, so
        // they are compared with exactly 0.
        for (int i = 0; i < 600; ++i)
            rules->CheckStuck(1.0f / 60, c.speed, c.kinematic, c.autoReset, 180, below);
        EXPECT_EQ(rules->loseTime, 0.0f) << c.why;
        EXPECT_EQ(rules->resetTime, 0.0f) << c.why;
    }
}

TEST_F(StuckRulesTest, ATrackCarPushedWithoutGettingAnywhereLosesAsStuck) {
    struct Case {
        const char* what;
        GameMode mode;
        bool pushes;
        float speed;         // km/h
        float metresPerSec;  // how fast it creeps from where it stalled
        bool kinematic;
        bool loses;
    } cases[] = {
        {"throttle against a wall", GameMode::Track, true, 0, 0, false, true},
        {"spinning its wheels in place", GameMode::Track, true, 9, 0.2f, false, true},
        {"nobody driving", GameMode::Track, false, 0, 0, false, false},
        {"creeping away from the wall", GameMode::Track, true, 4, 1, false, false},
        {"at speed", GameMode::Track, true, 30, 0, false, false},
        {"held by the game", GameMode::Track, true, 0, 0, true, false},
        {"the crash mode has its own rule", GameMode::FallBreak, true, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        CarDamageRules* rules = MakeRules(c.mode);
        UIManager* ui = UIManager::Instance();
        glm::vec3 at{0, 10, 0};
        auto push = [&](double seconds) {
            for (long i = 0, n = std::lround(seconds / hudtest::kFrame); i < n; ++i) {
                at.z += c.metresPerSec * static_cast<float>(hudtest::kFrame);
                rules->CheckWedged(static_cast<float>(hudtest::kFrame), c.speed, c.kinematic, true,
                                   at, c.pushes);
            }
        };
        push(CarDamageRules::kWedgedSeconds - 0.1);
        EXPECT_FALSE(ui->IsLosePopupShowing()) << c.what << ": not yet";
        push(0.2);
        EXPECT_EQ(ui->IsLosePopupShowing(), c.loses) << c.what;
        push(10);
        EXPECT_EQ(ui->IsLosePopupShowing(), c.loses) << c.what << ", ten seconds on";
        if (c.loses) {
            Run(1.1);
            EXPECT_EQ(ui->textLoseTitle->text, "你的车卡住了！") << c.what;
        }
    }
}

TEST_F(StuckRulesTest, LettingGoPausesTheStuckCountAndGettingAwayStartsItAgain) {
    CarDamageRules* rules = MakeRules(GameMode::Track);
    UIManager* ui = UIManager::Instance();
    const float dt = static_cast<float>(hudtest::kFrame);
    auto frames = [&](double seconds, glm::vec3 at, bool pushes) {
        for (long i = 0, n = std::lround(seconds / hudtest::kFrame); i < n; ++i)
            rules->CheckWedged(dt, 0, false, true, at, pushes);
    };
    const glm::vec3 wall{0, 10, 0};
    frames(3, wall, true);
    frames(20, wall, false);  // the player thinks it over: waiting is not being stuck
    EXPECT_NEAR(rules->wedgedTime, 3, 0.05f);
    frames(1.9, wall, true);
    EXPECT_FALSE(ui->IsLosePopupShowing()) << "4.9 s of pushing";
    // Reversed out and stalled again somewhere else: a new count.
    frames(0.5, wall + glm::vec3(0, 0, -2), true);
    EXPECT_LT(rules->wedgedTime, 0.6f);
    frames(4.4, wall + glm::vec3(0, 0, -2), true);
    EXPECT_FALSE(ui->IsLosePopupShowing());
    frames(0.2, wall + glm::vec3(0, 0, -2), true);
    EXPECT_TRUE(ui->IsLosePopupShowing());
}

TEST_F(StuckRulesTest, TheTrackModeNeverLosesByBeingBelowTheStart) {
    CarDamageRules* rules = MakeRules(GameMode::Track);
    Frames(rules, 10.0, rules->posStartY - 5);
    EXPECT_EQ(rules->loseTime, 0.0f);
    EXPECT_FALSE(UIManager::Instance()->IsLosePopupShowing());
}

TEST_F(StuckRulesTest, AnUpsideDownCarIsRightedAfter3Seconds) {
    CarDamageRules* rules = MakeRules(GameMode::Track);
    // Far above the start height, so being stuck plays no part and the roll alone is tested.
    const float high = 100;
    EXPECT_EQ(Frames(rules, 2.95, high, 180), 0);
    EXPECT_EQ(Frames(rules, 0.1, high, 180), 1);
    // 3.05 s have passed and the car was righted at about 3, so some 0.05 s are left on the new
    // clock.
    EXPECT_LT(rules->resetTime, 0.1f) << "the clock starts again";
    // The car counts as overturned between 60 and 300 degrees, with both ends left out.
    struct Case {
        float roll;
        bool counts;
    } cases[] = {{45, false}, {60, false}, {61, true}, {180, true}, {299, true}, {300, false}};
    for (const Case& c : cases) {
        // The clock carries over between calls, so each row starts it at zero. Half a second is
        // too short for a righting, which would clear the clock and hide that it ran.
        rules->resetTime = 0;
        Frames(rules, 0.5, high, c.roll);
        EXPECT_EQ(rules->resetTime > 0, c.counts) << c.roll;
    }
}

TEST(RollDegreesTest, IsTheRollOfTheYawPitchRollAngles) {
    // The roll is the third angle, whatever yaw and pitch are. It is given from 0 to 360, so 270
    // does not become -90, in line with the 60 to 300 range of the overturn check.
    struct Case {
        glm::vec3 euler;
        float roll;
    } cases[] = {{{0, 0, 0}, 0}, {{0, 90, 180}, 180}, {{10, 200, 90}, 90}, {{0, 45, 270}, 270}};
    for (const Case& c : cases)
        EXPECT_NEAR(CarDamageRules::RollDegrees(engine::math::Euler(c.euler)), c.roll, 0.01f)
            << c.euler.y;
}

TEST_F(StuckRulesTest, ALostWheelPointsAtTheRepairButton) {
    CarDamageRules* rules = MakeRules(GameMode::Track);
    UIManager* ui = UIManager::Instance();
    rules->OnWheelLost();
    EXPECT_TRUE(ui->tutRepair->activeSelf());
    EXPECT_TRUE(ui->notiRepair->activeSelf());
    EXPECT_TRUE(ui->buttonRepair->GetComponent<game::UIPulseAnimation>()->playing());

    // With the explosion warning up, the note stays away; after a loss nothing changes.
    ui->notiRepair->SetActive(false);
    ui->uiWarningExplosion->SetActive(true);
    // The note was switched off by hand after the first call, so finding it still off shows that
    // this call left it alone.
    rules->OnWheelLost();
    EXPECT_FALSE(ui->notiRepair->activeSelf());
    ui->ShowPopupLose(UIManager::kTitleOutOfZone);
    ui->tutRepair->SetActive(false);
    rules->OnWheelLost();
    EXPECT_FALSE(ui->tutRepair->activeSelf());
}

}  // namespace

namespace game::test {
namespace {

// The rates are chances from 0 to 1. The cases use just the two ends, so each outcome is certain
// and needs no seed.
struct AdCase {
    const char* what;
    double fillRate, loadErrorRate, displayFailureRate;
    services::HeadlessClose close;
    bool repaired;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of AdCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const AdCase& c, std::ostream* os) {
    *os << c.what;
}

class RepairAdTest : public DamageRulesTest, public ::testing::WithParamInterface<AdCase> {};

// The repair is bought with a rewarded ad: it happens only when the advert was watched to its
// end, whatever else the ad network does. Each case has its own engine and ad network, set up
// before the network makes its first load.
TEST_P(RepairAdTest, TheRepairComesOnlyWithAWatchedAdvert) {
    const AdCase& c = GetParam();
    // The network reads its settings when it is made, and decides a fill when a load starts.
    engine::test::TempDir dir;
    std::string file = dir.File("ads.json");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the network reads it.
    std::ofstream(file) << "{\"network\": {\"fillRate\": " << c.fillRate
                        << ", \"loadErrorRate\": " << c.loadErrorRate
                        << ", \"displayFailureRate\": " << c.displayFailureRate
                        << ", \"headlessClose\": \""
                        << (c.close == services::HeadlessClose::Early ? "early" : "watch")
                        << "\"}}";
    setenv(services::AdSettings::kOverrideEnv, file.c_str(), 1);
    CarDamageRules* rules = OpenLevel(GameMode::Track);
    ASSERT_NE(rules, nullptr);
    // Makes the ad manager while the variable is still set, then leaves 4 s for a load.
    // WaitForRewardedAd would not do here: it sets the fill rate to 1 and would undo the noFill
    // case.
    game::AdManager::Instance();
    Run(4.0);
    // The environment belongs to the whole process, so a later test would otherwise be pointed at
    // a file that goes away with `dir`.
    unsetenv(services::AdSettings::kOverrideEnv);
    Hits(rules, 15);
    Run(1.0);
    Click("HUD/Repair/ButtonRepair");
    WatchRewardedAd();
    // Compared both ways: a watched ad has to clear the count, and any other outcome has to leave
    // it and the warning in place.
    EXPECT_EQ(rules->countDamage == 0, c.repaired);
    EXPECT_EQ(Active(ui->uiWarningExplosion), !c.repaired);
    EXPECT_EQ(engine::Time::timeScale(), 1.0) << "the game runs on after the advert";
}

// The numbers are fill rate, load error rate and display failure rate, in that order. `what`
// becomes part of the test name, where gtest accepts letters, digits and underscores, so a new
// case needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(
    AdOutcomes, RepairAdTest,
    ::testing::Values(AdCase{"watched", 1, 0, 0, services::HeadlessClose::Watch, true},
                      AdCase{"closedEarly", 1, 0, 0, services::HeadlessClose::Early, false},
                      AdCase{"noFill", 0, 0, 0, services::HeadlessClose::Watch, false},
                      AdCase{"loadError", 1, 1, 0, services::HeadlessClose::Watch, false},
                      AdCase{"displayFails", 1, 0, 1, services::HeadlessClose::Watch, false}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace game::test
