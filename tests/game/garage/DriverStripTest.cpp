#include <gtest/gtest.h>

#include <string>

#include "game/garage/ActorUIFrame.h"
#include "game/profile/DriverCatalogue.h"
#include "tests/game/garage/GarageFixture.h"
#include "vehicle/core/VehicleManager.h"

namespace garagetest {
namespace {

class DriverStripTest : public GarageFixture {
protected:
    int ActorIndex(const std::string& id) {
        const auto& frames = garage()->listActorUIFrames;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i]->id == id) return static_cast<int>(i);
        ADD_FAILURE() << "no driver " << id;
        return 0;
    }
    bool Owns(const std::string& id) {
        const auto& ids = profile().actorData.actorIds;
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(DriverStripTest, PressingAnOwnedDriverStoresItAndDressesTheCars) {
    profile().actorData.AddActor("TPS_Mira");
    Open();
    ASSERT_EQ(garage()->listActorUIFrames.size(), game::DriverCatalogue::Drivers().size());
    const int mira = ActorIndex("TPS_Mira");
    const int shown = garage()->currentCarSelected->index;
    engine::Node* before = garage()->listCars.at(shown).get();
    EXPECT_EQ(game::DriverCatalogue::CurrentId(profile().actorData), "TPS_Halvard");

    garage()->OnClickActor(mira);
    Run(kFrame);

    EXPECT_EQ(game::DriverCatalogue::CurrentId(profile().actorData), "TPS_Mira");
    const glm::vec4 helmet = game::DriverCatalogue::Find("TPS_Mira").look.helmet;
    EXPECT_EQ(vehicle::VehicleManager::Instance().driverLook.helmet, helmet);
    // The car on display was built again in the new driver, and it is the one in view.
    engine::Node* after = garage()->listCars.at(shown).get();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->activeSelf());
    for (const auto& e : garage()->listActorUIFrames)
        EXPECT_EQ(e->isSelected, e->id == "TPS_Mira") << e->id;
}

TEST_F(DriverStripTest, TheStripGoesAwayWithTheShopAndPressesThereChangeNothing) {
    profile().actorData.AddActor("TPS_Mira");
    Open();
    engine::Node* strip = garage()->tfActorUI->parent();
    const int shown = garage()->currentCarSelected->index;
    engine::Node* before = garage()->listCars.at(shown).get();

    garage()->OnClickCustomize();
    Run(kFrame);
    EXPECT_FALSE(strip->activeSelf());
    garage()->OnClickActor(ActorIndex("TPS_Mira"));
    Run(kFrame);
    EXPECT_EQ(game::DriverCatalogue::CurrentId(profile().actorData), "TPS_Halvard");
    EXPECT_EQ(garage()->listCars.at(shown).get(), before);

    garage()->OnClickCustomizeBack();
    Run(kFrame);
    EXPECT_TRUE(strip->activeSelf());
}

struct UnlockCase {
    const char* name;
    const char* id;
    int cash;
    int diamond;
    bool owned;
    int cashAfter;
    int diamondAfter;
    bool offerShown;
    bool shopShown;
};

class DriverUnlockTest : public DriverStripTest,
                         public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(DriverUnlockTest, ChargesExactlyThePriceOrNothing) {
    const UnlockCase& c = GetParam();
    profile().cash = c.cash;
    profile().diamond = c.diamond;
    Open();
    const int i = ActorIndex(c.id);
    ASSERT_TRUE(garage()->listActorUIFrames[static_cast<std::size_t>(i)]->isLock);

    garage()->OnClickActor(i);
    Run(kFrame);

    EXPECT_EQ(Owns(c.id), c.owned);
    EXPECT_EQ(profile().cash, c.cashAfter);
    EXPECT_EQ(profile().diamond, c.diamondAfter);
    EXPECT_EQ(garage()->listActorUIFrames[static_cast<std::size_t>(i)]->isLock, !c.owned);
    EXPECT_EQ(game::DriverCatalogue::CurrentId(profile().actorData) == c.id, c.owned);
    EXPECT_EQ(menu->popupOfferCash->activeSelf(), c.offerShown);
    EXPECT_EQ(menu->popupShop->node()->activeSelf(), c.shopShown);
}

// Mira: 4000 cash; Oskar: 9000 cash or 40 diamonds (cash first); Leena: 80 diamonds.
INSTANTIATE_TEST_SUITE_P(
    Prices, DriverUnlockTest,
    ::testing::Values(
        UnlockCase{"MiraForCash", "TPS_Mira", 5000, 7, true, 1000, 7, false, false},
        UnlockCase{"MiraOneShort", "TPS_Mira", 3999, 500, false, 3999, 500, true, false},
        UnlockCase{"OskarCashFirst", "TPS_Oskar", 9000, 40, true, 0, 40, false, false},
        UnlockCase{"LeenaForDiamonds", "TPS_Leena", 100, 80, true, 100, 0, false, false},
        UnlockCase{"LeenaOneShort", "TPS_Leena", 100000, 79, false, 100000, 79, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace garagetest
