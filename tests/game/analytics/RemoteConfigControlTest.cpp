#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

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

// The short timeouts keep a failing fetch from holding up a test; a caller that wants the wait to
// last passes a longer read timeout.
services::RemoteConfigSettings HttpSource(const std::string& url, double readTimeout = 2.0) {
    services::RemoteConfigSettings s;
    s.kind = services::RemoteConfigSettings::Kind::Http;
    s.source = url;
    s.connectTimeoutSeconds = 1;
    s.readTimeoutSeconds = readTimeout;
    return s;
}

// A snapshot of the six statics, so one comparison covers them all. The braced lists in the tests
// follow this member order. Floats are compared exactly, which works because the expected values
// are float literals such as 0.05f.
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
// The state after start-up, when the text has been parsed into the list; straight after a reset
// the list is still empty.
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
        // Outcomes already in the log are taken as the baseline, so a second fetch in the same
        // test is not mistaken for the first.
        const int before = outcomes();
        // Uses the steady clock because the answer arrives in real time and a test may have pinned
        // the wall clock. If the limit passes, the function simply returns and the caller's log
        // checks fail.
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
        {"-2|+5", {3, 10, 20}}, {"4|8|", {3, 10, 20}},
        {"+5|25", {5, 25}},     {"0|5", {3, 10, 20}},
        {"26", {3, 10, 20}},    {"|||", {3, 10, 20}},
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

TEST_F(RemoteConfigControlTest, AnUnusableRemoteValueKeepsItsCacheWhileTheGoodOnesApply) {
    const Values cached = {40, 2, 10, 0.03f, "5|15", {5, 15}};
    const Values fetched = {45, 3, 12, 0.05f, "4|8", {4, 8}};
    struct Case {
        const char* key;
        std::string json;  // the value as the server sends it
    };
    const std::vector<Case> cases = {
        {RC::kIntervalKey, "0"},         {RC::kIntervalKey, "-3"},
        {RC::kIntervalKey, R"("abc")"},  {RC::kIntervalKey, "86401"},
        {RC::kMinLevelKey, "0"},         {RC::kMinLevelKey, "999"},
        {RC::kFallBreakKey, "-3"},       {RC::kFallBreakKey, "26"},
        {RC::kFallBreakKey, R"("abc")"}, {RC::kThresholdKey, "-0.01"},
        {RC::kThresholdKey, "1e9"},      {RC::kThresholdKey, R"("NaN")"},
        {RC::kRateDataKey, R"("|||")"},  {RC::kRateDataKey, R"("-5|-7|0")"},
        {RC::kRateDataKey, R"("")"},     {RC::kRateDataKey, R"("4|999")"},
        {RC::kRateDataKey, R"("abc")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.json);
        ResetProcess();
        engine::Prefs::Install(nullptr);
        engine::Prefs::SetInt(RC::kIntervalKey, cached.interval);
        engine::Prefs::SetInt(RC::kMinLevelKey, cached.minLevel);
        engine::Prefs::SetInt(RC::kFallBreakKey, cached.fallBreak);
        engine::Prefs::SetFloat(RC::kThresholdKey, cached.threshold);
        engine::Prefs::SetString(RC::kRateDataKey, cached.rateData);
        std::map<std::string, std::string> body = {
            {RC::kIntervalKey, "45"},    {RC::kMinLevelKey, "3"},        {RC::kFallBreakKey, "12"},
            {RC::kThresholdKey, "0.05"}, {RC::kRateDataKey, R"("4|8")"},
        };
        body[c.key] = c.json;
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : body) doc[key] = nlohmann::json::parse(value);
        server.SetBody(doc.dump());
        services::RemoteConfigService::Instance().Configure(HttpSource(server.Url()));
        const std::string key = c.key;
        const std::string named = "kept the current " + key + " (the fetched";
        const int warnedBefore = log.CountContaining("kept the current ");
        const int namedBefore = log.CountContaining(named);

        Start(1);
        EXPECT_EQ(Current(), cached) << "the cache is read before the fetch";
        RunUntilFetched();
        Values want = fetched;
        if (key == RC::kIntervalKey) want.interval = cached.interval;
        if (key == RC::kMinLevelKey) want.minLevel = cached.minLevel;
        if (key == RC::kFallBreakKey) want.fallBreak = cached.fallBreak;
        if (key == RC::kThresholdKey) want.threshold = cached.threshold;
        if (key == RC::kRateDataKey) {
            want.rateData = cached.rateData;
            want.rateLevels = cached.rateLevels;
        }
        EXPECT_EQ(Current(), want) << "applied";
        EXPECT_EQ(engine::Prefs::GetInt(RC::kIntervalKey), want.interval);
        EXPECT_EQ(engine::Prefs::GetInt(RC::kMinLevelKey), want.minLevel);
        EXPECT_EQ(engine::Prefs::GetInt(RC::kFallBreakKey), want.fallBreak);
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(RC::kThresholdKey), want.threshold);
        EXPECT_EQ(engine::Prefs::GetString(RC::kRateDataKey), want.rateData);
        EXPECT_EQ(log.CountContaining("kept the current ") - warnedBefore, 1);
        EXPECT_EQ(log.CountContaining(named) - namedBefore, 1) << "named alone";
    }
}

TEST_F(RemoteConfigControlTest, AFetchOfOnlyUnusableValuesCachesNothing) {
    server.SetBody(R"({"interstitialAds_Interval": "abc", "interstitialAds_MinLevel": -4,
                       "levelUnlock_fallBreak": 1e12, "taichi_Threshold": "NaN",
                       "levelRateData": "5|x|7"})");
    services::RemoteConfigService::Instance().Configure(HttpSource(server.Url()));
    Start();
    RunUntilFetched();
    EXPECT_EQ(Current(), kBuiltIn);
    EXPECT_EQ(log.CountContaining("kept the current interstitialAds_Interval, "
                                  "interstitialAds_MinLevel, levelUnlock_fallBreak, "
                                  "taichi_Threshold, levelRateData"),
              1);
    for (const char* key : {RC::kIntervalKey, RC::kMinLevelKey, RC::kFallBreakKey,
                            RC::kThresholdKey, RC::kRateDataKey})
        EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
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
    EXPECT_EQ(Current(), (Values{30, 1, 8, 0.01f, "3|10|20", {3, 10, 20}}));
    EXPECT_EQ(log.CountContaining("the cached interstitialAds_MinLevel, taichi_Threshold, "
                                  "levelRateData could not be used"),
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

TEST_F(RemoteConfigControlTest, ASourceThatDripsFailsByItsDeadlineAndTheGameKeepsItsValues) {
    engine::Prefs::SetInt(RC::kFallBreakKey, 9);
    server.SetDrip(R"({"levelUnlock_fallBreak": 5})");
    services::RemoteConfigSettings s = HttpSource(server.Url(), 5);
    s.fetchDeadlineSeconds = 1;
    services::RemoteConfigService::Instance().Configure(s);
    Start();
    RunUntilFetched(6000ms);
    EXPECT_EQ(log.CountContaining("Fetch encountered an error."), 1);
    EXPECT_EQ(RC::levelUnlock_fallBreak, 9);
    EXPECT_EQ(engine::Prefs::GetInt(RC::kFallBreakKey), 9);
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
