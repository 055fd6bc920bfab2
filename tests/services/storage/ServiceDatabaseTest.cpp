#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "services/storage/ServiceDatabase.h"
#include "tests/support/TempDir.h"

namespace services::test {
namespace {

ServiceDatabase::EventRow Event(std::string name, std::vector<Parameter> parameters = {},
                                std::string uid = NewUniqueId()) {
    return {std::move(uid), 1700000000123, "7", "user-1", std::move(name), std::move(parameters)};
}

class ServiceDatabaseTest : public ::testing::Test {
protected:
    engine::test::TempDir temp;
    std::string path = temp.File("services.db");
};

TEST_F(ServiceDatabaseTest, EventsKeepTheirParametersInOrderAndOutliveTheConnection) {
    const std::vector<Parameter> parameters = {
        Parameter("zeta", "first"),     Parameter("alpha", std::int64_t{-42}),
        Parameter("mid", 0.012),        Parameter("empty", ""),
        Parameter("unicode", "等级 3"), Parameter("big", std::int64_t{9007199254740993}),
    };
    {
        auto db = ServiceDatabase::Open(path);
        ASSERT_TRUE(db);
        db->Enqueue(Event("level_status", parameters));
        db->Enqueue(Event("session_start"));
        ASSERT_TRUE(db->Flush());
    }
    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    auto events = db->ReadEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_status");
    EXPECT_EQ(events[0].parameters, parameters);
    EXPECT_TRUE(events[0].parameters[1].isInteger()) << "an integer stays an integer";
    EXPECT_TRUE(events[0].parameters[2].isDouble());
    EXPECT_EQ(events[0].timeMs, 1700000000123);
    EXPECT_EQ(events[0].session, "7");
    EXPECT_EQ(events[0].userId, "user-1");
    EXPECT_LT(events[0].id, events[1].id);

    auto named = db->ReadEvents(std::string("session_start"));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_TRUE(named[0].parameters.empty());
}

TEST_F(ServiceDatabaseTest, AnEventQueuedTwiceWithOneIdIsStoredOnce) {
    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    db->Enqueue(Event("a", {}, "same-id"));
    db->Enqueue(Event("a", {}, "same-id"));
    ASSERT_TRUE(db->Flush());
    EXPECT_EQ(db->ReadEvents().size(), 1u);
}

TEST_F(ServiceDatabaseTest, ACommitBlockedByAnotherProcessIsRetriedWithoutLossOrDuplicates) {
    ServiceDatabase::Options options;
    options.busyTimeoutMs = 20;
    auto db = ServiceDatabase::Open(path, options);
    ASSERT_TRUE(db);
    db->Enqueue(Event("before"));
    ASSERT_TRUE(db->Flush());

    // Another connection holds the write lock, as a second process could.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 5; ++i) db->Enqueue(Event("blocked" + std::to_string(i)));
    EXPECT_FALSE(db->Flush()) << "the commit cannot go through while the lock is held";
    EXPECT_GE(db->failedCommits(), 1u);
    EXPECT_EQ(db->queuedRows(), 5u) << "nothing is dropped";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    db->Enqueue(Event("after"));
    ASSERT_TRUE(db->Flush());
    auto events = db->ReadEvents();
    std::vector<std::string> names;
    for (auto& e : events) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"before", "blocked0", "blocked1", "blocked2",
                                               "blocked3", "blocked4", "after"}));
    EXPECT_EQ(db->queuedRows(), 0u);
}

TEST_F(ServiceDatabaseTest, TheEventsTableDropsTheOldestBeyondItsBound) {
    ServiceDatabase::Options options;
    options.maxStoredEvents = 10;
    auto db = ServiceDatabase::Open(path, options);
    ASSERT_TRUE(db);
    for (int i = 0; i < 25; ++i) {
        db->Enqueue(Event("e" + std::to_string(i)));
        if (i % 7 == 0) db->Flush();  // several batches
    }
    ASSERT_TRUE(db->Flush());
    auto events = db->ReadEvents();
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events.front().name, "e15");
    EXPECT_EQ(events.back().name, "e24");
}

TEST_F(ServiceDatabaseTest, ThreadsLoggingAtOnceLoseNothingAndKeepTheirOwnOrder) {
    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                db->Enqueue(Event("t" + std::to_string(t), {Parameter("i", i)}));
        });
    for (auto& th : threads) th.join();
    ASSERT_TRUE(db->Flush());
    auto events = db->ReadEvents();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<double> last(kThreads, -1);
    for (auto& e : events) {
        int t = e.name[1] - '0';
        double i = e.parameters.at(0).number();
        EXPECT_GT(i, last[t]) << e.name;
        last[t] = i;
    }
}

TEST_F(ServiceDatabaseTest, SessionNumbersCountAcrossOpenings) {
    {
        auto db = ServiceDatabase::Open(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->NextSessionNumber(), 1);
        EXPECT_EQ(db->NextSessionNumber(), 2);
    }
    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->NextSessionNumber(), 3);
}

