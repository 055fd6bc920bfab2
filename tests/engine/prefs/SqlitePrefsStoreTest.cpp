#include "engine/prefs/SqlitePrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "engine/platform/WallClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// A second connection to the file, as another process would have.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // Waits up to a second for a lock held elsewhere instead of failing at once.
        sqlite3_busy_timeout(db_, 1000);
    }
    ~RawDb() { sqlite3_close(db_); }
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    /// Every row as key -> "type:value".
    std::map<std::string, std::string> Rows() {
        // SQLite converts numbers to text on request, so an int 20 reads back as "1:20". In these
        // rows type 0 is a string, 1 an int and 2 a float. Text is cut at the first nul byte, so
        // this does not suit binary values.
        std::map<std::string, std::string> rows;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto text = [&](int c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("NULL");
            };
            rows[text(0)] = text(1) + ":" + text(2);
        }
        sqlite3_finalize(s);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// A missing file reads as an empty string, so callers that need content must check for it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

/// The databases moved aside, without their journals.
std::vector<fs::path> AsideFiles(const test::TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        if (name.rfind("prefs.db.broken-", 0) == 0 && !EndsWith(name, "-wal") &&
            !EndsWith(name, "-shm") && !EndsWith(name, "-journal"))
            found.push_back(entry.path());
    }
    return found;
}

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    // Returns the concrete type so tests can call pendingChanges. A failed open is recorded but
    // still returns null.
    std::unique_ptr<SqlitePrefsStore> Open() {
        auto store = SqlitePrefsStore::Open(path);
        EXPECT_NE(store, nullptr);
        return store;
    }

    test::TempDir dir;
    std::string path = dir.File("prefs.db");
};

TEST_F(SqlitePrefsStoreTest, ChangesNotFlushedAreNotOnDiskAfterReopen) {
    auto store = Open();
    store->SetInt("kept", 1);
    store->SetString("gone", "x");
    ASSERT_TRUE(store->Flush());
    store->SetInt("kept", 2);
    store->SetInt("lost", 3);
    store->DeleteKey("gone");
    // Two sets and one delete: changes to saved keys count, and so does the deletion.
    EXPECT_EQ(store->pendingChanges(), 3u);
    // Destroying the store must not flush; the reopened one has to show the values of the last
    // Flush.
    store.reset();

    store = Open();
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("lost"));
    EXPECT_EQ(store->GetString("gone"), "x");
}

TEST_F(SqlitePrefsStoreTest, CommitBlockedByAnotherWriterFailsKeepsFileAndRetries) {
    auto store = Open();
    store->SetInt("coins", 10);
    ASSERT_TRUE(store->Flush());
    store->SetInt("coins", 20);
    store->SetString("name", "new");

    RawDb other(path);
    // The exclusive transaction holds the file's lock, so the store's commit cannot go through
    // until the ROLLBACK below.
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    {
        test::LogCapture log;
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    // A failed Flush keeps its changes queued and the new values readable, which is what lets the
    // second Flush write them without setting them again.
    EXPECT_EQ(store->pendingChanges(), 2u);
    EXPECT_EQ(store->GetInt("coins"), 20);
    EXPECT_EQ(other.Rows(), (std::map<std::string, std::string>{{"coins", "1:10"}}));
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->pendingChanges(), 0u);
    EXPECT_EQ(other.Rows(),
              (std::map<std::string, std::string>{{"coins", "1:20"}, {"name", "0:new"}}));
}

