#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/WallClock.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "tests/services/remoteconfig/LocalConfigServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace services::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

RemoteConfigSettings Http(const std::string& url, double readTimeout = 2.0) {
    RemoteConfigSettings s;
    s.kind = RemoteConfigSettings::Kind::Http;
    s.source = url;
    s.connectTimeoutSeconds = 1.0;
    s.readTimeoutSeconds = readTimeout;
    return s;
}

class RemoteConfigServiceTest : public ::testing::Test {
protected:
    RemoteConfigServiceTest() {
        auto t = engine::WallClock::FromUtc({2025, 6, 1, 8, 30, 0, 152});
        now = t.value_or(engine::WallClock::TimePoint{});
        engine::WallClock::SetOverride(now);
    }
    ~RemoteConfigServiceTest() override { engine::WallClock::SetOverride(std::nullopt); }

    /// Starts a fetch and runs frames until its continuation ran (nullopt after `limit`).
    std::optional<TaskStatus> Fetch(std::chrono::seconds cacheExpiration = 0s,
                                    std::chrono::milliseconds limit = 5000ms) {
        std::optional<TaskStatus> result;
        service.FetchAsync(cacheExpiration, [&](TaskStatus s) { result = s; });
        EXPECT_FALSE(result) << "a continuation never runs inside FetchAsync";
        RunUntil([&] { return result.has_value(); }, limit);
        return result;
    }
    template <class Pred>
    void RunUntil(Pred done, std::chrono::milliseconds limit) {
        auto deadline = SteadyClock::now() + limit;
        while (!done() && SteadyClock::now() < deadline) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(1ms);
        }
    }

    engine::Engine engine;
    RemoteConfigService service;
    LocalConfigServer server;
    engine::WallClock::TimePoint now;
};

TEST_F(RemoteConfigServiceTest, FetchedValuesTakeOverFromTheDefaultsOnceActivated) {
    server.SetBody(R"({"interstitialAds_Interval": 45, "taichi_Threshold": 0.02,
                       "levelRateData": "4|8", "flag": true, "nested": {"a": [1, 2]},
                       "nothing": null})");
    service.Configure(Http(server.Url()));
    service.SetDefaultsAsync({{"interstitialAds_Interval", std::int64_t{30}},
                              {"levelUnlock_fallBreak", std::int64_t{20}},
                              {"taichi_Threshold", 0.01}});
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service.Info().fetchTime, now);
    EXPECT_EQ(service.GetValue("interstitialAds_Interval").LongValue(), 30) << "not yet active";
    EXPECT_EQ(service.GetValue("interstitialAds_Interval").Source(), ValueSource::DefaultValue);

    std::optional<bool> activated;
    service.ActivateAsync([&](bool a) { activated = a; });
    EXPECT_EQ(service.GetValue("interstitialAds_Interval").LongValue(), 45);
    EXPECT_EQ(service.GetValue("interstitialAds_Interval").Source(), ValueSource::RemoteValue);
    EXPECT_DOUBLE_EQ(service.GetValue("taichi_Threshold").DoubleValue(), 0.02);
    EXPECT_EQ(service.GetValue("levelRateData").StringValue(), "4|8");
    EXPECT_TRUE(service.GetValue("flag").BooleanValue());
    EXPECT_EQ(service.GetValue("nested").StringValue(), R"({"a":[1,2]})");
    EXPECT_EQ(service.GetValue("levelUnlock_fallBreak").LongValue(), 20) << "the default";
    EXPECT_EQ(service.GetValue("nothing").Source(), ValueSource::StaticValue);
    EXPECT_EQ(service.GetValue("unknown").StringValue(), "");
    engine.Step(1.0 / 60);
    EXPECT_EQ(activated, true);
    service.ActivateAsync([&](bool a) { activated = a; });
    engine.Step(1.0 / 60);
    EXPECT_EQ(activated, false) << "nothing new to activate";
}

TEST_F(RemoteConfigServiceTest, AnEntriesObjectIsReadAsTheValues) {
    server.SetBody(R"({"entries": {"levelUnlock_fallBreak": "12"}, "state": "UPDATE"})");
    service.Configure(Http(server.Url()));
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion);
    service.ActivateAsync();
    EXPECT_EQ(service.GetValue("levelUnlock_fallBreak").LongValue(), 12);
    EXPECT_EQ(service.GetValue("state").Source(), ValueSource::StaticValue);
}

