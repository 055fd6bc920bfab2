#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/platform/WallClock.h"
#include "engine/prefs/DataPaths.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"
#include "tests/services/remoteconfig/LocalConfigServer.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

using namespace std::chrono_literals;
using RC = RemoteConfigControl;

services::RemoteConfigSettings HttpSource(const std::string& url, double readTimeout = 2.0) {
    services::RemoteConfigSettings s;
    s.kind = services::RemoteConfigSettings::Kind::Http;
    s.source = url;
    s.connectTimeoutSeconds = 1;
    s.readTimeoutSeconds = readTimeout;
    return s;
}

struct Values {
    int interval, minLevel, fallBreak;
    float threshold;
    std::string rateData;
    std::vector<int> rateLevels;
    bool operator==(const Values&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Values& v) {
    o << v.interval << " " << v.minLevel << " " << v.fallBreak << " " << v.threshold << " '"
      << v.rateData << "' [";
    for (int l : v.rateLevels) o << l << " ";
    return o << "]";
}
Values Current() {
    return {RC::interstitialAds_Interval,
            RC::interstitialAds_MinLevel,
            RC::levelUnlock_fallBreak,
            RC::taichi_Threshold,
            RC::levelRateData,
            RC::rateLevels};
}
const Values kBuiltIn = {30, 1, 20, 0.01f, "3|10|20", {3, 10, 20}};

class RemoteConfigControlTest : public AnalyticsGame {
protected:
    /// Runs frames until a fetch's continuation has logged its outcome.
    void RunUntilFetched(std::chrono::milliseconds limit = 5000ms) {
        auto outcomes = [&] {
            return log.CountContaining("Fetch completed successfully!") +
                   log.CountContaining("Fetch encountered an error.") +
                   log.CountContaining("Fetch canceled.");
        };
        const int before = outcomes();
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (outcomes() == before && std::chrono::steady_clock::now() < deadline) {
            Run(1);
            std::this_thread::sleep_for(1ms);
        }
    }
    services::test::LocalConfigServer server;
};

TEST(RemoteConfigParseTest, RateLevelsFromTheirText) {
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"", {3, 10, 20}},      {"4|8", {4, 8}},
        {"5|x|7", {3, 10, 20}}, {"3||20", {3, 10, 20}},
        {" 7 |9", {7, 9}},      {"12", {12}},
        {"-2|+5", {-2, 5}},     {"4|8|", {3, 10, 20}},
        {"+-3", {3, 10, 20}},   {"99999999999", {3, 10, 20}},
        {"4.5|8", {3, 10, 20}}, {"\t6\n|1", {6, 1}},
    };
    for (const auto& [text, want] : cases) {
        RC::levelRateData = text;
        RC::ParseRateLevelData();
        EXPECT_EQ(RC::rateLevels, want) << "'" << text << "'";
        EXPECT_EQ(RC::levelRateData, text) << "the text itself is kept";
    }
    RC::ResetForTests();
}

TEST_F(RemoteConfigControlTest, WithNoSourceTheFirstRunUsesTheBuiltInValues) {
    Start(6);
    EXPECT_EQ(Current(), kBuiltIn);
    EXPECT_EQ(log.CountContaining("RemoteConfig configured and ready!"), 1);
    EXPECT_EQ(log.CountContaining("Fetching data..."), 1);
    EXPECT_EQ(log.CountContaining("Fetch encountered an error."), 1);
    EXPECT_EQ(log.CountContaining("Fetch failed for unknown reason"), 1);
    EXPECT_FALSE(engine::Prefs::HasKey(RC::kIntervalKey)) << "nothing fetched, nothing cached";
}