// The transaction starts and part of it is written before a statement fails: nothing of it
// may reach the file.
TEST_F(SqlitePrefsStoreTest, FailureInsideTheTransactionRollsBackEverything) {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    ASSERT_TRUE(store->Flush());

    RawDb other(path);
    // The trigger is part of the database, so it also fires for the store's connection. DeleteAll
    // needs no insert and can run, then the insert of "c" fails. RAISE(ABORT) undoes only its own
    // statement and leaves the transaction open, so the old rows survive only if the store rolls
    // back.
    ASSERT_EQ(other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    store->DeleteAll();
    store->SetInt("c", 3);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(other.Rows(), (std::map<std::string, std::string>{{"a", "1:1"}, {"b", "1:2"}}));
    // The clear still holds in memory although the file has its old rows, and the retry must
    // repeat the clear as well as the insert.
    EXPECT_FALSE(store->HasKey("a"));

    ASSERT_EQ(other.Exec("DROP TRIGGER refuse"), SQLITE_OK);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(other.Rows(), (std::map<std::string, std::string>{{"c", "1:3"}}));
}

TEST_F(SqlitePrefsStoreTest, UnknownTypesAndBadValuesAreSkippedOnceAndKept) {
    Open().reset();  // creates the table
    {
        RawDb raw(path);
        // Two rows are usable: "ok", and an integer 3 under the float type. The other four are
        // not: an unknown type 99, text that is no number, 5000000000 above INT_MAX (2147483647),
        // and 1e300 above the largest float (about 3.4e38).
        ASSERT_EQ(raw.Exec("INSERT INTO prefs VALUES"
                           "('ok', 0, 'v'), ('float-as-int', 2, 3),"
                           "('weird', 99, 'x'), ('int-as-text', 1, 'abc'),"
                           "('too-big', 1, 5000000000), ('beyond-float', 2, 1e300)"),
                  SQLITE_OK);
    }
    test::LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->GetString("ok"), "v");
    EXPECT_EQ(store->GetFloat("float-as-int"), 3.0f);
    for (const char* key : {"weird", "int-as-text", "too-big", "beyond-float"})
        EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.CountContaining("skipped 4"), 1);

    // Flushing an unrelated key must leave the skipped rows in the file as they were.
    store->SetInt("other", 1);
    ASSERT_TRUE(store->Flush());
    auto rows = RawDb(path).Rows();
    EXPECT_EQ(rows["weird"], "99:x");
    EXPECT_EQ(rows["too-big"], "1:5000000000");
}

// A row the store cannot read may be a newer game's or a hand-made one: whatever the game
// does to its key, the row itself survives.
class UnreadableRowTest : public SqlitePrefsStoreTest {
protected:
    UnreadableRowTest() {
        WallClock::SetOverride(WallClock::TimePoint(std::chrono::seconds(1700000000)));
        Open().reset();
        RawDb raw(path);
        EXPECT_EQ(raw.Exec("INSERT INTO prefs VALUES ('user_data', 7, 'newer'),"
                           "('count', 1, 'abc'), ('ok', 1, 1)"),
                  SQLITE_OK);
    }
    ~UnreadableRowTest() override { WallClock::SetOverride(std::nullopt); }
};

TEST_F(UnreadableRowTest, ASetOrADeleteOfItsKeyKeepsTheRowAsideOnce) {
    test::LogCapture log;
    auto store = Open();
    store->SetString("user_data", "{}");
    store->DeleteKey("count");
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(log.CountContaining("kept under 'user_data.kept-1700000000'"), 1);
    EXPECT_EQ(RawDb(path).Rows(),
              (std::map<std::string, std::string>{{"user_data", "0:{}"},
                                                  {"user_data.kept-1700000000", "7:newer"},
                                                  {"count.kept-1700000000", "1:abc"},
                                                  {"ok", "1:1"}}));
    // The key now holds a value of this store: later changes write over it as usual.
    store->SetString("user_data", "{\"a\":1}");
    ASSERT_TRUE(store->Flush());
    store.reset();
    store = Open();
    store->SetString("user_data", "{}");
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(RawDb(path).Rows().size(), 4u);
}

TEST_F(UnreadableRowTest, AsideKeysTakeNoKeyInUse) {
    ASSERT_EQ(RawDb(path).Exec("INSERT INTO prefs VALUES ('user_data.kept-1700000000', 0, 'mine'),"
                               "('user_data.kept-1700000000-2', 9, 'also')"),
              SQLITE_OK);
    auto store = Open();
    store->SetString("user_data", "{}");
    store->DeleteKey("user_data.kept-1700000000-3");
    ASSERT_TRUE(store->Flush());
    auto rows = RawDb(path).Rows();
    EXPECT_EQ(rows["user_data.kept-1700000000"], "0:mine");
    EXPECT_EQ(rows["user_data.kept-1700000000-2"], "9:also");
    EXPECT_EQ(rows["user_data.kept-1700000000-4"], "7:newer");
}

TEST_F(UnreadableRowTest, DeleteAllLeavesIt) {
    auto store = Open();
    store->DeleteAll();
    store->SetInt("fresh", 2);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(RawDb(path).Rows(),
              (std::map<std::string, std::string>{
                  {"user_data", "7:newer"}, {"count", "1:abc"}, {"fresh", "1:2"}}));
}

