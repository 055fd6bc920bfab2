#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vehicle/core/CarCatalog.h"

namespace vehicle {
namespace {

// Looks for the text anywhere in a problem, so a case can name just the key, such as mass, while
// the message carries a longer path like a.physics.mass.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

TEST(CarCatalogTest, ShippedCarsAreSeventeenInGarageOrderWithSaneTuning) {
    std::vector<CarTemplate> cars = CarCatalog::Load(CarCatalog::DefaultPath());
    const std::vector<std::string> ids = {
        "Uris",    "car_1", "car_2",  "car_3",  "car_4",  "car_5",  "car_6",  "car_7", "car_8",
        "Camacho", "car_9", "car_10", "Assyri", "car_11", "car_12", "car_13", "car_14"};
    ASSERT_EQ(cars.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const CarTemplate& c = cars[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.id, ids[i]);
        EXPECT_EQ(c.index, static_cast<int>(i));
        EXPECT_TRUE(c.look.contains("style"));
        EXPECT_TRUE(c.look.contains("wheelRadius"));
        ASSERT_TRUE(c.info.is_object());
        EXPECT_EQ(c.info.value("name", ""), c.id);
        for (const char* stat : {"speed", "power", "brake", "drift"}) {
            int v = c.info.value(stat, -1);
            EXPECT_GE(v, 0) << stat;
            EXPECT_LE(v, 100) << stat;
        }
        // Gearing that can reach the top speed before the limiter.
        const CarSettings& s = c.physics;
        EXPECT_LT(s.shiftDownRpm, s.shiftUpRpm);
        EXPECT_LE(s.shiftUpRpm, s.maxRpm);
        float radius = c.look.value("wheelRadius", 0.33f);
        float topWheelRpm = s.topSpeedKmh / 3.6f / radius * 60 / 6.2831853f;
        EXPECT_GT(s.maxRpm, topWheelRpm * s.gearRatios.back() * s.finalDrive);
    }
    EXPECT_EQ(cars[0].info.value("priceCash", -1), 0) << "the first car is free";
    std::vector<std::string> problems;
    std::ifstream in(CarCatalog::DefaultPath());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CarCatalog::Parse(text, problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
}

// One broken value each: the car still loads, that value keeps its default, the problem is
// named, and a good value next to it is kept.
TEST(CarCatalogTest, BrokenPhysicsValuesFallBackToDefaultsOneByOne) {
    const CarSettings d;
    struct Case {
        const char* physics;
        const char* path;
        std::function<bool(const CarSettings&)> defaulted;
    };
    const Case cases[] = {
        {R"({"mass": "heavy"})", "mass", [&](const CarSettings& s) { return s.mass == d.mass; }},
        {R"({"mass": -5})", "mass", [&](const CarSettings& s) { return s.mass == d.mass; }},
        {R"({"mass": 1e300})", "mass", [&](const CarSettings& s) { return s.mass == d.mass; }},
        {R"({"centerOfMass": [0, 1]})", "centerOfMass",
         [&](const CarSettings& s) { return s.centerOfMass == d.centerOfMass; }},
        {R"({"drive": "sideways"})", "drive",
         [&](const CarSettings& s) { return s.drive == d.drive; }},
        {R"({"engine": 7})", "engine", [&](const CarSettings& s) { return s.maxRpm == d.maxRpm; }},
        {R"({"engine": {"torqueCurve": [[1000, 200], [900, 250]]}})", "torqueCurve",
         [&](const CarSettings& s) { return s.torqueCurve.size() == d.torqueCurve.size(); }},
        {R"({"engine": {"torqueCurve": [[1000, 200]]}})", "torqueCurve",
         [&](const CarSettings& s) { return s.torqueCurve.size() == d.torqueCurve.size(); }},
        {R"({"engine": {"torqueCurve": [[1000, 200], {"rpm": 3000}]}})", "torqueCurve",
         [&](const CarSettings& s) { return s.torqueCurve.size() == d.torqueCurve.size(); }},
        {R"({"engine": {"idleRpm": 5000, "maxRpm": 4000}})", "maxRpm",
         [&](const CarSettings& s) { return s.idleRpm == d.idleRpm && s.maxRpm == d.maxRpm; }},
        {R"({"gearbox": {"ratios": [1.0, 2.0, 3.0]}})", "ratios",
         [&](const CarSettings& s) { return s.gearRatios == d.gearRatios; }},
        {R"({"gearbox": {"ratios": []}})", "ratios",
         [&](const CarSettings& s) { return s.gearRatios == d.gearRatios; }},
        {R"({"gearbox": {"finalDrive": null}})", "finalDrive",
         [&](const CarSettings& s) { return s.finalDrive == d.finalDrive; }},
        {R"({"gearbox": {"shiftUpRpm": 20000}})", "shiftUpRpm",
         [&](const CarSettings& s) { return s.shiftUpRpm == d.shiftUpRpm; }},
        {R"({"brakes": {"bias": 1.5}})", "bias",
         [&](const CarSettings& s) { return s.brakeBias == d.brakeBias; }},
        {R"({"steering": {"maxAngle": 0}})", "maxAngle",
         [&](const CarSettings& s) { return s.maxSteerAngle == d.maxSteerAngle; }},
        {R"({"suspension": {"travel": true}})", "travel",
         [&](const CarSettings& s) { return s.suspensionTravel == d.suspensionTravel; }},
        {R"({"tyres": {"lateralGrip": [1]}})", "lateralGrip",
         [&](const CarSettings& s) { return s.lateralGrip == d.lateralGrip; }},
        {R"({"aero": {"topSpeedKmh": 2}})", "topSpeedKmh",
         [&](const CarSettings& s) { return s.topSpeedKmh == d.topSpeedKmh; }},
        {R"({"damage": {"radius": "big"}})", "radius",
         [&](const CarSettings& s) { return s.deformRadius == d.deformRadius; }},
        {R"({"collider": {"shape": "sphere"}})", "shape",
         [&](const CarSettings& s) { return s.chassisShape == d.chassisShape; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.physics);
        std::string text =
            std::string(R"([{"id": "x", "physics": )") + c.physics + "}, {\"id\": \"y\"}]";
        // A good value beside the bad one must survive.
        std::string withGood = text;
        bool massIsBad = std::string(c.path) == "mass";
        withGood.insert(withGood.find("\"physics\": {") + 12,
                        massIsBad ? R"("drive": "all", )" : R"("mass": 1500, )");
        std::vector<std::string> problems;
        std::vector<CarTemplate> cars = CarCatalog::Parse(text, problems);
        ASSERT_EQ(cars.size(), 2u);
        EXPECT_TRUE(c.defaulted(cars[0].physics));
        EXPECT_TRUE(Mentions(problems, c.path)) << (problems.empty() ? "" : problems.front());
        problems.clear();
        cars = CarCatalog::Parse(withGood, problems);
        ASSERT_EQ(cars.size(), 2u);
        if (massIsBad) {
            EXPECT_EQ(cars[0].physics.drive, DriveType::All);
        } else {
            EXPECT_EQ(cars[0].physics.mass, 1500);
        }
    }
}

TEST(CarCatalogTest, BrokenEntriesAreSkippedAndTheRestKept) {
    struct Case {
        const char* text;
        std::vector<std::string> ids;
    };
    // Text that is empty, cut off or not a list yields no cars at all. Within a list, an entry
    // without a usable id is dropped and the first of two equal ids wins. Wrong types for physics,
    // look and info do not cost the car its place.
    const Case cases[] = {
        {"", {}},
        {"{\"id\": \"a\"}", {}},
        {"[1, \"two\", null, {\"id\": \"a\"}]", {"a"}},
        {"[{\"name\": \"a\"}, {\"id\": 5}, {\"id\": \"\"}, {\"id\": \"b\"}]", {"b"}},
        {"[{\"id\": \"a\"}, {\"id\": \"a\"}, {\"id\": \"c\"}]", {"a", "c"}},
        {"[{\"id\": \"a\", \"physics\": 3, \"look\": \"red\", \"info\": []}]", {"a"}},
        {"[{\"id\": \"a\"}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        std::vector<CarTemplate> cars = CarCatalog::Parse(c.text, problems);
        std::vector<std::string> ids;
        for (const CarTemplate& t : cars) ids.push_back(t.id);
        EXPECT_EQ(ids, c.ids);
        // Indices are given to the kept cars and not to the entries in the text: after the
        // duplicate is dropped, c comes third in the list but gets index 1.
        for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i].index, static_cast<int>(i));
        EXPECT_FALSE(problems.empty());
    }
}

TEST(CarCatalogTest, ProblemsOfAFileAreLoggedOnce) {
    engine::test::TempDir dir;
    std::string path = dir.File("cars.json");
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before it is loaded.
    std::ofstream(path) << R"([{"id": "a", "physics": {"mass": "x"}}])";
    engine::test::LogCapture log;
    EXPECT_EQ(CarCatalog::Load(path).size(), 1u);
    EXPECT_EQ(CarCatalog::Load(path).size(), 1u);
    // Both loads above find the same bad mass, yet the log may hold its path once. The capture is
    // created before the first load so that no message is missed.
    EXPECT_EQ(log.CountContaining("a.physics.mass"), 1);
    EXPECT_TRUE(CarCatalog::Load(dir.File("missing.json")).empty());
}

}  // namespace
}  // namespace vehicle
