#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioMaster.h"
#include "game/audio/SFXClipVariant.h"
#include "game/level/CarVolumeFinishArea.h"
#include "game/level/CarVolumeSlowdown.h"
#include "game/level/fallbreak/BarrelController.h"
#include "tests/game/level/LevelSceneFixture.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/core/VehicleSettings.h"

namespace game::test {
namespace {

// Makes a trigger box of 12 by 6 by 6 around the given point, reaching 6 to either side along x.
// It does nothing by itself: the caller adds the component that reacts to the car.
engine::Node* Volume(const char* name, const glm::vec3& at) {
    engine::Node* n = engine::Node::Create(name);
    n->transform().SetPosition(at);
    n->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
        c.size = {12, 6, 6};
        c.isTrigger = true;
    });
    return n;
}

}  // namespace

TEST_F(LevelSceneTest, LevelMusicPlaysFromTheStart) {
    StartLevel(GameMode::Track, 0);
    ASSERT_TRUE(gm().bgMusic);
    ASSERT_TRUE(gm().bgMusic->audioSource);
    EXPECT_TRUE(gm().bgMusic->audioSource->isPlaying());
    EXPECT_TRUE(AudioMaster::Instance()->IsEnabled(AudioGroup::Music));
}

TEST_F(LevelSceneTest, OnlyTheFourControllerTypesAreTaken) {
    StartLevel(GameMode::Track, 0);
    auto& settings = vehicle::VehicleSettings::Instance();
    for (int index : {0, 1, 2, 3}) {
        gm().SetMobileController(index);
        EXPECT_EQ(static_cast<int>(settings.controller), index);
    }
    for (int index : {4, -1, 100}) {
        gm().SetMobileController(index);
        EXPECT_EQ(static_cast<int>(settings.controller), 3) << index;
    }
}

TEST_F(LevelSceneTest, WreckingTheCarStopsItAndSetsItOnFire) {
    StartLevel(GameMode::Track, 0);
    SkipIntro();
    driver.Throttle(1);
    // The car has to be moving first, or the low speed after the wreck would prove nothing.
    Run(2);
    ASSERT_GT(car()->speedKmh(), 10);
    // No time is run after this call, so the checks below hold at once: control is off, the drag
    // is fixed at 10 and the speed is already under 1.
    gm().DestroyCar();
    EXPECT_TRUE(gm().isGameEnd);
    EXPECT_FALSE(car()->canControl);
    EXPECT_FALSE(car()->adjustDrag);
    EXPECT_FLOAT_EQ(car()->body()->drag, 10);
    EXPECT_LT(car()->speedKmh(), 1);
    // Both effects must be switched on and also moved to the car, within 0.01 of its position.
    for (engine::Node* fx : {gm().fxExplosion.get(), gm().fxFire.get()}) {
        EXPECT_TRUE(fx->activeSelf());
        EXPECT_LT(glm::distance(fx->transform().position(), car()->transform().position()), 0.01f);
    }
}

// The car's hull answers to "Player"; a trigger around it answers to "Vehicle".
TEST_F(LevelSceneTest, TheCarCarriesBothTags) {
    StartLevel(GameMode::Track, 0);
    EXPECT_TRUE(car()->node()->CompareTag("Player"));
    engine::Node* sensor = car()->node()->Find("VehicleSensor");
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->CompareTag("Vehicle"));
    EXPECT_TRUE(sensor->GetComponent<engine::BoxCollider>()->isTrigger);
}

