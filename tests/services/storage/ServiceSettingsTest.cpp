#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/ContentPaths.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/storage/ServiceSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettingsSummary.h"
#include "tests/support/TempDir.h"

namespace services::test {
namespace {

class ServiceSettingsTest : public ::testing::Test {
protected:
    ~ServiceSettingsTest() override {
        unsetenv(ServiceSettings::kSourceEnv);
        RemoteConfigService::Instance().Configure({});
        AnalyticsApp::SetDependencyStatus(DependencyStatus::Available);
        Attribution::start({});
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = temp.File(name);
        std::ofstream(path) << text;
        return path;
    }
    engine::test::TempDir temp;
};

TEST_F(ServiceSettingsTest, AnOverrideFileReplacesKeysAndTheEnvironmentReplacesTheSource) {
    std::string base = Write("services.json", R"({
        "analytics": {"dependencyStatus": "Available"},
        "remoteConfig": {"source": "file:values.json", "readTimeoutSeconds": 4},
        "attribution": {"appToken": "base-token", "environment": "sandbox"}})");
    std::filesystem::create_directory(temp.path() / "override");
    std::string over = Write("override/mine.json", R"({
        "analytics": {"dependencyStatus": "UnavailableDisabled"},
        "remoteConfig": {"source": "other.json"}})");

    ServiceSettings s = ServiceSettings::Load(base, over);
    s.Apply();
    EXPECT_EQ(AnalyticsApp::ConfiguredDependencyStatus(), DependencyStatus::UnavailableDisabled);
    const RemoteConfigSettings& remote = RemoteConfigService::Instance().settings();
    EXPECT_EQ(remote.kind, RemoteConfigSettings::Kind::File);
    EXPECT_EQ(remote.source, (temp.path() / "override" / "other.json").string())
        << "a relative path is read beside the file that named it";
    EXPECT_DOUBLE_EQ(remote.readTimeoutSeconds, 4) << "keys the override does not name stay";
    EXPECT_EQ(Attribution::config().appToken, "base-token");

    setenv(ServiceSettings::kSourceEnv, "http://127.0.0.1:9/config", 1);
    ServiceSettings::Load(base, over).Apply();
    EXPECT_EQ(RemoteConfigService::Instance().settings().kind, RemoteConfigSettings::Kind::Http);
}

TEST_F(ServiceSettingsTest, UnusableFilesAndValuesKeepTheDefaultsAndSaySo) {
    engine::test::LogCapture log;
    std::string notJson = Write("broken.json", "{ not json");
    std::string deep = Write("deep.json", std::string(100, '[') + std::string(100, ']'));
    std::string wrong = Write("wrong.json", R"({
        "analytics": {"dependencyStatus": 3},
        "remoteConfig": {"source": 12, "connectTimeoutSeconds": -1},
        "attribution": {"appToken": 5, "environment": "moon"}})");

    for (const std::string& file : {notJson, deep, temp.File("missing.json")}) {
        ServiceSettings s = ServiceSettings::Load(file, "");
        EXPECT_TRUE(s.document().is_object()) << file;
        EXPECT_TRUE(s.document().empty()) << file;
        ASSERT_EQ(s.problems().size(), 1u) << file;
        EXPECT_EQ(s.problems()[0].kind, SettingsProblem::Kind::Unreadable) << file;
        EXPECT_EQ(s.problems()[0].file, file);
        s.Apply();
        EXPECT_EQ(AnalyticsApp::ConfiguredDependencyStatus(), DependencyStatus::Available);
        EXPECT_EQ(RemoteConfigService::Instance().settings().kind,
                  RemoteConfigSettings::Kind::None);
    }
    EXPECT_GE(log.CountContaining("services settings"), 3);

    ServiceSettings::Load(wrong, "").Apply();
    EXPECT_EQ(AnalyticsApp::ConfiguredDependencyStatus(), DependencyStatus::Available);
    const RemoteConfigSettings& remote = RemoteConfigService::Instance().settings();
    EXPECT_EQ(remote.kind, RemoteConfigSettings::Kind::None);
    EXPECT_DOUBLE_EQ(remote.connectTimeoutSeconds, RemoteConfigSettings{}.connectTimeoutSeconds);
    EXPECT_EQ(Attribution::config().appToken, "");
    EXPECT_EQ(Attribution::config().environment, "sandbox");
    EXPECT_EQ(log.CountContaining("remoteConfig.connectTimeoutSeconds, remoteConfig.source"), 1);
}