TEST_F(ServiceDatabaseTest, UserPropertiesKeepTheLastValueAndRevenueKeepsEveryReport) {
    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    db->Enqueue(ServiceDatabase::PropertyRow{"unlock_level", "1", 1, "1", ""});
    db->Enqueue(ServiceDatabase::PropertyRow{"unlock_level", "4", 2, "1", ""});
    ServiceDatabase::RevenueRow paid{NewUniqueId(), 5,     "1",      "mediation_sdk",
                                     0.004,         "USD", "net",    "unit",
                                     "placement",   "tok", "sandbox"};
    ServiceDatabase::RevenueRow unpaid{
        NewUniqueId(), 6, "1", "direct_sdk", std::nullopt, "", "", "", "", "", "sandbox"};
    db->Enqueue(paid);
    db->Enqueue(unpaid);
    auto properties = db->ReadUserProperties();
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0].second, "4");
    auto revenue = db->ReadAdRevenue();
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0].source, "mediation_sdk");
    EXPECT_DOUBLE_EQ(revenue[0].amount.value_or(-1), 0.004);
    EXPECT_EQ(revenue[0].network, "net");
    EXPECT_EQ(revenue[0].placement, "placement");
    EXPECT_FALSE(revenue[1].amount.has_value());
}

TEST_F(ServiceDatabaseTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshOneStarts) {
    std::ofstream(path) << "these are not the bytes of a database, but they are long enough "
                           "to be read as a header and refused";
    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    db->Enqueue(Event("after_damage"));
    ASSERT_TRUE(db->Flush());
    EXPECT_EQ(db->ReadEvents().size(), 1u);
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(temp.path()))
        aside += entry.path().filename().string().rfind("services.db.broken-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

int AsideFiles(const engine::test::TempDir& temp) {
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(temp.path())) {
        std::string name = entry.path().filename().string();
        aside += name.rfind("services.db.broken-", 0) == 0 &&
                 name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos;
    }
    return aside;
}

// Tables made by something else under our names: the worker could not write them, so the
// file is kept aside as a broken one and analytics goes on in a fresh file.
class ServiceDatabaseForeignTablesTest : public ServiceDatabaseTest,
                                         public ::testing::WithParamInterface<const char*> {};

TEST_P(ServiceDatabaseForeignTablesTest, AreKeptAsideAndAnalyticsGoesOn) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, GetParam(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    auto db = ServiceDatabase::Open(path);
    ASSERT_TRUE(db);
    db->Enqueue(Event("after_foreign"));
    db->Enqueue(ServiceDatabase::PropertyRow{"p", "v", 1, "7", "u"});
    ASSERT_TRUE(db->Flush());
    ASSERT_EQ(db->ReadEvents().size(), 1u);
    EXPECT_EQ(db->ReadUserProperties().size(), 1u);
    EXPECT_EQ(db->NextSessionNumber(), 1);
    EXPECT_EQ(AsideFiles(temp), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, ServiceDatabaseForeignTablesTest,
    ::testing::Values(
        "CREATE TABLE events(id INTEGER PRIMARY KEY, what TEXT); INSERT INTO events VALUES(1, 'x')",
        // One column more, which the worker's inserts leave empty against NOT NULL.
        "CREATE TABLE user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL,"
        " time_ms INTEGER NOT NULL, session TEXT NOT NULL, user_id TEXT NOT NULL,"
        " origin TEXT NOT NULL)",
        // The right columns without the key the upsert needs.
        "CREATE TABLE user_properties(name TEXT, value TEXT NOT NULL, time_ms INTEGER NOT NULL,"
        " session TEXT NOT NULL, user_id TEXT NOT NULL)",
        "CREATE VIEW meta AS SELECT 1 AS key, 2 AS value"));

TEST_F(ServiceDatabaseTest, OurOwnFileIsNotMovedOnReopening) {
    for (int i = 0; i < 2; ++i) {
        auto db = ServiceDatabase::Open(path);
        ASSERT_TRUE(db);
        db->Enqueue(Event("e"));
        ASSERT_TRUE(db->Flush());
    }
    EXPECT_EQ(ServiceDatabase::Open(path)->ReadEvents().size(), 2u);
    EXPECT_EQ(AsideFiles(temp), 0);
}

TEST_F(ServiceDatabaseTest, OpenedAtOnceOnANewFileAllOpen) {
    std::vector<std::unique_ptr<ServiceDatabase>> dbs(8);
    std::vector<std::thread> threads;
    threads.reserve(dbs.size());
    for (auto& db : dbs) threads.emplace_back([&db, this] { db = ServiceDatabase::Open(path); });
    for (auto& t : threads) t.join();
    for (auto& db : dbs) EXPECT_TRUE(db);
    EXPECT_EQ(AsideFiles(temp), 0);
}

TEST_F(ServiceDatabaseTest, ParametersDamagedInTheFileAreShownWithoutInsteadOfFailing) {
    {
        auto db = ServiceDatabase::Open(path);
        ASSERT_TRUE(db);
        db->Enqueue(Event("fine", {Parameter("a", 1)}));
        db->Enqueue(Event("damaged", {Parameter("a", 1)}));
        ASSERT_TRUE(db->Flush());
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "UPDATE events SET params = '[[1,2' WHERE name = 'damaged'", nullptr, nullptr,
                 nullptr);
    sqlite3_close(raw);
    auto db = ServiceDatabase::Open(path);
    auto events = db->ReadEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].parameters.size(), 1u);
    EXPECT_TRUE(events[1].parameters.empty());
}

}  // namespace
}  // namespace services::test
