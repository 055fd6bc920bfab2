#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/CarLooks.h"
#include "tests/game/profile/ProfileTestSupport.h"

namespace game::test {
namespace {

class CarLooksTest : public ProfileTest {
protected:
    static CarLooks& Looks() { return CarLooks::Current(); }

    /// A look that differs from the defaults in every field.
    static void Customize(CarLooks::Entry& e) {
        e.customized = true;
        e.look.mainColor = {0.25f, 0.5f, 0.75f, 1};
        e.look.decorColor = {1, 0.8f, 0, 1};
        e.look.decalTextureId = "Decal_03";
        e.look.rimId = "Rim_040";
        e.look.tireId = "Tire_020";
        e.look.wheelId = "Wheel_02";
        e.look.suspension = 0.6f;
        e.colorUnlocked[3] = true;
        e.colorUnlocked[19] = true;
        e.colorEquipped = 19;
    }

    /// Stores `document` as the looks, with a profile holding 1234 cash beside it, and
    /// starts the game again.
    void RestartWith(const std::string& document) {
        engine::Prefs::DeleteKey(CarLooks::kPrefsKey);
        ASSERT_TRUE(UserData::Load(false));
        Profile().cash = 1234;
        ASSERT_TRUE(UserData::Save());
        engine::Prefs::SetString(CarLooks::kPrefsKey, document);
        ASSERT_TRUE(engine::Prefs::Save());
        UserData::ResetForTests();
        ASSERT_TRUE(UserData::Load(false));
    }
};

TEST_F(CarLooksTest, EveryFieldOfEveryCarSurvivesARestart) {
    ASSERT_TRUE(UserData::Load(false));
    Customize(Looks().For("car_3"));
    CarLooks::Entry& plain = Looks().For("Uris");
    plain.look.mainColor = {0, 0, 0, 1};
    plain.customized = true;
    Looks().MarkChanged();
    const CarLooks::Entry a = Looks().For("car_3");
    const CarLooks::Entry b = Looks().For("Uris");
    // Saved at the end of the frame without anything else changing in the profile.
    UserData::SaveIfChanged(0);

    UserData::ResetForTests();
    ASSERT_EQ(Looks().Find("car_3"), nullptr);
    ASSERT_TRUE(UserData::Load(false));
    const CarLooks::Entry* ra = Looks().Find("car_3");
    const CarLooks::Entry* rb = Looks().Find("Uris");
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(ra->look, a.look);
    EXPECT_EQ(ra->look.carId, "car_3");
    EXPECT_TRUE(ra->customized);
    EXPECT_EQ(ra->colorUnlocked, a.colorUnlocked);
    EXPECT_EQ(ra->colorEquipped, 19);
    EXPECT_EQ(rb->look, b.look);
    EXPECT_EQ(rb->colorEquipped, -1);
    EXPECT_EQ(Looks().Find("car_9"), nullptr);
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
}

TEST_F(CarLooksTest, TheProfileDocumentStaysAsOlderVersionsReadIt) {
    ASSERT_TRUE(UserData::Load(false));
    Customize(Looks().For("Uris"));
    Looks().MarkChanged();
    ASSERT_TRUE(UserData::Save());
    const auto profile = nlohmann::json::parse(Stored());
    EXPECT_FALSE(profile.contains("carLooks"));
    EXPECT_EQ(Stored().find("Rim_040"), std::string::npos);
    EXPECT_NE(engine::Prefs::GetString(CarLooks::kPrefsKey).find("Rim_040"), std::string::npos);
}

TEST_F(CarLooksTest, BadFieldsTakeTheirDefaultsAndTheRestIsKept) {
    using Entry = CarLooks::Entry;
    const CarCustomizeProperty stock;
    struct Case {
        const char* name;
        const char* fields;  // of car "car_1", beside "suspension":0.5
        std::vector<std::string> paths;
        std::function<void(const Entry&)> check;
    };
    std::vector<bool> only2(20, false);
    only2[2] = true;
    const Case cases[] = {
        {"colour of the wrong type",
         R"("mainColor":"red")",
         {"cars.car_1.mainColor"},
         [&](const Entry& e) { EXPECT_EQ(e.look.mainColor, stock.mainColor); }},
        {"colour out of range",
         R"("mainColor":[2,0,0,1],"decorColor":[0,0,1,1])",
         {"cars.car_1.mainColor"},
         [&](const Entry& e) {
             EXPECT_EQ(e.look.mainColor, stock.mainColor);
             EXPECT_EQ(e.look.decorColor, glm::vec4(0, 0, 1, 1));
         }},
        {"an id that is a path",
         R"("rimId":"../../etc/passwd","tireId":"Tire_040")",
         {"cars.car_1.rimId"},
         [&](const Entry& e) {
             EXPECT_EQ(e.look.rimId, stock.rimId);
             EXPECT_EQ(e.look.tireId, "Tire_040");
         }},
        {"bad swatch numbers",
         R"("colorUnlocked":[2,25,"x",-1])",
         {"cars.car_1.colorUnlocked[1]", "cars.car_1.colorUnlocked[2]",
          "cars.car_1.colorUnlocked[3]"},
         [&](const Entry& e) { EXPECT_EQ(e.colorUnlocked, only2); }},
        {"equipped swatch out of range",
         R"("colorEquipped":20)",
         {"cars.car_1.colorEquipped"},
         [&](const Entry& e) { EXPECT_EQ(e.colorEquipped, -1); }},
        {"an unknown key", R"("paintJob":1)", {"cars.car_1.paintJob"}, [](const Entry&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        UserData::ResetForTests();
        engine::Prefs::DeleteKey(UserData::kPrefsKey);
        RestartWith(std::string(R"({"version":1,"cars":{"car_1":{"customized":true,)") +
                    R"("suspension":0.5,)" + c.fields +
                    R"(},"car_2":{"customized":true,"tireId":"Tire_030"}}})");
        EXPECT_EQ(Profile().cash, 1234);
        const Entry* e = Looks().Find("car_1");
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->customized);
        EXPECT_FLOAT_EQ(e->look.suspension, 0.5f);
        ASSERT_EQ(e->colorUnlocked.size(), 20u);
        c.check(*e);
        const Entry* other = Looks().Find("car_2");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->look.tireId, "Tire_030");
        const auto warnings = Lines(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
        for (const std::string& path : c.paths)
            EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    }
    // Out of range, the suspension too keeps its default.
    log_.clear();
    UserData::ResetForTests();
    RestartWith(R"({"version":1,"cars":{"car_1":{"suspension":5}}})");
    EXPECT_FLOAT_EQ(Looks().For("car_1").look.suspension, 0.0f);
}

TEST_F(CarLooksTest, AnUnreadableDocumentIsKeptAsideAndTheProfileStays) {
    for (const char* text : {"{\"cars\": {", "[1,2,3]", "\xff\xfe garbage"}) {
        SCOPED_TRACE(text);
        log_.clear();
        UserData::ResetForTests();
        engine::Prefs::DeleteKey(UserData::kPrefsKey);
        RestartWith(text);
        EXPECT_EQ(Profile().cash, 1234);
        EXPECT_TRUE(Looks().entries().empty());
        EXPECT_EQ(engine::Prefs::GetString(CarLooks::kBrokenPrefsKey), text);
        EXPECT_EQ(Lines(engine::LogLevel::Warning).size(), 1u);
        // The next save writes a good document; the broken one stays aside.
        Looks().For("Uris").customized = true;
        Looks().MarkChanged();
        ASSERT_TRUE(UserData::Save());
        EXPECT_TRUE(
            nlohmann::json::parse(engine::Prefs::GetString(CarLooks::kPrefsKey)).is_object());
        EXPECT_EQ(engine::Prefs::GetString(CarLooks::kBrokenPrefsKey), text);
    }
}

TEST_F(CarLooksTest, CarIdsThatAreNotNamesAreDropped) {
    RestartWith(R"({"version":1,"cars":{"":{},"a/b":{},"car_1":[],"car_2":{"customized":true}}})");
    EXPECT_EQ(Looks().entries().size(), 1u);
    EXPECT_NE(Looks().Find("car_2"), nullptr);
    EXPECT_EQ(Lines(engine::LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace game::test