TEST_F(LevelSceneTest, VehiclePassingSwitchesOnAndFinishAreaPinsTheCar) {
    StartLevel(GameMode::Track, 0);
    SkipIntro();
    // Twenty units ahead along x. The first box starts 14 units from the car, so the car is not
    // inside it before the teleport.
    const glm::vec3 at = car()->transform().position() + glm::vec3(20, 0, 0);
    engine::Node* effect = engine::Node::Create("Effect");
    // Starts switched off, so that finding it active later is the volume's doing.
    effect->SetActive(false);
    Volume("Slowdown", at + glm::vec3(0, 1, 0))
        ->AddComponentWith<CarVolumeSlowdown>([&](CarVolumeSlowdown& s) { s.go = effect; });
    auto grip = std::make_shared<engine::PhysicsMaterial>();
    // Forty units beyond the first box. Each reaches 6 units along x, so the two do not overlap
    // and can be entered one at a time.
    Volume("FinishArea", at + glm::vec3(40, 1, 0))
        ->AddComponentWith<CarVolumeFinishArea>(
            [&](CarVolumeFinishArea& f) { f.matMaxFriction = grip; });
    // A frame passes with the new volumes in the scene before the car is put into one.
    Frame();
    Teleport(at + glm::vec3(0, 0.2f, 0));
    // Entering a trigger is noticed as time advances, so a short run follows each teleport.
    Run(0.1);
    EXPECT_TRUE(effect->activeSelf());
    // The slowdown volume must not pin the car. This also shows that the mass checked at the
    // finish area was not there beforehand.
    EXPECT_LT(car()->body()->mass, 10000);
    Teleport(at + glm::vec3(40, 0.2f, 0));
    Run(0.1);
    EXPECT_FLOAT_EQ(car()->body()->mass, CarVolumeFinishArea::kPinnedMass);
    // Each mesh collider of the car must hold this very material object, not one with equal
    // values.
    for (auto* mc : car()->node()->GetComponentsInChildren<engine::MeshCollider>(true))
        EXPECT_EQ(mc->material, grip);
}

TEST_F(LevelSceneTest, CrashModeCarDentsFinelyOnItsOwnMaterial) {
    StartLevel(GameMode::FallBreak, 0);
    auto* damage = car()->GetComponent<vehicle::CarDamage>();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->deformationMode, vehicle::DeformationMode::Fast);
    EXPECT_EQ(damage->damageResolution, 50);
    auto colliders = car()->node()->GetComponentsInChildren<engine::MeshCollider>(true);
    // Without this check, a car with no mesh colliders would pass the loop below.
    ASSERT_FALSE(colliders.empty());
    for (auto* mc : colliders) EXPECT_EQ(mc->material, gm().matFallBreak);
    // Every prop of the level was understood by the prop builder; those at the finish hang
    // under its volume.
    engine::Node* props = gm().levelRoot()->Find("Props");
    engine::Node* finish = gm().levelRoot()->Find("Finish");
    ASSERT_NE(props, nullptr);
    ASSERT_NE(finish, nullptr);
    // A prop without the flag counts as not being at the finish. With 20 props and 3 flagged,
    // "Props" must have 17 children, so a prop that was not built would leave the sum short.
    std::size_t atFinish = 0;
    for (const auto& prop : gm().currentLevel()->props)
        if (prop.value("atFinish", false)) ++atFinish;
    EXPECT_GT(atFinish, 0u);
    EXPECT_EQ(props->childCount() + atFinish, gm().currentLevel()->props.size());
    // A stack loses one barrel per row: 3 + 2 + 1 = 6 for three rows and 4 + 3 + 2 + 1 = 10 for
    // four.
    EXPECT_EQ(finish->GetComponentsInChildren<BarrelController>(true).size(), 6u + 10u)
        << "the stacks of 3 and 4 rows stand under the finish";
}

// The in-level restart goes through the (absent) interstitial at once and reloads the level
// as a restart: the car comes back at the last checkpoint.
TEST_F(LevelSceneTest, RestartReloadsAtTheLastCheckpoint) {
    StartLevel(GameMode::Track, 1);
    SkipIntro();
    PassCheckpoint(0);
    // Kept only for comparing addresses, to tell when a new manager has taken over.
    GameManager* before = &gm();
    gm().RestartScene();
    // Instance() is tested first because there may be no manager for a while between the old scene
    // and the new one.
    ASSERT_TRUE(RunUntil([&] { return GameManager::Instance() && &gm() != before; }, 3));
    Frame();
    // Half a unit of tolerance lets the car settle a little away from the checkpoint's exact
    // point.
    EXPECT_NEAR(glm::distance(car()->transform().position(),
                              tracks()->CheckpointAt(0)->transform().position()),
                0, 0.5f);
    EXPECT_FALSE(LoadingManager::isIngame) << "read and cleared by the new load";
}

}  // namespace game::test