TEST_F(RemoteConfigServiceTest, AFetchWithinTheCacheExpirationDoesNotAskTheSource) {
    server.SetBody(R"({"a": 1})");
    service.Configure(Http(server.Url()));
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion);
    ASSERT_EQ(server.requests(), 1);
    engine::WallClock::SetOverride(now + 10min);
    EXPECT_EQ(Fetch(1h), TaskStatus::RanToCompletion);
    EXPECT_EQ(server.requests(), 1);
    engine::WallClock::SetOverride(now + 2h);
    EXPECT_EQ(Fetch(1h), TaskStatus::RanToCompletion);
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(Fetch(0s), TaskStatus::RanToCompletion);
    EXPECT_EQ(server.requests(), 3) << "an expiration of zero always fetches";
}

TEST_F(RemoteConfigServiceTest, FailedFetchesKeepTheActiveValues) {
    server.SetBody(R"({"interstitialAds_Interval": 45})");
    service.Configure(Http(server.Url()));
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion);
    service.ActivateAsync();

    const std::vector<std::pair<LocalConfigServer::Answer, std::string>> failures = {
        {{500, R"({"interstitialAds_Interval": 1})", {}}, "a server error"},
        {{404, "", {}}, "not found"},
        {{200, "{ not json", {}}, "not JSON"},
        {{200, "[1, 2]", {}}, "not an object"},
        {{200, std::string(300, '[') + std::string(300, ']'), {}}, "nested too deep"},
        {{200, "{\"a\": \"" + std::string(2 << 20, 'x') + "\"}", {}}, "too large"},
    };
    for (const auto& [answer, what] : failures) {
        server.Set(answer);
        EXPECT_EQ(Fetch(), TaskStatus::Faulted) << what;
        EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure) << what;
        EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error) << what;
        service.ActivateAsync();
        EXPECT_EQ(service.GetValue("interstitialAds_Interval").LongValue(), 45) << what;
    }
}

TEST_F(RemoteConfigServiceTest, AThrottledFetchHoldsFurtherFetchesOffUntilItsEnd) {
    service.Configure(Http(server.Url()));
    server.Set({429, "", "120"});
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(service.Info().throttledEndTime, now + 120s);
    server.SetBody(R"({"a": 1})");
    engine::WallClock::SetOverride(now + 119s);
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(server.requests(), 1) << "the source is not asked while throttled";
    engine::WallClock::SetOverride(now + 121s);
    EXPECT_EQ(Fetch(), TaskStatus::RanToCompletion);

    // Without a usable Retry-After the configured hold applies.
    RemoteConfigSettings s = Http(server.Url());
    s.throttleSeconds = 30;
    service.Configure(s);
    server.Set({429, "", "soon"});
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_EQ(service.Info().throttledEndTime, now + 121s + 30s);
}

TEST_F(RemoteConfigServiceTest, ASourceThatNeverAnswersDoesNotHoldUpFrames) {
    SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    service.Configure(Http(silent.Url(), 0.5));
    std::optional<TaskStatus> result;
    auto before = SteadyClock::now();
    service.FetchAsync(0s, [&](TaskStatus s) { result = s; });
    EXPECT_LT(SteadyClock::now() - before, 250ms) << "the request runs on a worker";
    for (int frame = 0; frame < 20; ++frame) engine.Step(1.0 / 60);
    EXPECT_FALSE(result);
    EXPECT_TRUE(service.fetchInProgress());
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Pending);
    RunUntil([&] { return result.has_value(); }, 5000ms);
    EXPECT_EQ(result, TaskStatus::Faulted) << "the read timed out";
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigServiceTest, ASourceThatTricklesFailsAtTheFetchDeadline) {
    engine::test::LogCapture log;
    DripPort dripFromTheStatusLine;
    ASSERT_GT(dripFromTheStatusLine.port(), 0);
    // Each byte comes well within the read timeout; only the deadline ends the fetch.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {server.Url(), "the body a byte a second"},
        {dripFromTheStatusLine.Url(), "the status line and headers a byte a second"},
    };
    server.SetDrip(R"({"a": 1})");
    for (const auto& [url, what] : sources) {
        RemoteConfigSettings s = Http(url, 5.0);
        s.fetchDeadlineSeconds = 1.0;
        service.Configure(s);
        auto before = SteadyClock::now();
        EXPECT_EQ(Fetch(0s, 6000ms), TaskStatus::Faulted) << what;
        auto took = SteadyClock::now() - before;
        EXPECT_GE(took, 900ms) << what;
        EXPECT_LT(took, 4s) << what << ": cut off at the deadline, not at the end of the answer";
        EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure) << what;
        EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error) << what;
        service.ActivateAsync();
        EXPECT_EQ(service.GetValue("a").Source(), ValueSource::StaticValue) << what;
    }
    EXPECT_EQ(log.CountContaining("within 1 s"), 2);

    server.SetBody(R"({"a": 2})");
    RemoteConfigSettings s = Http(server.Url());
    s.fetchDeadlineSeconds = 1.0;
    service.Configure(s);
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion) << "an answer in time is taken";
    service.ActivateAsync();
    EXPECT_EQ(service.GetValue("a").LongValue(), 2);
}

