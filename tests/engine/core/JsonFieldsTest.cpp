#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"

namespace {

using engine::JsonFields;
using engine::JsonProblem;
using Json = nlohmann::json;

/// One value under the key "v", read into a field that starts at its default.
struct IntCase {
    const char* json;
    int min, max;
    bool taken;
    int value;  // what the field holds afterwards
};

TEST(JsonFieldsTest, IntsAreTakenOnlyWhenWholeAndInRangeAndNeverWrap) {
    const IntCase cases[] = {
        {R"({"v": 7})", 0, 10, true, 7},
        {R"({"v": 7.0})", 0, 10, true, 7},  // another writer's 7
        {R"({"v": 7.5})", 0, 10, false, -5},
        {R"({"v": -1})", 0, 10, false, -5},
        {R"({"v": 11})", 0, 10, false, -5},
        {R"({"v": 1e30})", INT_MIN, INT_MAX, false, -5},
        {R"({"v": -1e30})", INT_MIN, INT_MAX, false, -5},
        {R"({"v": 1099511627776})", INT_MIN, INT_MAX, false, -5},  // 2^40
        {R"({"v": 4294967297})", INT_MIN, INT_MAX, false, -5},     // 2^32 + 1 would wrap to 1
        {R"({"v": 18446744073709551615})", INT_MIN, INT_MAX, false, -5},
        {R"({"v": -9223372036854775808})", INT_MIN, INT_MAX, false, -5},
        {R"({"v": 2147483647})", INT_MIN, INT_MAX, true, INT_MAX},
        {R"({"v": -2147483648})", INT_MIN, INT_MAX, true, INT_MIN},
        {R"({"v": "7"})", 0, 10, false, -5},
        {R"({"v": true})", 0, 10, false, -5},
        {R"({"v": null})", 0, 10, false, -5},
        {R"({"v": [7]})", 0, 10, false, -5},
    };
    for (const IntCase& c : cases) {
        Json doc = Json::parse(c.json);
        std::vector<std::string> problems;
        int field = -5;
        EXPECT_EQ(JsonFields(doc, "", problems).Read("v", field, c.min, c.max), c.taken) << c.json;
        EXPECT_EQ(field, c.value) << c.json;
        EXPECT_EQ(problems, c.taken ? std::vector<std::string>{} : std::vector<std::string>{"v"})
            << c.json;
    }
}

TEST(JsonFieldsTest, StrictIntegersRefuseFractionsWrittenAsFloatsAndHugeUnsignedOnes) {
    const struct {
        const char* json;
        bool taken;
    } cases[] = {
        {R"({"v": 4294967295})", true}, {R"({"v": 4294967296})", false},
        {R"({"v": 7.0})", false},       {R"({"v": 18446744073709551615})", false},
        {R"({"v": -1})", false},
    };
    for (const auto& c : cases) {
        Json doc = Json::parse(c.json);
        std::vector<std::string> problems;
        std::int64_t field = 3;
        EXPECT_EQ(JsonFields(doc, "", problems).ReadInteger("v", field, 0, 0xFFFFFFFFll), c.taken)
            << c.json;
        EXPECT_EQ(field, c.taken ? 0xFFFFFFFFll : 3) << c.json;
        EXPECT_EQ(problems.size(), c.taken ? 0u : 1u) << c.json;
    }
}

TEST(JsonFieldsTest, NumbersBoolsAndTextsCheckTheirTypeAndRange) {
    Json doc = Json::parse(R"({"f": 0.5, "big": 1e300, "neg": -2, "fs": "0.5", "b": true,
                               "bn": 1, "s": "hi", "sn": 3, "d": 1e-3})");
    std::vector<std::string> problems;
    JsonFields r(doc, "", problems);
    float f = 9, big = 9, neg = 9, fs = 9;
    double d = 9;
    bool b = false, bn = false;
    std::string s = "x", sn = "x";
    EXPECT_TRUE(r.Read("f", f, 0, 1));
    EXPECT_FALSE(r.Read("big", big));  // beyond float: no conversion is attempted
    EXPECT_FALSE(r.Read("neg", neg, 0, 1));
    EXPECT_FALSE(r.Read("fs", fs, 0, 1));
    EXPECT_TRUE(r.Read("d", d, 0, 1));
    EXPECT_TRUE(r.Read("b", b));
    EXPECT_FALSE(r.Read("bn", bn));
    EXPECT_TRUE(r.Read("s", s));
    EXPECT_FALSE(r.Read("sn", sn));
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(big, 9);
    EXPECT_EQ(neg, 9);
    EXPECT_EQ(fs, 9);
    EXPECT_EQ(d, 1e-3);
    EXPECT_TRUE(b);
    EXPECT_FALSE(bn);
    EXPECT_EQ(s, "hi");
    EXPECT_EQ(sn, "x");
    EXPECT_EQ(problems, (std::vector<std::string>{"big", "neg", "fs", "bn", "sn"}));
}

