#include <string>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "game/profile/CarCustomizeKeeper.h"
#include "game/profile/CarLooks.h"
#include "tests/game/level/LevelSceneFixture.h"
#include "vehicle/look/CarStyling.h"

namespace game::test {
namespace {

using vehicle::CarStyling;

/// The paint of every paint slot of the player's car: the colour override and the decal mask.
void ExpectWears(const glm::vec4& colour, int decal, std::pair<int, int> wheels) {
    vehicle::CarController* car = GameManager::PlayerCar();
    ASSERT_NE(car, nullptr);
    const auto slots = CarStyling::PaintSlots(*car->node());
    ASSERT_FALSE(slots.empty());
    for (const auto& [renderer, slot] : slots) {
        engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block, slot);
        EXPECT_EQ(block.GetColor(CarStyling::kMainColor), colour) << renderer->node()->name();
        EXPECT_EQ(block.GetTexture(CarStyling::kMainTex), CarStyling::DecalTexture(decal))
            << renderer->node()->name();
    }
    EXPECT_EQ(CarStyling::Wheels(*car->node()), wheels);
}

TEST_F(LevelSceneTest, TheCarWearsItsStoredLookAfterARestartAndAtEveryRetry) {
    const std::string id = vehicle::VehicleManager::Instance().templates()[0].id;
    StartLevel(GameMode::Track, 2);
    ASSERT_NE(car(), nullptr);
    const float stockRest = car()->wheels[0].restPosition.y;
    {
        CarLooks::Entry& e = CarLooks::Current().For(id);
        e.customized = true;
        e.look.mainColor = {0.1f, 0.6f, 0.3f, 1};
        e.look.decalTextureId = CarStyling::DecalIds()[2];
        e.look.rimId = CarStyling::RimIds()[3];
        e.look.tireId = CarStyling::TyreIds()[1];
        e.look.suspension = 1;
        CarLooks::Current().MarkChanged();
        ASSERT_TRUE(UserData::Save());
    }
    // The game starts again: only what reached the preferences is there.
    UserData::ResetForTests();
    ASSERT_TRUE(UserData::Load(false));
    profile().currentCarSelected = 0;

    StartLevel(GameMode::Track, 2);
    ASSERT_NE(car(), nullptr);
    ExpectWears({0.1f, 0.6f, 0.3f, 1}, 2, {3, 1});
    auto* keeper = car()->node()->GetComponent<CarCustomizeKeeper>();
    ASSERT_NE(keeper, nullptr);
    EXPECT_FLOAT_EQ(keeper->property.suspension, 1.0f);
    // Lifted by the whole suspension travel: the wheels hang that much lower.
    EXPECT_NEAR(car()->wheels[0].restPosition.y,
                stockRest - CarCustomizeProperty::maxSuspensionDistance, 1e-5f);

    // A retry after a checkpoint builds the car again.
    LoadingManager::isIngame = true;
    LoadingManager::checkpointIndex = 0;
    StartLevel(GameMode::Track, 2);
    ExpectWears({0.1f, 0.6f, 0.3f, 1}, 2, {3, 1});
    EXPECT_NEAR(car()->wheels[0].restPosition.y,
                stockRest - CarCustomizeProperty::maxSuspensionDistance, 1e-5f);
}

TEST_F(LevelSceneTest, AnUnknownStyleFallsBackForThatFieldOnly) {
    const std::string id = vehicle::VehicleManager::Instance().templates()[0].id;
    CarLooks::Entry& e = CarLooks::Current().For(id);
    e.customized = true;
    e.look.mainColor = {0.9f, 0.9f, 0.1f, 1};
    e.look.rimId = "Rim_999";
    e.look.tireId = CarStyling::TyreIds()[2];
    e.look.decalTextureId = "Decal_from_a_newer_game";
    StartLevel(GameMode::Track, 0);
    ExpectWears({0.9f, 0.9f, 0.1f, 1}, -1, {0, 2});
}

TEST_F(LevelSceneTest, ACarNeverCustomizedKeepsItsOwnLook) {
    StartLevel(GameMode::Track, 0);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(car()->node()->GetComponent<CarCustomizeKeeper>(), nullptr);
    for (const auto& [renderer, slot] : CarStyling::PaintSlots(*car()->node())) {
        engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block, slot);
        EXPECT_TRUE(block.isEmpty());
    }
    EXPECT_EQ(CarStyling::Wheels(*car()->node()), std::make_pair(0, 0));
}

}  // namespace
}  // namespace game::test