TEST_F(RemoteConfigServiceTest, ShutdownEndsAHangingFetchAndItsCallerHearsCanceled) {
    SilentPort silent;
    service.Configure(Http(silent.Url(), 30));
    std::optional<TaskStatus> result;
    service.FetchAsync(0s, [&](TaskStatus s) { result = s; });
    std::this_thread::sleep_for(100ms);  // the request is sent and waiting
    auto before = SteadyClock::now();
    service.Shutdown();
    EXPECT_LT(SteadyClock::now() - before, 1s) << "the socket was closed, not timed out";
    EXPECT_FALSE(service.fetchInProgress());
    RunUntil([&] { return result.has_value(); }, 2000ms);
    EXPECT_EQ(result, TaskStatus::Canceled);

    server.SetBody(R"({"a": 2})");
    service.Configure(Http(server.Url()));
    EXPECT_EQ(Fetch(), TaskStatus::RanToCompletion) << "a new fetch works after it";
}

TEST_F(RemoteConfigServiceTest, FetchesAskedForWhileOneRunsShareIt) {
    server.SetBody(R"({"a": 3})");
    service.Configure(Http(server.Url()));
    std::vector<TaskStatus> results;
    service.FetchAsync(0s, [&](TaskStatus s) { results.push_back(s); });
    service.FetchAsync(0s, [&](TaskStatus s) { results.push_back(s); });
    RunUntil([&] { return results.size() == 2; }, 5000ms);
    EXPECT_EQ(results,
              (std::vector<TaskStatus>{TaskStatus::RanToCompletion, TaskStatus::RanToCompletion}));
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteConfigServiceTest, AnHttpsSourceThatCannotShakeHandsIsAnError) {
    server.SetBody(R"({"a": 1})");
    service.Configure(Http("https://127.0.0.1:" + std::to_string(server.port()) + "/config"));
    EXPECT_EQ(Fetch(), TaskStatus::Faulted) << "a plain HTTP server answers no TLS handshake";
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(service.GetValue("a").Source(), ValueSource::StaticValue);
}

TEST_F(RemoteConfigServiceTest, WithoutASourceAFetchFailsAsAnErrorInALaterFrame) {
    ASSERT_EQ(service.settings().kind, RemoteConfigSettings::Kind::None);
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigServiceTest, ALocalFileIsASource) {
    engine::test::TempDir temp;
    std::ofstream(temp.File("values.json")) << R"({"levelRateData": " 7 |9"})";
    RemoteConfigSettings s;
    s.kind = RemoteConfigSettings::Kind::File;
    s.source = temp.File("values.json");
    service.Configure(s);
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion);
    service.ActivateAsync();
    EXPECT_EQ(service.GetValue("levelRateData").StringValue(), " 7 |9");

    s.source = temp.File("missing.json");
    service.Configure(s);
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
}

TEST_F(RemoteConfigServiceTest, KeysInHeadersAndUrlsReachTheSourceButNeverTheLog) {
    engine::test::LogCapture log;
    server.SetBody(R"({"a": 1})");
    RemoteConfigSettings s =
        Http("http://reader:pw-SECRET-1@127.0.0.1:" + std::to_string(server.port()) +
             "/config?key=SECRET-2");
    s.headers["X-Api-Key"] = "SECRET-3";
    service.Configure(s);
    ASSERT_EQ(Fetch(), TaskStatus::RanToCompletion);
    EXPECT_EQ(server.lastApiKey(), "SECRET-3");
    server.Set({500, "", {}});
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_GE(log.CountContaining("HTTP 500"), 1) << "the failure is logged";
    EXPECT_EQ(log.CountContaining("SECRET"), 0);
}

}  // namespace
}  // namespace services::test