TEST(ServiceSettingsCheck, NamesUnknownKeysAndBadValuesByTheirPath) {
    struct Case {
        const char* json;
        const char* problems;
    } cases[] = {
        {R"({"remoteConfigSource": "https://example.com/c"})", "unknown remoteConfigSource"},
        {R"({"remoteConfig": {"sourse": "https://example.com/c", "readTimeoutSeconds": 4}})",
         "unknown remoteConfig.sourse"},
        {R"({"analytics": {"dependencyStatus": "Available", "status": 1}})",
         "unknown analytics.status"},
        {R"({"attribution": {"apptoken": "t", "environment": "moon"}})",
         "unknown attribution.apptoken, bad attribution.environment"},
        {R"({"analytics": "Available", "attribution": []})", "bad analytics, bad attribution"},
        {R"({"analytics": {"dependencyStatus": "Sometimes"}})", "bad analytics.dependencyStatus"},
        {R"({"remoteConfig": {"connectTimeoutSeconds": 500, "throttleSeconds": "1"}})",
         "bad remoteConfig.connectTimeoutSeconds, bad remoteConfig.throttleSeconds"},
        {R"({"remoteConfig": {"headers": {"X-Api-Key": "k", "Authorization": "Bearer b"}}})", ""},
        {R"({"remoteConfig": {"headers": "X-Api-Key: k"}})", "bad remoteConfig.headers"},
        {R"({"remoteConfig": {"source": "ftp://host/c"}})", "bad remoteConfig.source"},
    };
    for (const Case& c : cases) {
        SettingsProblems problems = ServiceSettings::Check(nlohmann::json::parse(c.json));
        EXPECT_EQ(Summary(problems), c.problems) << c.json;
        for (const SettingsProblem& p : problems) EXPECT_TRUE(p.file.empty()) << c.json;
    }
}

TEST_F(ServiceSettingsTest, EachFileAnswersForItsOwnKeysAndTheValidRestIsTaken) {
    std::string base = Write("services.json", R"({
        "analytics": {"dependencyStatus": "Available", "dependencyStatuss": "Available"},
        "remoteConfig": {"source": "", "connectTimeoutSeconds": 2},
        "attribution": {"appToken": "SECRET-BASE-TOKEN", "environment": "sandbox"}})");
    std::string over = Write("mine.json", R"({
        "remoteConfigSource": "https://SECRET-HOST.example.com/c",
        "remoteConfig": {"readTimeoutSeconds": 7, "connectTimeoutSeconds": "3",
                         "headers": {"X-Api-Key": "SECRET-HEADER"}},
        "attribution": {"appToken": null, "environment": "SECRET-ENVIRONMENT"}})");

    ServiceSettings s = ServiceSettings::Load(base, over);
    std::vector<std::string> seen;
    for (const SettingsProblem& p : s.problems()) {
        seen.push_back(p.file + " " + Summary({p}));
        for (const char* secret :
             {"SECRET-BASE-TOKEN", "SECRET-HOST", "SECRET-HEADER", "SECRET-ENVIRONMENT"})
            EXPECT_EQ(p.Message().find(secret), std::string::npos) << p.Message();
    }
    // The overlay's null removes the token: a request, not a value of the wrong type.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        base + " unknown analytics.dependencyStatuss",
                        over + " unknown remoteConfigSource",
                        over + " bad remoteConfig.connectTimeoutSeconds",
                        over + " bad attribution.environment",
                    }));

    s.Apply();
    const RemoteConfigSettings& remote = RemoteConfigService::Instance().settings();
    EXPECT_EQ(remote.kind, RemoteConfigSettings::Kind::None) << "the typo sets no source";
    EXPECT_DOUBLE_EQ(remote.readTimeoutSeconds, 7);
    EXPECT_DOUBLE_EQ(remote.connectTimeoutSeconds, RemoteConfigSettings{}.connectTimeoutSeconds)
        << "a bad value in the overlay falls back to the default, not to the base file's";
    EXPECT_EQ(remote.headers.at("X-Api-Key"), "SECRET-HEADER");
    EXPECT_EQ(Attribution::config().appToken, "");
    EXPECT_EQ(Attribution::config().environment, "sandbox");
}

TEST_F(ServiceSettingsTest, TheShippedFileHasNoProblems) {
    ServiceSettings s =
        ServiceSettings::Load(engine::ContentPaths::File("config/services.json"), "");
    EXPECT_EQ(Summary(s.problems()), "");
    EXPECT_TRUE(s.document().contains("remoteConfig")) << "the file was read";
}

TEST(SettingsProblemMessage, KeysAreShownSafelyAndNamedInQuotes) {
    SettingsProblem unknown{SettingsProblem::Kind::UnknownKey, "remoteConfigSource", "", "f"};
    EXPECT_NE(unknown.Message().find("'remoteConfigSource'"), std::string::npos);
    SettingsProblem bad{SettingsProblem::Kind::BadValue, "a\x1b[2Jb\nc", "must be x", "f"};
    EXPECT_EQ(bad.Message().find_first_of("\x1b\n"), std::string::npos) << bad.Message();
    SettingsProblem longKey{SettingsProblem::Kind::UnknownKey, std::string(5000, 'k'), "", "f"};
    EXPECT_LT(longKey.Message().size(), 200u);
}

}  // namespace
}  // namespace services::test
