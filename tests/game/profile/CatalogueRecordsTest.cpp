/*
 * Puts a car record and a level record on template roots, instantiates each root and compares the
 * copy's fields with the values set on the template.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "game/profile/CarInfoData.h"
#include "game/profile/FallBreakLevelController.h"

namespace game::test {
namespace {

// Cars and levels are made by copying templates: the records must come along with their values.
TEST(ProfileCatalogueRecords, TravelWithTheirTemplates) {
    engine::Engine engine;
    engine::Prefab car("Car");
    // No field is left at 0, the value a record has when nothing was read, so a field forgotten in
    // the copying cannot pass unnoticed.
    car.root()->AddComponentWith<CarInfoData>([&](CarInfoData& info) {
        info.name = "car_3";
        info.priceCash = 15000;
        info.priceDiamond = 20;
        info.priceAds = 3;
        info.speed = 7;
        info.power = 6;
        info.brake = 5;
        info.drift = 4;
    });
    engine::Prefab level("Level");
    level.root()->AddComponentWith<FallBreakLevelController>(
        [](FallBreakLevelController& c) { c.scoreRequire = 3500; });

    auto* info = engine::Instantiate(*car.root())->GetComponent<CarInfoData>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "car_3");
    EXPECT_EQ(info->priceCash, 15000);
    EXPECT_EQ(info->priceDiamond, 20);
    EXPECT_EQ(info->priceAds, 3);
    // The four ratings are checked by their sum, 7 + 6 + 5 + 4 = 22.
    EXPECT_EQ(info->speed + info->power + info->brake + info->drift, 22);

    auto* controller = engine::Instantiate(*level.root())->GetComponent<FallBreakLevelController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->scoreRequire, 3500);
}

}  // namespace
}  // namespace game::test
