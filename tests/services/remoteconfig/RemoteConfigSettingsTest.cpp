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
        std::string problems;
        auto s = RemoteConfigSettings::FromJson({{"source", c.source}}, "base", problems);
        EXPECT_EQ(s.kind, c.kind) << c.source;
        EXPECT_EQ(s.Describe(), c.described) << c.source;
        EXPECT_EQ(!problems.empty(), c.problem) << c.source << ": " << problems;
    }
}

TEST(RemoteConfigSettingsTest, WrongTypesAndRangesKeepTheDefaults) {
    std::string problems;
    auto s = RemoteConfigSettings::FromJson(
        {{"source", 3},
         {"connectTimeoutSeconds", 0},
         {"readTimeoutSeconds", "5"},
         {"throttleSeconds", 1e9},
         {"headers",
          {{"X-Api-Key", "k"}, {"Bad Name", "v"}, {"X-Num", 1}, {"X-Crlf", "a\r\nB: c"}}}},
        "", problems);
    RemoteConfigSettings defaults;
    EXPECT_EQ(s.kind, Kind::None);
    EXPECT_DOUBLE_EQ(s.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    EXPECT_DOUBLE_EQ(s.readTimeoutSeconds, defaults.readTimeoutSeconds);
    EXPECT_DOUBLE_EQ(s.throttleSeconds, defaults.throttleSeconds);
    EXPECT_EQ(s.headers, (std::map<std::string, std::string>{{"X-Api-Key", "k"}}));
    EXPECT_EQ(problems,
              "connectTimeoutSeconds, readTimeoutSeconds, throttleSeconds, headers.?, "
              "headers.X-Crlf, headers.X-Num, source");

    s = RemoteConfigSettings::FromJson("not an object", "", problems);
    EXPECT_EQ(s.kind, Kind::None);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace services::test
