/*
 * Checks how a car look is read from JSON, how style names map to styles and back, and how looks
 * filled in by code are brought into range. ParseCarLook writes into a look the caller already
 * holds and returns false if anything was refused, so the tests compare the look before and after
 * as well as the result. A LogCapture made just before a call counts the warnings that call
 * writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/LogCapture.h"
#include "vehicle/look/CarLookSettings.h"

namespace vehicle {
namespace {

using Json = nlohmann::json;

// Compares exactly, without tolerance, since a refused value must leave its field untouched. A NaN
// in a float field makes two looks differ even when both hold it. A field added to the settings
// has to be added here too, or changes to it go unnoticed.
bool Same(const CarLookSettings& a, const CarLookSettings& b) {
    return a.style == b.style && a.length == b.length && a.width == b.width &&
           a.height == b.height && a.wheelBase == b.wheelBase && a.track == b.track &&
           a.wheelRadius == b.wheelRadius && a.wheelWidth == b.wheelWidth && a.paint == b.paint &&
           a.trim == b.trim && a.rim == b.rim && a.stripe == b.stripe && a.spoiler == b.spoiler;
}

TEST(CarLookSettings, AGoodLookIsReadInFull) {
    Json doc = Json::parse(R"({"style": "pickup", "length": 5.1, "width": 2, "height": 1.8,
        "wheelBase": 3.2, "track": 1.7, "wheelRadius": 0.4, "wheelWidth": 0.28,
        "paint": "#FF8000", "trim": "#1c1c1c", "rim": "#C8C8C8", "stripe": "#ffffff",
        "spoiler": true})");
    CarLookSettings look;
    engine::test::LogCapture log;
    EXPECT_TRUE(ParseCarLook(doc, look));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(look.style, CarStyle::Pickup);
    EXPECT_FLOAT_EQ(look.length, 5.1f);
    EXPECT_FLOAT_EQ(look.width, 2.0f) << "whole numbers are numbers too";
    EXPECT_FLOAT_EQ(look.height, 1.8f);
    EXPECT_FLOAT_EQ(look.wheelBase, 3.2f);
    EXPECT_FLOAT_EQ(look.track, 1.7f);
    EXPECT_FLOAT_EQ(look.wheelRadius, 0.4f);
    EXPECT_FLOAT_EQ(look.wheelWidth, 0.28f);
    // Each pair of hex digits is one channel out of 255: 80 is 128, so green is 128 / 255. Six
    // digits carry no alpha, which comes out as 1.
    EXPECT_EQ(look.paint, glm::vec4(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(look.trim, glm::vec4(glm::vec3(28 / 255.0f), 1)) << "lower-case hex";
    ASSERT_TRUE(look.stripe);
    EXPECT_EQ(*look.stripe, glm::vec4(1));
    EXPECT_TRUE(look.spoiler);
}

TEST(CarLookSettings, EveryStyleNameRoundTrips) {
    for (CarStyle s : kAllCarStyles) {
        std::string name(CarStyleName(s));
        EXPECT_EQ(CarStyleFromName(name), s) << name;
        std::string upper = name;
        // std::toupper is undefined for negative values, which a plain char can hold, hence the
        // cast to unsigned char first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CarStyleFromName(upper), s) << "content may shout: " << upper;
    }
    EXPECT_FALSE(CarStyleFromName("limousine"));
    EXPECT_FALSE(CarStyleFromName(""));
    // The trailing space is enough to refuse the name: case is forgiven, padding is not.
    EXPECT_FALSE(CarStyleFromName("sedan "));
}

TEST(CarLookSettings, AWrongValueKeepsItsDefaultAndIsNamedInOneLogLine) {
    struct Case {
        const char* key;
        Json value;
    };
    // Each row is a document with one bad value: a wrong type, a number out of range, an unknown
    // style or a malformed colour such as "#12345" with five digits. Null is refused for a style
    // or a wheel radius but is legal for a stripe, so that pair is not listed.
    const Case cases[] = {
        {"style", 3},         {"style", "limo"},
        {"style", nullptr},   {"length", "4.2"},
        {"length", -4.2},     {"length", 0},
        {"length", 1e9},      {"length", true},
        {"width", 0.2},       {"width", Json::array({1.8})},
        {"height", 50},       {"height", Json::object()},
        {"wheelBase", -2.6},  {"track", 0.0},
        {"wheelRadius", 2.5}, {"wheelRadius", nullptr},
        {"wheelWidth", 5},    {"paint", "#12345"},
        {"paint", "red"},     {"paint", "#GG0000"},
        {"paint", 0xFF0000},  {"paint", "#1234567"},
        {"paint", "FF0000"},  {"trim", ""},
        {"rim", "#12 456"},   {"stripe", "#12"},
        {"stripe", false},    {"spoiler", "yes"},
        {"spoiler", 1},
    };
    const CarLookSettings defaults;
    for (const Case& c : cases) {
        Json doc = Json::object();
        doc[c.key] = c.value;
        CarLookSettings look;
        // A new capture for each case keeps the count below to this one parse.
        engine::test::LogCapture log;
        EXPECT_FALSE(ParseCarLook(doc, look)) << c.key << " = " << c.value.dump();
        EXPECT_TRUE(Same(look, defaults)) << c.key << " = " << c.value.dump();
        // Stops the test here on a mismatch, because the message of the next check reads the first
        // log line and there may be none.
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.key << " = " << c.value.dump();
        EXPECT_EQ(log.CountContaining(c.key), 1) << log.lines().front().text;
    }
}

TEST(CarLookSettings, GoodValuesAreKeptBesideBadOnesAndBadOnesKeepWhatWasThere) {
    CarLookSettings look;
    // These values differ from those in the JSON, so a field that was kept can be told from one
    // that was overwritten.
    look.style = CarStyle::Van;
    look.length = 5.5f;
    look.stripe = glm::vec4(0, 0, 1, 1);
    Json doc =
        Json::parse(R"({"style": "rocket", "length": -1, "width": 1.9, "paint": "#00FF00"})");
    engine::test::LogCapture log;
    EXPECT_FALSE(ParseCarLook(doc, look));
    EXPECT_EQ(look.style, CarStyle::Van) << "the caller's value, not the struct's default";
    EXPECT_FLOAT_EQ(look.length, 5.5f);
    EXPECT_FLOAT_EQ(look.width, 1.9f);
    EXPECT_EQ(look.paint, glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(look.stripe) << "a missing stripe leaves the stripe alone";
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1) << "one line per look, not per value";
    // With just one warning logged, finding both keys once means that the single line names both
    // bad values.
    EXPECT_EQ(log.CountContaining("style"), 1);
    EXPECT_EQ(log.CountContaining("length"), 1);

    EXPECT_TRUE(ParseCarLook(Json::parse(R"({"stripe": null})"), look));
    EXPECT_FALSE(look.stripe) << "null takes the stripe away";
}

TEST(CarLookSettings, SomethingOtherThanAnObjectChangesNothing) {
    const CarLookSettings defaults;
    // The last text holds a good object inside an array: it is refused as well, not unwrapped.
    for (const char* text : {"[]", "\"sedan\"", "null", "4.2", "[{\"style\": \"van\"}]"}) {
        CarLookSettings look;
        engine::test::LogCapture log;
        EXPECT_FALSE(ParseCarLook(Json::parse(text), look)) << text;
        EXPECT_TRUE(Same(look, defaults)) << text;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
    }
}

TEST(CarLookSettings, SanitizedBringsLooksMadeByCodeIntoRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CarLookSettings look;
    // 42 stands for a style number that matches no style; it must fall back to the default.
    look.style = static_cast<CarStyle>(42);
    look.length = nan;
    look.width = 100;
    look.height = -1;
    // Infinity is treated like NaN and gives the default, whereas finite values such as 100 or -1
    // move to the nearest limit.
    look.wheelRadius = std::numeric_limits<float>::infinity();
    // One NaN channel discards the whole colour: the default paint is expected, not a mix with 2
    // and -1 clamped.
    look.paint = {2, -1, 0.5f, nan};
    CarLookSettings s = Sanitized(look);
    const CarLookSettings d;
    EXPECT_EQ(s.style, d.style);
    EXPECT_EQ(s.length, d.length) << "not a number: the default";
    EXPECT_FLOAT_EQ(s.width, 3.0f) << "too wide: the widest allowed";
    EXPECT_FLOAT_EQ(s.height, 0.7f);
    EXPECT_EQ(s.wheelRadius, d.wheelRadius);
    EXPECT_EQ(s.paint, d.paint);
    // Every value of the result reads back unchanged through the parser's ranges.
    Json doc = {{"length", s.length},        {"width", s.width}, {"height", s.height},
                {"wheelBase", s.wheelBase},  {"track", s.track}, {"wheelRadius", s.wheelRadius},
                {"wheelWidth", s.wheelWidth}};
    CarLookSettings back;
    // The parser has to accept the limits themselves. The height 0.7f becomes slightly less than
    // 0.7 when widened to a double in the JSON, and must still pass.
    EXPECT_TRUE(ParseCarLook(doc, back));
}

}  // namespace
}  // namespace vehicle