TEST_F(UnreadableRowTest, AFailedSaveMovesNothingAndTheRetryMovesItOnce) {
    auto store = Open();
    RawDb other(path);
    ASSERT_EQ(other.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON prefs "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    store->SetString("user_data", "{}");
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(other.Rows().size(), 3u);
    ASSERT_EQ(other.Exec("DROP TRIGGER refuse"), SQLITE_OK);
    ASSERT_TRUE(store->Flush());
    auto rows = other.Rows();
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows["user_data.kept-1700000000"], "7:newer");
}

// Games and tools started together on a new folder all find the one table.
TEST_F(SqlitePrefsStoreTest, StoresOpenedAtOnceOnANewFileAllOpen) {
    test::LogCapture log;
    std::vector<std::unique_ptr<SqlitePrefsStore>> stores(8);
    std::vector<std::thread> threads;
    threads.reserve(stores.size());
    for (auto& store : stores)
        threads.emplace_back([&store, this] { store = SqlitePrefsStore::Open(path); });
    for (auto& t : threads) t.join();
    for (auto& store : stores) EXPECT_NE(store, nullptr);
    EXPECT_TRUE(AsideFiles(dir).empty());
    for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
}

TEST_F(SqlitePrefsStoreTest, MissingFolderGivesNoStore) {
    test::LogCapture log;
    std::string inMissing = dir.File("no/such/prefs.db");
    // Calls the store's own Open, since the fixture's helper would report the expected null as a
    // failure.
    EXPECT_EQ(SqlitePrefsStore::Open(inMissing), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "no"));
}

// A file the store cannot use is kept byte for byte beside a fresh store.
struct BrokenFile {
    const char* name;
    // Returns the bytes of the broken file. It may build a database at path to get them, as the
    // test rewrites that file afterwards.
    std::string (*make)(const std::string& path);
};

std::string Garbage(const std::string&) {
    return "this is not a database, just text\n";
}

std::string CorruptedPages(const std::string& path) {
    {
        auto store = SqlitePrefsStore::Open(path);
        // 200 values of 100 bytes come to 20000 bytes, which spreads the table over several
        // 4096-byte pages. Page 1 with the file header stays intact, so the damage shows only once
        // the table is read.
        for (int i = 0; i < 200; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        store->Flush();
    }
    std::string bytes = ReadFile(path);
    // Page 2 holds the table's root: overwrite it.
    for (std::size_t i = 4096; i < 8192 && i < bytes.size(); ++i) bytes[i] = '\xab';
    return bytes;
}

std::string ForeignTable(const std::string& path) {
    {
        // A sound database whose prefs table has other columns, so it opens normally and fails
        // only on its layout. The block closes the connection before the file is read.
        RawDb raw(path);
        raw.Exec("CREATE TABLE prefs(k, v); INSERT INTO prefs VALUES('a', 1)");
    }
    return ReadFile(path);
}

class SqlitePrefsStoreBrokenTest : public SqlitePrefsStoreTest,
                                   public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(SqlitePrefsStoreBrokenTest, IsKeptAsideAndAFreshStoreOpens) {
    std::string bytes = GetParam().make(path);
    // Garbage never creates the file; remove then just returns false.
    fs::remove(path);
    WriteFile(path, bytes);
    test::LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);
    // "key0" and "a" come from the corrupted and the foreign file, and neither may show up in the
    // fresh store.
    EXPECT_FALSE(store->HasKey("key0"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(log.CountContaining("kept as"), 1);

    auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not the binary
    // contents.
    EXPECT_TRUE(ReadFile(aside[0].string()) == bytes) << "the file moved aside was changed";

    store->SetString("fresh", "yes");
    ASSERT_TRUE(store->Flush());
    store.reset();
    // The fresh file must open as a normal store, without a second file being moved aside.
    EXPECT_EQ(Open()->GetString("fresh"), "yes");
    EXPECT_EQ(AsideFiles(dir).size(), 1u);
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, SqlitePrefsStoreBrokenTest,
                         ::testing::Values(BrokenFile{"Garbage", Garbage},
                                           BrokenFile{"CorruptedPages", CorruptedPages},
                                           BrokenFile{"ForeignTable", ForeignTable}),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite replays whatever valid journal lies beside a database; the one of a broken file must
// not be replayed into the fresh store.
TEST_F(SqlitePrefsStoreTest, JournalOfABrokenFileMovesAsideWithIt) {
    std::string journal;
    {
        std::string other = dir.File("other.db");
        RawDb raw(other);
        // Leaves a journal holding a single committed insert. The checkpoint moves the table into
        // the main file and empties the journal, and switching automatic checkpoints off keeps the
        // 'stale' row in the journal.
        ASSERT_EQ(raw.Exec("PRAGMA journal_mode=WAL;"
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                           "NULL, value); PRAGMA wal_checkpoint(TRUNCATE);"
                           "PRAGMA wal_autocheckpoint=0;"
                           "INSERT INTO prefs VALUES('stale', 0, 'other file')"),
                  SQLITE_OK);
        // Read while raw is still open, because closing the last connection checkpoints the
        // journal and deletes it.
        journal = ReadFile(other + "-wal");
    }
    ASSERT_FALSE(journal.empty());
    const std::string garbage(8192, 'x');
    WriteFile(path, garbage);
    WriteFile(path + "-wal", journal);

    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("stale"));
    auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0].string()) == garbage) << "the file moved aside was changed";
    // The journal has to take the new name of its database plus "-wal", or SQLite would no longer
    // pair the two.
    EXPECT_TRUE(ReadFile(aside[0].string() + "-wal") == journal) << "its journal was changed";
    store->SetString("fresh", "yes");
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Open()->GetString("fresh"), "yes");
}