TEST(JsonFieldsTest, MissingKeysAndNonObjectsKeepTheDefaultsSilently) {
    for (const char* text : {"{}", "[1, 2]", "7", "null", R"("text")"}) {
        Json doc = Json::parse(text);
        std::vector<std::string> problems;
        JsonFields r(doc, "", problems);
        int i = 4;
        float f = 2;
        bool b = true;
        std::string s = "keep";
        glm::vec3 v(1, 2, 3);
        std::vector<std::string> list{"a"};
        EXPECT_FALSE(r.Read("i", i));
        EXPECT_FALSE(r.Read("f", f, 0, 10));
        EXPECT_FALSE(r.Read("b", b));
        EXPECT_FALSE(r.Read("s", s));
        EXPECT_FALSE(r.Read<3>("v", v, -10, 10));
        r.Read("list", list);
        EXPECT_FALSE(r.Child("c").Has("x"));
        EXPECT_TRUE(r.Elements("e").empty());
        EXPECT_EQ(i, 4) << text;
        EXPECT_EQ(f, 2) << text;
        EXPECT_TRUE(b) << text;
        EXPECT_EQ(s, "keep") << text;
        EXPECT_EQ(v, glm::vec3(1, 2, 3)) << text;
        EXPECT_EQ(list, std::vector<std::string>{"a"}) << text;
        EXPECT_TRUE(problems.empty()) << text;
    }
}

TEST(JsonFieldsTest, ProblemsAreNamedByTheirPathThroughObjectsListsAndVectors) {
    Json doc = Json::parse(R"({"car": {"gears": [{"r": 2}, 5, {"r": "x"}], "pos": [1, 2],
                               "flags": [true, 0, false], "tint": "red"},
                               "look": 3})");
    std::vector<std::string> problems;
    JsonFields root(doc, "", problems);
    JsonFields car = root.Child("car");
    std::vector<float> ratios;
    for (const JsonFields& gear : car.Elements("gears")) {
        float r = 0;
        if (gear.Read("r", r, 0, 10)) ratios.push_back(r);
    }
    glm::vec3 pos(0);
    car.Read<3>("pos", pos, -1, 1);
    std::vector<bool> flags;
    car.Read("flags", flags);
    root.Child("look", "not an object");
    car.Note("tint", "not a colour");
    EXPECT_EQ(ratios, std::vector<float>{2});
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(problems,
              (std::vector<std::string>{"car.gears[1]", "car.gears[2].r", "car.pos", "car.flags[1]",
                                        "look (not an object)", "car.tint (not a colour)"}));

    std::vector<std::string> dotted;
    JsonFields level(doc, "", dotted);
    level.DotAtRoot();
    int look = 0;
    level.Read("look", look, 0, 2);
    EXPECT_EQ(dotted, std::vector<std::string>{".look"});
}