TEST_F(RemoteConfigControlTest, FetchedValuesAreCachedAndReadBackByTheNextStartWithoutASource) {
    engine::test::TempDir temp;
    const std::string prefsFile = engine::DataPaths::PrefsFile(temp.path().string());
    engine::Prefs::Install(engine::SqlitePrefsStore::Open(prefsFile));
    server.SetBody(R"({"interstitialAds_Interval": 45, "interstitialAds_MinLevel": 3,
                       "levelUnlock_fallBreak": 12, "taichi_Threshold": 0.05,
                       "levelRateData": "4|8"})");
    services::RemoteConfigService::Instance().Configure(HttpSource(server.Url()));
    const Values fetched = {45, 3, 12, 0.05f, "4|8", {4, 8}};

    Start(1);
    EXPECT_EQ(Current(), kBuiltIn) << "nothing fetched before analytics is ready";
    RunUntilFetched();
    EXPECT_EQ(log.CountContaining("Fetch completed successfully!"), 1);
    EXPECT_EQ(log.CountContaining("Remote data loaded and ready (last fetch time "), 1);
    EXPECT_EQ(log.CountContaining("levelRateData: 4|8"), 1);
    EXPECT_EQ(Current(), fetched);
    EXPECT_EQ(server.requests(), 1);

    // The next start: a new process, the same preferences file, and no network.
    ResetProcess();
    engine::Prefs::Install(engine::SqlitePrefsStore::Open(prefsFile));
    EXPECT_EQ(Current(), (Values{30, 1, 20, 0.01f, "3|10|20", {}}));
    Start(1);
    EXPECT_EQ(Current(), fetched) << "the home screen's first frame has the cached values";
    RunUntilFetched();
    EXPECT_EQ(log.CountContaining("Fetch failed for unknown reason"), 1);
    EXPECT_EQ(Current(), fetched);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteConfigControlTest, UnusableRemoteValuesKeepWhatTheGameHadAndAreNamedOnce) {
    server.SetBody(R"({"interstitialAds_Interval": "abc", "interstitialAds_MinLevel": -4,
                       "levelUnlock_fallBreak": 1e12, "taichi_Threshold": "NaN",
                       "levelRateData": "5|x|7"})");
    services::RemoteConfigService::Instance().Configure(HttpSource(server.Url()));
    Start();
    RunUntilFetched();
    EXPECT_EQ(Current(), (Values{30, 1, 20, 0.01f, "5|x|7", {3, 10, 20}}));
    EXPECT_EQ(log.CountContaining("kept the current interstitialAds_Interval, "
                                  "interstitialAds_MinLevel, levelUnlock_fallBreak, "
                                  "taichi_Threshold"),
              1);
    EXPECT_EQ(engine::Prefs::GetString(RC::kRateDataKey), "5|x|7") << "saved as received";
    EXPECT_EQ(engine::Prefs::GetInt(RC::kIntervalKey), 30);
}

TEST_F(RemoteConfigControlTest, RemoteValuesOfOtherJsonTypesAreReadAsTheirText) {
    server.SetBody(R"({"interstitialAds_Interval": "60", "levelUnlock_fallBreak": 15.0,
                       "taichi_Threshold": "0.5", "levelRateData": 5,
                       "interstitialAds_MinLevel": [2]})");
    services::RemoteConfigService::Instance().Configure(HttpSource(server.Url()));
    Start();
    RunUntilFetched();
    EXPECT_EQ(Current(), (Values{60, 1, 15, 0.5f, "5", {5}}));
}

TEST_F(RemoteConfigControlTest, DamagedCachedValuesAreSkipped) {
    engine::Prefs::SetString(RC::kIntervalKey, "45");  // a string where an int belongs
    engine::Prefs::SetInt(RC::kMinLevelKey, -3);
    engine::Prefs::SetInt(RC::kFallBreakKey, 8);
    engine::Prefs::SetFloat(RC::kThresholdKey, std::numeric_limits<float>::quiet_NaN());
    engine::Prefs::SetString(RC::kRateDataKey, "2|x");
    RC::LoadCachedData();
    EXPECT_EQ(Current(), (Values{30, 1, 8, 0.01f, "2|x", {3, 10, 20}}));
    EXPECT_EQ(log.CountContaining("the cached interstitialAds_MinLevel, taichi_Threshold could "
                                  "not be used"),
              1);
}

TEST_F(RemoteConfigControlTest, ASourceThatNeverAnswersLeavesTheGameRunningOnItsValues) {
    services::test::SilentPort silent;
    engine::Prefs::SetInt(RC::kFallBreakKey, 9);
    services::RemoteConfigService::Instance().Configure(HttpSource(silent.Url(), 30));
    Start(3);
    ASSERT_EQ(log.CountContaining("Fetching data..."), 1);
    auto before = std::chrono::steady_clock::now();
    Run(120);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "frames run on meanwhile";
    EXPECT_EQ(log.CountContaining("Fetch encountered an error."), 0) << "still waiting";
    EXPECT_EQ(RC::levelUnlock_fallBreak, 9);
    // Quitting ends the wait; the game learns the fetch was canceled and keeps its values.
    services::RemoteConfigService::Instance().Shutdown();
    RunUntilFetched(2000ms);
    EXPECT_EQ(log.CountContaining("Fetch canceled."), 1);
    EXPECT_EQ(RC::levelUnlock_fallBreak, 9);
}

TEST_F(RemoteConfigControlTest, AThrottledFetchSaysUntilWhen) {
    auto t = engine::WallClock::FromUtc({2025, 2, 3, 10, 0, 0, 34});
    ASSERT_TRUE(t);
    engine::WallClock::SetOverride(*t);
    server.Set({429, "", "90"});
    services::RemoteConfigService::Instance().Configure(HttpSource(server.Url()));
    Start();
    RunUntilFetched();
    engine::WallClock::SetOverride(std::nullopt);
    EXPECT_EQ(log.CountContaining("Fetch throttled until 02/03/2025 10:01:30"), 1);
    EXPECT_EQ(Current(), kBuiltIn);
}

}  // namespace
}  // namespace game::test