TEST_F(SqlitePrefsStoreTest, AsideNamesDoNotCollide) {
    for (int i = 0; i < 3; ++i) {
        // Three broken files are moved aside in quick succession and need three different names,
        // or one would overwrite another.
        WriteFile(path, "garbage " + std::to_string(i));
        ASSERT_NE(SqlitePrefsStore::Open(path), nullptr);
        fs::remove(path);
    }
    EXPECT_EQ(AsideFiles(dir).size(), 3u);
}

// A process killed at any moment leaves the last commit or the one in flight, whole: three keys
// written together always agree, and no acknowledged commit is lost.
TEST_F(SqlitePrefsStoreTest, KillAtAnyMomentLeavesACommittedState) {
    int previous = 0;
    // The rounds share one file, so each writer carries on from the state the previous kill left
    // behind.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves only through _exit or the kill, so it never runs the parent's
            // cleanup, which would remove the temporary folder. The exit codes 3, 4 and 5 tell a
            // failed open, flush and pipe write apart in the status.
            close(fds[0]);
            auto store = SqlitePrefsStore::Open(path);
            if (!store) _exit(3);
            for (int n = store->GetInt("n").value_or(0) + 1;; ++n) {
                store->SetInt("n", n);
                store->SetString("text", std::to_string(n));
                store->SetFloat("half", n * 0.5f);
                if (!store->Flush()) _exit(4);
                // Sent only after Flush has succeeded, so a number in the pipe stands for a
                // finished commit.
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
            }
        }
        // While the parent held this end open, the pipe would never report its end and the
        // draining loop after the kill would hang.
        close(fds[1]);
        int acknowledged = previous, n = 0;
        // Waits for 5 commits in round 0 and up to 26 in round 7. The sleep below adds 0 to 679
        // microseconds, so the kills land at different points of a commit.
        for (int got = 0; got < 5 + 3 * round && read(fds[0], &n, sizeof n) == sizeof n; ++got)
            acknowledged = n;
        std::this_thread::sleep_for(std::chrono::microseconds(97 * round));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        while (read(fds[0], &n, sizeof n) == sizeof n) acknowledged = n;
        close(fds[0]);

        auto store = Open();
        ASSERT_NE(store, nullptr);
        int stored = store->GetInt("n").value_or(-1);
        EXPECT_GE(stored, acknowledged);
        // The kill may fall after a commit but before its number is sent. With 12 acknowledged,
        // the file may hold 12 or 13, but neither 11 nor 14.
        EXPECT_LE(stored, acknowledged + 1);
        EXPECT_EQ(store->GetString("text"), std::to_string(stored));
        EXPECT_EQ(store->GetFloat("half"), stored * 0.5f);
        previous = stored;
    }
    // An interrupted commit must not be mistaken for a broken file.
    EXPECT_TRUE(AsideFiles(dir).empty());
}

}  // namespace
}  // namespace engine
