#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/platform/ContentPaths.h"
#include "game/profile/ActorData.h"
#include "game/profile/DriverCatalogue.h"

namespace game {
namespace {

std::vector<DriverRecord> ParseText(const char* text, std::vector<std::string>& problems) {
    return DriverCatalogue::Parse(nlohmann::json::parse(text), problems);
}

std::string Joined(const std::vector<std::string>& problems) {
    return engine::JsonFields::Joined(problems);
}

TEST(DriverCatalogue, ReadsEachDriversColoursFaceAndPrices) {
    std::vector<std::string> problems;
    auto d = ParseText(R"({"drivers": [
        {"id": "TPS_Halvard", "name": "Halvard", "helmet": "#FF0000", "suit": "#00ff00",
         "skin": "#0000FF", "face": "stripe", "priceCash": 10, "priceDiamond": 20, "priceAds": 3},
        {"id": "B", "face": "visor"}]})",
                       problems);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].name, "Halvard");
    EXPECT_EQ(d[0].look.helmet, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(d[0].look.suit, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(d[0].look.skin, glm::vec4(0, 0, 1, 1));
    EXPECT_TRUE(d[0].look.stripe);
    EXPECT_EQ(std::tie(d[0].priceCash, d[0].priceDiamond, d[0].priceAds), std::tuple(10, 20, 3));
    EXPECT_EQ(d[1].name, "B") << "a driver without a name shows its id";
    EXPECT_FALSE(d[1].look.stripe);
}

TEST(DriverCatalogue, BadValuesKeepTheirDefaultsAndAreReported) {
    const vehicle::DriverLook plain;
    struct Case {
        const char* entry;  // fields after the id
        const char* problem;
    };
    const Case cases[] = {
        {R"("helmet": "red")", "helmet"},    {R"("suit": 7)", "suit"},
        {R"("skin": "#12345")", "skin"},     {R"("face": "mask")", "face"},
        {R"("priceCash": -5)", "priceCash"}, {R"("priceAds": 1.5)", "priceAds"},
        {R"("hat": "top")", "hat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<std::string> problems;
        const std::string text =
            std::string(R"({"drivers": [{"id": "TPS_Halvard", )") + c.entry + "}]}";
        auto d = DriverCatalogue::Parse(nlohmann::json::parse(text), problems);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
        EXPECT_EQ(d[0].look.helmet, plain.helmet);
        EXPECT_EQ(d[0].look.suit, plain.suit);
        EXPECT_EQ(d[0].look.skin, plain.skin);
        EXPECT_EQ(d[0].look.stripe, plain.stripe);
        EXPECT_EQ(d[0].priceCash, 0);
        EXPECT_EQ(d[0].priceAds, 0);
    }
}

TEST(DriverCatalogue, TheDefaultDriverLeadsWhateverTheFileSays) {
    const std::string& first = ActorData::defaultActorIds.front();
    struct Case {
        const char* text;
        std::vector<std::string> ids;
        bool problem;
    };
    const Case cases[] = {
        {R"({"drivers": [{"id": "A"}, {"id": "TPS_Halvard"}]})", {first, "A"}, false},
        {R"({"drivers": [{"id": "A"}]})", {first, "A"}, true},
        {R"({"drivers": [{"id": "A"}, {"id": "A"}, {"name": "x"}, 3]})", {first, "A"}, true},
        {R"({"drivers": "none"})", {first}, true},
        {R"({"cars": []})", {first}, true},
        {R"([1, 2])", {first}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        auto d = ParseText(c.text, problems);
        std::vector<std::string> ids(d.size());
        for (std::size_t i = 0; i < d.size(); ++i) ids[i] = d[i].id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(!problems.empty(), c.problem) << Joined(problems);
    }
}

TEST(DriverCatalogue, TheCurrentDriverIsTheShownSelection) {
    struct Case {
        std::vector<std::string> selected;
        int shown;
        std::string expect;
    };
    const Case cases[] = {
        {{"A", "B"}, 1, "B"},
        {{"A", "B"}, 0, "A"},
        {{"A", "B"}, 5, "A"},
        {{"A", "B"}, -1, "A"},
        {{}, 0, ActorData::defaultActorIds.front()},
    };
    for (const Case& c : cases) {
        ActorData a;
        a.selectedActorIds = c.selected;
        a.currentActorShownIndex = c.shown;
        EXPECT_EQ(DriverCatalogue::CurrentId(a), c.expect) << c.shown;
    }
}

// The shipped file reads cleanly, and no two drivers dress alike.
TEST(DriverCatalogue, ShippedDriversAreCleanAndEachLooksDifferent) {
    std::string text, error;
    ASSERT_TRUE(
        engine::ReadRegularFile(engine::ContentPaths::File("drivers.json"), 1u << 20, text, error))
        << error;
    std::vector<std::string> problems;
    auto d = DriverCatalogue::Parse(nlohmann::json::parse(text), problems);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[0].id, ActorData::defaultActorIds.front());
    EXPECT_EQ(d[0].priceCash + d[0].priceDiamond + d[0].priceAds, 0) << "owned from the start";
    std::set<std::tuple<float, float, float, float, float, float, bool>> looks;
    for (const auto& r : d)
        looks.insert({r.look.helmet.r, r.look.helmet.g, r.look.helmet.b, r.look.suit.r,
                      r.look.suit.g, r.look.suit.b, r.look.stripe});
    EXPECT_EQ(looks.size(), d.size());
    EXPECT_EQ(&DriverCatalogue::Find("no such driver"), &DriverCatalogue::Drivers().front());
    EXPECT_EQ(DriverCatalogue::Find(d[1].id).name, d[1].name);
}

}  // namespace
}  // namespace game
