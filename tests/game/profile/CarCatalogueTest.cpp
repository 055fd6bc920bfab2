#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "game/profile/CarCatalogue.h"
#include "game/profile/CarInfoData.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace game::test {
namespace {

TEST(CarCatalogueTest, ShippedGarageHasItsSeventeenCarsInOrderWithOnePriceEach) {
    engine::Engine engine;
    CarCatalogue::Reset();
    const auto& cars = CarCatalogue::Cars();
    ASSERT_EQ(cars.size(), 17u);
    EXPECT_EQ(cars[0].name, "Uris");
    // The daily reward gives garage indices 9 and 12: new cars go after them, never between.
    EXPECT_EQ(cars[9].name, "Camacho");
    EXPECT_EQ(cars[12].name, "Assyri");
    EXPECT_EQ(cars[16].name, "car_14");
    EXPECT_EQ(cars[0].priceCash + cars[0].priceDiamond + cars[0].priceAds, 0)
        << "every profile owns the first car";

    std::set<std::string> names;
    int lastCash = 0;
    const std::regex numbered("car_([1-9]|1[0-4])");
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const CarInfoRecord& c = cars[i];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(names.insert(c.name).second) << "ids are unique";
        if (i != 0 && i != 9 && i != 12) {
            EXPECT_TRUE(std::regex_match(c.name, numbered));
        }
        for (int rating : {c.speed, c.power, c.brake, c.drift}) {
            EXPECT_GT(rating, 0);
            EXPECT_LE(rating, CarCatalogue::kMaxRating);
        }
        if (i == 0) continue;
        int routes = (c.priceCash > 0) + (c.priceDiamond > 0) + (c.priceAds > 0);
        EXPECT_EQ(routes, 1) << "a car is sold one way";
        if (c.priceCash > 0) {
            EXPECT_GT(c.priceCash, lastCash) << "cash cars cost more further down the list";
            lastCash = c.priceCash;
        }
    }
    EXPECT_EQ(CarCatalogue::IndexOf("Assyri"), 12);
    EXPECT_EQ(CarCatalogue::IndexOf("car_3"), 3);
    EXPECT_EQ(CarCatalogue::IndexOf("nothing"), -1);
}

// A bad value costs one note and leaves its field at 0, while the rest of the record is still
// read. Text, fractions, null, negative prices and a rating of 101 count as bad; an absent key
// does not. A name that differs from the template id is noted and overruled. A document that is no
// object gives a plain default record without a note.
TEST(CarCatalogueTest, BrokenInfoValuesKeepTheirDefaultsAndAreNoted) {
    struct Case {
        const char* info;
        int problems;
        int priceCash, priceAds, speed;
    };
    const Case cases[] = {
        {R"({"name":"car_5","priceCash":12000,"priceAds":0,"speed":40})", 0, 12000, 0, 40},
        {R"({"priceCash":-5,"priceAds":2,"speed":40})", 1, 0, 2, 40},
        {R"({"priceCash":"lots","speed":101})", 2, 0, 0, 0},
        {R"({"priceCash":1.5,"speed":null})", 2, 0, 0, 0},
        {R"({"name":"other","priceCash":300})", 1, 300, 0, 0},
        {R"([1,2,3])", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        std::vector<std::string> problems;
        CarInfoRecord r = CarCatalogue::Read(nlohmann::json::parse(c.info), "car_5", problems);
        EXPECT_EQ(r.name, "car_5") << "the profile stores the template's id";
        EXPECT_EQ(static_cast<int>(problems.size()), c.problems);
        EXPECT_EQ(r.priceCash, c.priceCash);
        EXPECT_EQ(r.priceAds, c.priceAds);
        EXPECT_EQ(r.speed, c.speed);
    }
}

TEST(CarCatalogueTest, ABuiltCarGetsItsRecordAndItsPaintAsMainMaterial) {
    engine::Engine engine;
    CarCatalogue::Reset();
    vehicle::VehicleManager& manager = vehicle::VehicleManager::Instance();
    engine::Node* stand = engine::Node::Create("Stand");
    vehicle::CarController* car = manager.BuildDisplayCar(3, stand);
    ASSERT_NE(car, nullptr);
    CarInfoData* info = CarCatalogue::Attach(*car->node(), 3);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "car_3");
    EXPECT_EQ(info->priceCash, CarCatalogue::Cars()[3].priceCash);
    engine::Node* body = car->node()->Find("Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(info->mainMaterial, nullptr);
    EXPECT_EQ(info->mainMaterial, body->GetComponent<engine::MeshRenderer>()->sharedMaterial());
    EXPECT_EQ(CarCatalogue::Attach(*car->node(), 3), info) << "attaching again updates the record";
    const int count = static_cast<int>(CarCatalogue::Cars().size());
    EXPECT_EQ(CarCatalogue::Attach(*car->node(), count), nullptr);
    EXPECT_EQ(CarCatalogue::Attach(*car->node(), -1), nullptr);
}

// The model codes earlier versions of the catalogue stored, each a car the player had then.
// Each must still name a garage car after the load, and no two the same one, or the save has
// lost a car.
constexpr const char* kOldModelCodes[] = {"C-220", "C_010", "C-240", "C-230", "C_075",
                                          "C-210", "C_155", "C_090", "C_140", "C_190",
                                          "C_195", "C_150", "C_100", "C_070"};

class OldSaveTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        CarCatalogue::Reset();
    }

    engine::Engine engine;
};

TEST_F(OldSaveTest, EveryOldModelCodeLandsOnADifferentCarOfTheCatalogue) {
    const nlohmann::json stored = {{"carData", {{"carIds", kOldModelCodes}}}};
    engine::Prefs::SetString(UserData::kPrefsKey, stored.dump());
    ASSERT_TRUE(UserData::Load(true));
    const std::vector<std::string>& owned = Profile().carData.carIds;
    ASSERT_EQ(owned.size(), std::size(kOldModelCodes));
    std::set<int> cars;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        SCOPED_TRACE(std::string(kOldModelCodes[i]) + " became " + owned[i]);
        const int index = CarCatalogue::IndexOf(owned[i]);
        EXPECT_GE(index, 0) << "no car of the garage";
        EXPECT_TRUE(cars.insert(index).second) << "the car of another code";
    }
}

}  // namespace
}  // namespace game::test
