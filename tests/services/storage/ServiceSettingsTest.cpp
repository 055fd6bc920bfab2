#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/storage/ServiceSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace services::test {
namespace {

class ServiceSettingsTest : public ::testing::Test {
protected:
    ~ServiceSettingsTest() override {
        unsetenv(ServiceSettings::kSourceEnv);
        RemoteConfigService::DefaultInstance().Configure({});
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
    const RemoteConfigSettings& remote = RemoteConfigService::DefaultInstance().settings();
    EXPECT_EQ(remote.kind, RemoteConfigSettings::Kind::File);
    EXPECT_EQ(remote.source, (temp.path() / "override" / "other.json").string())
        << "a relative path is read beside the file that named it";
    EXPECT_DOUBLE_EQ(remote.readTimeoutSeconds, 4) << "keys the override does not name stay";
    EXPECT_EQ(Attribution::config().appToken, "base-token");

    setenv(ServiceSettings::kSourceEnv, "http://127.0.0.1:9/config", 1);
    ServiceSettings::Load(base, over).Apply();
    EXPECT_EQ(RemoteConfigService::DefaultInstance().settings().kind,
              RemoteConfigSettings::Kind::Http);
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
        s.Apply();
        EXPECT_EQ(AnalyticsApp::ConfiguredDependencyStatus(), DependencyStatus::Available);
        EXPECT_EQ(RemoteConfigService::DefaultInstance().settings().kind,
                  RemoteConfigSettings::Kind::None);
    }
    EXPECT_GE(log.CountContaining("services settings"), 3);

    ServiceSettings::Load(wrong, "").Apply();
    EXPECT_EQ(AnalyticsApp::ConfiguredDependencyStatus(), DependencyStatus::Available);
    const RemoteConfigSettings& remote = RemoteConfigService::DefaultInstance().settings();
    EXPECT_EQ(remote.kind, RemoteConfigSettings::Kind::None);
    EXPECT_DOUBLE_EQ(remote.connectTimeoutSeconds, RemoteConfigSettings{}.connectTimeoutSeconds);
    EXPECT_EQ(Attribution::config().appToken, "");
    EXPECT_EQ(Attribution::config().environment, "sandbox");
    EXPECT_EQ(
        log.CountContaining("remoteConfig kept the defaults for connectTimeoutSeconds, source"), 1);
}

}  // namespace
}  // namespace services::test
