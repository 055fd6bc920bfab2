#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/WallClock.h"
#include "services/analytics/AnalyticsService.h"
#include "services/storage/ServiceDatabase.h"
#include "tests/support/TempDir.h"

namespace services::test {
namespace {

// A run of the game against the database file in a temporary folder; a second Run on the same
// folder is the next start of the game.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    AnalyticsServiceTest() { StartProcess(); }
    ~AnalyticsServiceTest() override {
        ServiceDatabase::Install(nullptr);
        AnalyticsService::ResetForTests();
        engine::WallClock::SetOverride(std::nullopt);
    }
    void StartProcess() {
        AnalyticsService::ResetForTests();
        ServiceDatabase::Install(ServiceDatabase::Open(temp.File("services.db")));
    }
    static std::vector<std::string> Names(const std::vector<RecordedEvent>& events) {
        std::vector<std::string> names;
        for (auto& e : events) names.push_back(e.name + "@" + e.session);
        return names;
    }
    engine::test::TempDir temp;
};

TEST_F(AnalyticsServiceTest, AnEventCarriesItsTimeSessionUserAndParametersInOrder) {
    auto t = engine::WallClock::FromUtc({2025, 3, 1, 12, 0, 0, 60});
    ASSERT_TRUE(t);
    engine::WallClock::SetOverride(*t + std::chrono::milliseconds(250));
    AnalyticsService::SetUserId("device-abc");
    AnalyticsService::LogEvent(
        "paid_ad_impression",
        {Parameter("currency", "usd"), Parameter("value", 0.004), Parameter("level", 3)});
    auto events = AnalyticsService::RecordedEvents(std::string("paid_ad_impression"));
    ASSERT_EQ(events.size(), 1u);
    const RecordedEvent& e = events[0];
    EXPECT_EQ(e.timeMs, 1740830400250);
    EXPECT_EQ(e.session, AnalyticsService::SessionId());
    EXPECT_EQ(e.userId, "device-abc");
    ASSERT_EQ(e.parameters.size(), 3u);
    EXPECT_EQ(e.parameters[0], Parameter("currency", "usd"));
    EXPECT_EQ(e.parameters[1], Parameter("value", 0.004));
    EXPECT_EQ(e.parameters[2], Parameter("level", std::int64_t{3}));
    EXPECT_EQ(e.uid.size(), 32u);
}

TEST_F(AnalyticsServiceTest, EachStartIsANewSessionAndOnlyTheFirstIsAFirstOpen) {
    AnalyticsService::LogEvent("a");
    StartProcess();
    AnalyticsService::LogEvent("b");
    EXPECT_EQ(Names(AnalyticsService::RecordedEvents()),
              (std::vector<std::string>{"first_open@1", "session_start@1", "a@1", "session_start@2",
                                        "b@2"}));
}

TEST_F(AnalyticsServiceTest, EventsBeforeTheUserIdHaveNoneAndTheLatestIdCounts) {
    AnalyticsService::LogEvent("early");
    AnalyticsService::SetUserId("one");
    AnalyticsService::SetUserId("two");
    AnalyticsService::LogEvent("late");
    AnalyticsService::SetUserProperty("unlock_level", "5");
    auto events = AnalyticsService::RecordedEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].userId, "");
    EXPECT_EQ(events.back().userId, "two");
    auto properties = AnalyticsService::RecordedUserProperties();
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0], (std::pair<std::string, std::string>{"unlock_level", "5"}));
}

TEST_F(AnalyticsServiceTest, TheDependencyCheckAnswersOnTheMainThreadInALaterFrame) {
    engine::Engine engine;
    std::vector<DependencyStatus> answers;
    auto ask = [&] {
        AnalyticsApp::CheckAndFixDependenciesAsync(
            [&](DependencyStatus s) { answers.push_back(s); });
    };
    ask();
    EXPECT_TRUE(answers.empty()) << "not from inside the call";
    engine.Step(1.0 / 60);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], DependencyStatus::Available);

    AnalyticsApp::SetDependencyStatus(DependencyStatus::UnavailableMissing);
    ask();
    engine.Step(1.0 / 60);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], DependencyStatus::UnavailableMissing);
}

TEST(DependencyStatusTest, NamesReadBack) {
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        auto status = static_cast<DependencyStatus>(i);
        EXPECT_EQ(ParseDependencyStatus(DependencyStatusName(status)), status);
    }
    EXPECT_FALSE(ParseDependencyStatus("available"));
}

TEST(ParameterTest, TextFormsOfEachKind) {
    const std::vector<std::pair<Parameter, std::string>> cases = {
        {Parameter("a", "text with spaces"), "text with spaces"},
        {Parameter("a", std::int64_t{-9007199254740993}), "-9007199254740993"},
        {Parameter("a", 0.012), "0.012"},
        {Parameter("a", 1e-7), "1e-07"},
        {Parameter("a", 1.0), "1"},
        {Parameter("a", 1.234567), "1.234567"},
    };
    for (const auto& [p, text] : cases) EXPECT_EQ(p.ToString(), text);
}

}  // namespace
}  // namespace services::test