TEST(JsonFieldsTest, ASinkLearnsWhatEachValueMustBeAndTheUnknownKeys) {
    Json doc = Json::parse(R"({"n": 5, "x": "1", "b": 0, "t": 1, "o": 2, "seed": 1.5,
                               "typo": 1, "sec": {"spare": 1}})");
    std::vector<JsonProblem> seen;
    engine::JsonProblemSink sink = [&](JsonProblem p) { seen.push_back(std::move(p)); };
    JsonFields r(doc, "net", sink);
    r.NoteUnknownKeys({"n", "x", "b", "t", "o", "seed", "sec"});
    int n = 0;
    double x = 0;
    bool b = false;
    std::string t;
    std::int64_t seed = 0;
    r.Read("n", n, 0, 4);
    r.Read("x", x, 0, 0.5);
    r.Read("b", b);
    r.Read("t", t);
    EXPECT_FALSE(r.Section("o").has_value());
    r.ReadInteger("seed", seed, 0, 9);
    std::optional<JsonFields> sec = r.Section("sec");
    ASSERT_TRUE(sec.has_value());
    sec->NoteUnknownKeys({});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"net.typo", ""},
        {"net.n", "a whole number from 0 to 4"},
        {"net.x", "a number from 0 to 0.5"},
        {"net.b", "true or false"},
        {"net.t", "text"},
        {"net.o", "an object"},
        {"net.seed", "a whole number from 0 to 9"},
        {"net.sec.spare", ""},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].path, expected[i].first) << i;
        EXPECT_EQ(seen[i].mustBe, expected[i].second) << i;
        EXPECT_EQ(seen[i].kind, expected[i].second.empty() ? JsonProblem::Kind::UnknownKey
                                                           : JsonProblem::Kind::BadValue)
            << i;
    }
}

TEST(JsonFieldsTest, NestingBeyondTheDepthLimitIsRefusedWhateverTheStringsHold) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_FALSE(JsonFields::Parse(nested(32)).is_discarded());
    EXPECT_TRUE(JsonFields::Parse(nested(33)).is_discarded());
    EXPECT_TRUE(JsonFields::Parse(nested(100000)).is_discarded());
    EXPECT_FALSE(JsonFields::Parse(R"({"a": {"b": 1}})", 2).is_discarded());
    EXPECT_TRUE(JsonFields::Parse(R"({"a": {"b": [1]}})", 2).is_discarded());
    // Brackets in strings, escaped quotes among them, are text.
    EXPECT_FALSE(JsonFields::Parse(R"({"a": "[[[\"[[[[", "b": [1]})", 2).is_discarded());
    EXPECT_TRUE(JsonFields::Parse("{\"a\": ").is_discarded());

    // The dropping form keeps what is shallow enough: the values inside three levels go.
    Json kept = JsonFields::ParseDroppingDeeper(R"({"a": 1, "b": {"c": 2, "d": [3, [4]]}})", 2);
    ASSERT_TRUE(kept.is_object());
    EXPECT_EQ(kept, Json::parse(R"({"a": 1, "b": {"c": 2, "d": []}})"));
}

TEST(JsonFieldsTest, WarnOnceLogsTheJoinedPathsOncePerKey) {
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view s) { lines.emplace_back(s); });
    bool forced = engine::Log::IsForcedOn();
    engine::Log::ForceOn(true);
    JsonFields::WarnOnce("json-fields-test a", "a: kept ", {"x", "y.z"});
    JsonFields::WarnOnce("json-fields-test a", "a: kept ", {"other"});
    JsonFields::WarnOnce("json-fields-test b", "b: kept ", {});
    JsonFields::WarnOnce("json-fields-test b", "b: kept ", {"w"});
    engine::Log::SetSink(nullptr);
    engine::Log::ForceOn(forced);
    EXPECT_EQ(lines, (std::vector<std::string>{"a: kept x, y.z", "b: kept w"}));
    EXPECT_EQ(JsonFields::Joined({"a", "b", "c"}, 2), "a, b, ...");
}

}  // namespace
