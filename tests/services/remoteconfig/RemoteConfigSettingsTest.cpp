#include <gtest/gtest.h>

#include "services/remoteconfig/RemoteConfigSettings.h"

namespace services::test {
namespace {

using Kind = RemoteConfigSettings::Kind;

TEST(RemoteConfigSettingsTest, SourcesAndHowTheyAreDescribed) {
    struct Case {
        std::string source;
        Kind kind;
        std::string described;
        bool problem;
    };
    const std::vector<Case> cases = {
        {"", Kind::None, "none", false},
        {"https://config.example.com/v1/values?key=SECRET#frag", Kind::Http,
         "https://config.example.com/v1/values", false},
        {"HTTP://user:pass@127.0.0.1:8080/c", Kind::Http, "http://127.0.0.1:8080/c", false},
        {"http://127.0.0.1:9", Kind::Http, "http://127.0.0.1:9", false},
        {"http:///nohost", Kind::None, "none", true},
        {"https://host/with space", Kind::None, "none", true},
        {"http://host/\nInjected: 1", Kind::None, "none", true},
        {"ftp://host/values.json", Kind::None, "none", true},
        {"file:values.json", Kind::File, "file base/values.json", false},
        {"file:///abs/values.json", Kind::File, "file /abs/values.json", false},
        {"local/values.json", Kind::File, "file base/local/values.json", false},
        {"file:", Kind::None, "none", true},
    };
    for (const Case& c : cases) {
        SettingsProblems problems;
        auto s = RemoteConfigSettings::FromJson({{"source", c.source}}, "base", problems);
        EXPECT_EQ(s.kind, c.kind) << c.source;
        EXPECT_EQ(s.Describe(), c.described) << c.source;
        EXPECT_EQ(!problems.empty(), c.problem) << c.source << ": " << ProblemKeys(problems);
    }
}

TEST(RemoteConfigSettingsTest, WrongTypesRangesAndUnknownKeysKeepTheDefaults) {
    SettingsProblems problems;
    auto s = RemoteConfigSettings::FromJson(
        {{"sourse", "https://typo.example.com/"},
         {"source", 3},
         {"connectTimeoutSeconds", 0},
         {"readTimeoutSeconds", "5"},
         {"fetchDeadlineSeconds", 0},
         {"throttleSeconds", 1e9},
         {"headers",
          {{"X-Api-Key", "k"}, {"Bad Name", "v"}, {"X-Num", 1}, {"X-Crlf", "a\r\nB: c"}}}},
        "", problems);
    RemoteConfigSettings defaults;
    EXPECT_EQ(s.kind, Kind::None);
    EXPECT_DOUBLE_EQ(s.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    EXPECT_DOUBLE_EQ(s.readTimeoutSeconds, defaults.readTimeoutSeconds);
    EXPECT_DOUBLE_EQ(s.fetchDeadlineSeconds, defaults.fetchDeadlineSeconds);
    EXPECT_DOUBLE_EQ(s.throttleSeconds, defaults.throttleSeconds);
    EXPECT_EQ(s.headers, (std::map<std::string, std::string>{{"X-Api-Key", "k"}}));
    // The header names are the user's own: a good one is not an unknown key.
    EXPECT_EQ(ProblemKeys(problems),
              "sourse, connectTimeoutSeconds, readTimeoutSeconds, fetchDeadlineSeconds, "
              "throttleSeconds, headers.?, "
              "headers.X-Crlf, headers.X-Num, source");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].kind, SettingsProblem::Kind::UnknownKey);
    for (std::size_t i = 1; i < problems.size(); ++i)
        EXPECT_EQ(problems[i].kind, SettingsProblem::Kind::BadValue) << problems[i].key;
    for (const SettingsProblem& p : problems) {
        // The header values hold keys; the typo's value is a URL that may too.
        EXPECT_EQ(p.Message().find("a\r\nB"), std::string::npos) << p.Message();
        EXPECT_EQ(p.Message().find("typo.example.com"), std::string::npos) << p.Message();
    }

    problems.clear();
    s = RemoteConfigSettings::FromJson({{"fetchDeadlineSeconds", 2.5}}, "", problems);
    EXPECT_DOUBLE_EQ(s.fetchDeadlineSeconds, 2.5);
    EXPECT_TRUE(problems.empty()) << ProblemKeys(problems);

    problems.clear();
    s = RemoteConfigSettings::FromJson("not an object", "", problems);
    EXPECT_EQ(s.kind, Kind::None);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace services::test
