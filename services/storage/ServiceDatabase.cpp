#include "services/storage/ServiceDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/SqliteFile.h"

namespace services {
namespace {

using engine::Log;

// A failed commit is retried after this, doubling up to the cap.
constexpr auto kFirstRetryDelay = std::chrono::milliseconds(50);
// Run doubles the delay before it waits, so the pauses in a row of failures are 100, 200, 400,
// 800, 1600 and 3200 ms, then 5000 ms.
constexpr auto kMaxRetryDelay = std::chrono::milliseconds(5000);
// How long the worker lets rows gather before it writes them; what a kill can lose at most.
constexpr auto kGatherTime = std::chrono::milliseconds(2);

using engine::sqlite::Database;
using engine::sqlite::Describe;
using engine::sqlite::Statement;
using engine::sqlite::StepToEnd;

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, which lets WriteRow pass a temporary
// string. Parameter indexes start at 1, whereas the column indexes in ColumnText start at 0.
int BindText(sqlite3_stmt* s, int index, const std::string& text) {
    return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The size is asked for after the text, so it counts the bytes of the UTF-8 form just produced. A
// NULL column reads as an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    int size = sqlite3_column_bytes(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);"
    "CREATE TABLE IF NOT EXISTS events("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE, time_ms INTEGER NOT NULL,"
    " session TEXT NOT NULL, user_id TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_by_name ON events(name);"
    "CREATE TABLE IF NOT EXISTS user_properties("
    " name TEXT PRIMARY KEY, value TEXT NOT NULL, time_ms INTEGER NOT NULL,"
    " session TEXT NOT NULL, user_id TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ad_revenue("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE, time_ms INTEGER NOT NULL,"
    " session TEXT NOT NULL, source TEXT NOT NULL, amount REAL, currency TEXT NOT NULL,"
    " network TEXT NOT NULL, unit TEXT NOT NULL, placement TEXT NOT NULL,"
    " app_token TEXT NOT NULL, environment TEXT NOT NULL);";

// Parameters are stored as a JSON array of [name, kind, value] in their order; kind is "t"
// (text), "i" (64-bit integer) or "d" (double).
std::string ParametersToJson(const std::vector<Parameter>& parameters) {
    // An integer "level" of 3 and a text "mode" of "hard" become
    // [["level","i",3],["mode","t","hard"]]. The kind is stored because JSON alone would not tell
    // the reader which alternative of the value to rebuild.
    nlohmann::json array = nlohmann::json::array();
    for (const Parameter& p : parameters) {
        if (p.isText())
            array.push_back({p.name(), "t", p.text()});
        else if (p.isInteger())
            array.push_back({p.name(), "i", std::get<std::int64_t>(p.value())});
        else
            array.push_back({p.name(), "d", std::get<double>(p.value())});
    }
    // A text that is not UTF-8 is stored with replacement characters rather than lost.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The parameters of a stored row; false when the column is not what this file writes.
bool ParametersFromJson(const std::string& text, std::vector<Parameter>& out) {
    // Parsing with exceptions off yields a discarded value for bad text, which is not an array and
    // so fails the next test. On a later failure `out` may already hold the entries before the bad
    // one; ReadEvents clears them.
    auto array = nlohmann::json::parse(text, nullptr, false);
    if (!array.is_array()) return false;
    for (const auto& item : array) {
        if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string())
            return false;
        std::string name = item[0].get<std::string>();
        std::string kind = item[1].get<std::string>();
        const auto& v = item[2];
        if (kind == "t" && v.is_string())
            out.emplace_back(std::move(name), v.get<std::string>());
        else if (kind == "i" && v.is_number_integer())
            out.emplace_back(std::move(name), v.get<std::int64_t>());
        else if (kind == "d" && v.is_number())
            out.emplace_back(std::move(name), v.get<double>());
        else if (kind == "d" && v.is_null())  // a NaN or infinity is written as null
            out.emplace_back(std::move(name), std::numeric_limits<double>::quiet_NaN());
        else
            return false;
    }
    return true;
}

constexpr const char* kTables[] = {"meta", "events", "user_properties", "ad_revenue"};

/// A table's columns and unique keys as SQLite reports them, one a line; empty when there is
/// no such table.
int DescribeTable(sqlite3* db, const char* table, std::string& out) {
    out.clear();
    for (const char* sql :
         {"SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk"
          " FROM pragma_table_info(?1)",
          "SELECT il.origin || ' ' || ii.name FROM pragma_index_list(?1) AS il,"
          " pragma_index_info(il.name) AS ii WHERE il.\"unique\" ORDER BY il.name, ii.seqno"}) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        Statement s(raw);
        if (rc != SQLITE_OK) return rc;
        sqlite3_bind_text(s.get(), 1, table, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) out += ColumnText(s.get(), 0) + "\n";
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_OK;
}

/// Our tables as a fresh database has them.
const std::vector<std::string>& OurTables() {
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> out;
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        Database db(raw);
        sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
        for (const char* table : kTables) DescribeTable(db.get(), table, out.emplace_back());
        return out;
    }();
    return tables;
}

/// SQLITE_NOTADB when a table of ours is there with other columns or keys (not our file: the
/// worker could not write it); `complete` tells whether the whole schema is there.
int CheckTables(sqlite3* db, const std::string& path, bool& complete) {
    complete = true;
    const std::vector<std::string>& ours = OurTables();
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
        std::string found;
        int rc = DescribeTable(db, kTables[i], found);
        if (rc != SQLITE_OK) return rc;
        if (found.empty()) {
            complete = false;
        } else if (found != ours[i]) {
            Log::Warning("services db: the table ", kTables[i], " of ", path,
                         " has other columns than this game writes");
            return SQLITE_NOTADB;
        }
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'events_by_name'", -1,
                                &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) complete = false;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Opens `path` and makes sure the schema is there; the result code of the first failure.
int OpenConnection(const std::string& path, int busyTimeoutMs, Database& out) {
    Database db;
    int rc = engine::sqlite::OpenFile(path, SQLITE_OPEN_NOMUTEX, busyTimeoutMs, db);
    if (rc != SQLITE_OK) return rc;
    // Until the file is known to be ours, closing must not checkpoint a journal found beside it
    // into it: a file moved aside is kept as it was found. A file that is no database fails
    // here, on its header.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // One read transaction, so that tables another process makes meanwhile are seen whole.
    bool complete = false;
    rc = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = CheckTables(db.get(), path, complete);
    if (!sqlite3_get_autocommit(db.get()))
        sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    rc = engine::sqlite::UseWal(db.get(), "NORMAL", mode);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_exec(db.get(), "PRAGMA foreign_keys=OFF;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (complete) {
        out = std::move(db);
        return SQLITE_OK;
    }
    // Another process may be making the tables at the same moment: whichever writes second
    // finds them.
    rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db.get()))
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    out = std::move(db);
    return SQLITE_OK;
}

}  // namespace

struct ServiceDatabase::Worker {
    using Job = std::function<void()>;
    using Item = std::variant<EventRow, PropertyRow, RevenueRow, Job>;

    // Declared before the statements: members are destroyed in reverse order, so a Worker dropped
    // after a failed Prepare finalizes its statements before it closes the connection.
    Database db;
    std::int64_t maxStoredEvents = kMaxStoredEvents;
    Statement begin, commit, rollback, insertEvent, upsertProperty, insertRevenue, trimEvents;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;  // guarded by mutex
    // Counts rows not yet committed, including those the worker has taken or holds for a retry, so
    // it can be larger than the number of rows in `queue`.
    std::size_t queuedRows = 0;
    // Jobs pushed since the worker last emptied the queue; above zero it ends the worker's
    // gathering or retry pause early.
    std::size_t queuedJobs = 0;
    std::size_t failedCommits = 0;
    bool stopping = false;
    std::thread thread;

    // Worker thread only: rows taken from the queue whose commit failed, oldest first.
    std::deque<Item> retry;
    std::chrono::milliseconds retryDelay = kFirstRetryDelay;
    // Written and read on the worker thread. Flush reads it from inside a job, which makes it the
    // outcome of the commit tried just before that job.
    bool lastCommitFailed = false;

    // Runs on the opening thread before the worker exists, and after the schema, because preparing
    // a statement needs its tables. The chain stops at the first failure, and StartWorker then
    // gives up.
    bool Prepare() {
        auto prep = [&](Statement& s, const char* sql) {
            sqlite3_stmt* raw = nullptr;
            int rc =
                sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            s.reset(raw);
            if (rc != SQLITE_OK) Log::Error("services db: ", Describe(db.get(), rc));
            return rc == SQLITE_OK;
        };
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through a batch.
        return prep(begin, "BEGIN IMMEDIATE") && prep(commit, "COMMIT") &&
               prep(rollback, "ROLLBACK") &&
               prep(insertEvent,
                    "INSERT OR IGNORE INTO events(uid, time_ms, session, user_id, name, params)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6)") &&
               prep(upsertProperty,
                    "INSERT INTO user_properties(name, value, time_ms, session, user_id)"
                    " VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(name) DO UPDATE SET"
                    " value = excluded.value, time_ms = excluded.time_ms,"
                    " session = excluded.session, user_id = excluded.user_id") &&
               prep(insertRevenue,
                    "INSERT OR IGNORE INTO ad_revenue(uid, time_ms, session, source, amount,"
                    " currency, network, unit, placement, app_token, environment)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)") &&
               prep(trimEvents, "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?1");
    }

    void Push(Item item, bool isRow) {
        bool wasEmpty;
        {
            std::lock_guard lock(mutex);
            if (isRow) {
                // The limit is checked before the new row is counted, so at the limit one old row
                // makes room for the new one. Jobs are not limited.
                if (queuedRows >= kMaxQueuedRows) DropOldestRow();
                ++queuedRows;
            } else {
                ++queuedJobs;
            }
            wasEmpty = queue.empty();
            queue.push_back(std::move(item));
        }
        // The worker waits only for an empty queue to fill (or for a job): a row behind others
        // needs no wake-up, which keeps a burst of events from ping-ponging the two threads.
        if (wasEmpty || !isRow) wake.notify_one();
    }

    // Caller holds the mutex.
    void DropOldestRow() {
        // Searches from the front, where the oldest entries are. Jobs are passed over because a
        // caller may be blocked on their result. Rows the worker has already taken are out of
        // reach here.
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (std::holds_alternative<Job>(*it)) continue;
            queue.erase(it);
            --queuedRows;
            Log::WarningOnce("services-db-full",
                             "services db: the disk is not taking rows; dropping the oldest");
            return;
        }
    }

    // Binds in the order of the ?1, ?2 numbers in Prepare, so a change to one must be made in the
    // other. Returns SQLITE_DONE on success; a row whose uid is already stored is ignored by the
    // insert and also counts as success.
    int WriteRow(const Item& item) {
        if (const auto* e = std::get_if<EventRow>(&item)) {
            sqlite3_stmt* s = insertEvent.get();
            BindText(s, 1, e->uid);
            sqlite3_bind_int64(s, 2, e->timeMs);
            BindText(s, 3, e->session);
            BindText(s, 4, e->userId);
            BindText(s, 5, e->name);
            BindText(s, 6, ParametersToJson(e->parameters));
            return StepToEnd(s);
        }
        if (const auto* p = std::get_if<PropertyRow>(&item)) {
            sqlite3_stmt* s = upsertProperty.get();
            BindText(s, 1, p->name);
            BindText(s, 2, p->value);
            sqlite3_bind_int64(s, 3, p->timeMs);
            BindText(s, 4, p->session);
            BindText(s, 5, p->userId);
            return StepToEnd(s);
        }
        const auto& r = std::get<RevenueRow>(item);
        sqlite3_stmt* s = insertRevenue.get();
        BindText(s, 1, r.uid);
        sqlite3_bind_int64(s, 2, r.timeMs);
        BindText(s, 3, r.session);
        BindText(s, 4, r.source);
        // A missing amount is stored as NULL, which keeps it apart from a real amount of zero;
        // ReadAdRevenue makes the same distinction.
        if (r.amount)
            sqlite3_bind_double(s, 5, *r.amount);
        else
            sqlite3_bind_null(s, 5);
        BindText(s, 6, r.currency);
        BindText(s, 7, r.network);
        BindText(s, 8, r.unit);
        BindText(s, 9, r.placement);
        BindText(s, 10, r.appToken);
        BindText(s, 11, r.environment);
        return StepToEnd(s);
    }

    /// Writes `rows` in one transaction. On failure rolls back and keeps them for a retry.
    bool Commit(std::deque<Item>& rows) {
        // An empty batch leaves lastCommitFailed as it was, so a flush with nothing new to write
        // reports the last real attempt.
        if (rows.empty()) return true;
        int rc = StepToEnd(begin.get());
        bool anyEvent = false;
        if (rc == SQLITE_DONE) {
            for (const Item& row : rows) {
                anyEvent = anyEvent || std::holds_alternative<EventRow>(row);
                rc = WriteRow(row);
                if (rc != SQLITE_DONE) break;
            }
        }
        if (rc == SQLITE_DONE && anyEvent) {
            // Trims inside the same transaction, so the new rows and the removal succeed or fail
            // together. With a limit of 1000 and a highest id of 1200, ids up to 200 go and at
            // most 1000 rows stay. Batches without events skip this.
            sqlite3_bind_int64(trimEvents.get(), 1, maxStoredEvents);
            rc = StepToEnd(trimEvents.get());
        }
        if (rc == SQLITE_DONE) rc = StepToEnd(commit.get());
        if (rc == SQLITE_DONE) {
            std::size_t written = rows.size();
            rows.clear();
            retryDelay = kFirstRetryDelay;
            lastCommitFailed = false;
            std::lock_guard lock(mutex);
            // The counter is unsigned, so the smaller of the two is subtracted to keep it from
            // wrapping below zero.
            queuedRows -= std::min(queuedRows, written);
            return true;
        }
        // Taken before the rollback, which would replace the connection's error text.
        std::string error = Describe(db.get(), rc);
        // SQLite ends the transaction itself after some errors; autocommit is then on again and a
        // further ROLLBACK would fail. `rows` is left whole, as nothing of it was kept.
        if (!sqlite3_get_autocommit(db.get())) StepToEnd(rollback.get());
        std::lock_guard lock(mutex);
        ++failedCommits;
        // Logs the first failure of a streak only, while failedCommits counts each one. A
        // successful commit arms the message again.
        if (!lastCommitFailed) Log::Error("services db: a batch was not written: ", error);
        lastCommitFailed = true;
        return false;
    }

    void Run() {
        for (;;) {
            std::deque<Item> taken;
            {
                std::unique_lock lock(mutex);
                // With nothing to retry the worker sleeps until there is work or a stop. With rows
                // to retry it must wake by itself, as no further push may come.
                if (retry.empty()) {
                    wake.wait(lock, [&] { return stopping || !queue.empty(); });
                    // Rows come in bursts (a screen's worth of events): gather them into one
                    // transaction unless someone waits.
                    wake.wait_for(lock, kGatherTime, [&] { return stopping || queuedJobs > 0; });
                } else {  // a waiting job (a flush, a read) cuts the pause short
                    wake.wait_for(lock, retryDelay, [&] { return stopping || queuedJobs > 0; });
                }
                // Swapping takes the whole queue in one short step, so callers can push while the
                // disk work below runs without the lock. The jobs go along with it, hence the
                // zero.
                taken.swap(queue);
                queuedJobs = 0;
                // A stop alone does not end the loop: rows and jobs still queued are handled
                // first.
                if (taken.empty() && retry.empty() && stopping) return;
            }
            // Rows keep their order: those that failed before go first. A job sees every row
            // queued before it committed, or lastCommitFailed.
            std::deque<Item> batch;
            // Failed rows 1 and 2 followed by new rows 3 and 4 are written as 1, 2, 3, 4. The
            // order matters for user properties, where the last write of a name wins.
            batch.swap(retry);
            for (Item& item : taken) {
                if (auto* job = std::get_if<Job>(&item)) {
                    // If this fails, the batch keeps its rows and the job still runs. Later rows
                    // are added behind them, and the next commit tries them all again.
                    Commit(batch);
                    (*job)();
                } else {
                    batch.push_back(std::move(item));
                }
            }
            Commit(batch);
            if (batch.empty()) continue;
            retry.swap(batch);
            // Once `stopping` is set the waits return at once, so the remaining tries follow
            // without a pause. From a fresh delay it takes seven failures to reach the cap: 100,
            // 200, 400, 800, 1600, 3200, 5000.
            retryDelay = std::min(retryDelay * 2, kMaxRetryDelay);
            bool stop;
            {
                std::lock_guard lock(mutex);
                stop = stopping;
            }
            // At close a disk that keeps failing must not hold the process for long.
            if (stop && retryDelay >= kMaxRetryDelay) {
                Log::Error("services db: closing with ", retry.size(), " rows not written");
                return;
            }
        }
    }

    /// Runs `fn` on the worker after every row queued before it, and waits for its result.
    template <class R>
    R Call(std::function<R()> fn) {
        // Never use this from a job: the worker would wait for a result that only it can produce.
        // The promise is shared because std::function needs a copyable callable and a promise can
        // only be moved.
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> result = promise->get_future();
        Push(Job([promise, fn = std::move(fn)] { promise->set_value(fn()); }), false);
        return result.get();
    }
    /// As Call, but gives up waiting after `limit` (the job still runs), returning `late`.
    template <class R>
    R CallWithin(std::function<R()> fn, std::chrono::milliseconds limit, R late) {
        // The job holds its own share of the promise, so it can still set the result after the
        // caller has given up and left. Whatever `fn` captures must therefore outlive this call.
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> result = promise->get_future();
        Push(Job([promise, fn = std::move(fn)] { promise->set_value(fn()); }), false);
        if (result.wait_for(limit) != std::future_status::ready) return late;
        return result.get();
    }
};

namespace {

std::mutex g_currentMutex;
std::unique_ptr<ServiceDatabase> g_current;  // guarded by g_currentMutex

// Takes over an open connection with its schema in place. Null means that preparing or starting
// the thread failed; the connection is then closed with the worker.
std::unique_ptr<ServiceDatabase::Worker> StartWorker(Database db, std::int64_t maxStoredEvents) {
    auto worker = std::make_unique<ServiceDatabase::Worker>();
    worker->db = std::move(db);
    // A limit of zero or less would make the trim delete every event, including those just
    // written; one keeps the newest.
    worker->maxStoredEvents = std::max<std::int64_t>(maxStoredEvents, 1);
    if (!worker->Prepare()) return nullptr;
    // The thread uses the address of the heap object, which stays the same when the owning pointer
    // is moved into the ServiceDatabase.
    ServiceDatabase::Worker* w = worker.get();
    try {
        worker->thread = std::thread([w] { w->Run(); });
    } catch (const std::exception& e) {
        Log::Error("services db: no worker thread (", e.what(), ")");
        return nullptr;
    }
    return worker;
}

}  // namespace

ServiceDatabase::ServiceDatabase(std::string path, std::unique_ptr<Worker> worker)
    : path_(std::move(path)), worker_(std::move(worker)) {}

ServiceDatabase::~ServiceDatabase() {
    {
        // The flag is set under the mutex so that the worker cannot check it, miss the change and
        // then sleep through the wake-up.
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wake.notify_one();
    // Waits until the worker has written what is queued or given up on a failing disk. After the
    // join this thread alone uses the connection, which was opened without SQLite's own locking.
    if (worker_->thread.joinable()) worker_->thread.join();
    // Statements before the connection.
    worker_->begin.reset();
    worker_->commit.reset();
    worker_->rollback.reset();
    worker_->insertEvent.reset();
    worker_->upsertProperty.reset();
    worker_->insertRevenue.reset();
    worker_->trimEvents.reset();
    worker_->db.reset();
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::Open(const std::string& path) {
    return Open(path, Options{});
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::Open(const std::string& path,
                                                       const Options& options) {
    Database db;
    bool asideFailed = false;
    int rc = engine::sqlite::ConnectKeepingBrokenAside(
        path,
        [&] {
            // Switching a new file to WAL can be refused at once, without the busy wait, while
            // another process opens it too; that passes in a moment.
            auto deadline = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(std::max(options.busyTimeoutMs, 0));
            for (;;) {
                int rc = OpenConnection(path, options.busyTimeoutMs, db);
                if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
                    return rc;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        },
        [&](const std::string& aside) {
            Log::Warning("services db: ", path, " was not a usable database; kept as ", aside,
                         ", starting fresh");
        },
        asideFailed);
    if (rc != SQLITE_OK) {
        Log::Error("services db: cannot open ", path, ": ", Describe(nullptr, rc));
        return nullptr;
    }
    auto worker = StartWorker(std::move(db), options.maxStoredEvents);
    if (!worker) return nullptr;
    return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(path, std::move(worker)));
}

// The data lives as long as this connection and is gone when it closes. There is no file to move
// aside, so a failure is final.
std::unique_ptr<ServiceDatabase> ServiceDatabase::OpenInMemory() {
    Database db;
    int rc = OpenConnection(":memory:", Options{}.busyTimeoutMs, db);
    if (rc != SQLITE_OK) {
        Log::Error("services db: no in-memory database: ", Describe(nullptr, rc));
        return nullptr;
    }
    auto worker = StartWorker(std::move(db), kMaxStoredEvents);
    if (!worker) return nullptr;
    return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(":memory:", std::move(worker)));
}

// Opens an in-memory database on first use when none is installed. The reference is good until
// Install replaces the database, so do not keep it across that call.
ServiceDatabase& ServiceDatabase::Current() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = OpenInMemory();
    // Without even an in-memory database SQLite itself is unusable; nothing can go on.
    if (!g_current) std::abort();
    return *g_current;
}

// Passing null closes the present database; the next Current then starts an empty one in memory.
void ServiceDatabase::Install(std::unique_ptr<ServiceDatabase> db) {
    std::unique_ptr<ServiceDatabase> previous;
    {
        std::lock_guard lock(g_currentMutex);
        previous = std::exchange(g_current, std::move(db));
    }
    // Closed outside the lock: its worker may still be writing.
    previous.reset();
}

void ServiceDatabase::Enqueue(EventRow row) {
    worker_->Push(std::move(row), true);
}
void ServiceDatabase::Enqueue(PropertyRow row) {
    worker_->Push(std::move(row), true);
}
void ServiceDatabase::Enqueue(RevenueRow row) {
    worker_->Push(std::move(row), true);
}

// False means either that the time ran out or that the rows could not be written. After a timeout
// the job stays queued and its answer is dropped.
bool ServiceDatabase::Flush(std::chrono::milliseconds limit) {
    Worker* w = worker_.get();
    return w->CallWithin<bool>([w] { return !w->lastCommitFailed; }, limit, false);
}

std::size_t ServiceDatabase::queuedRows() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->queuedRows;
}

std::size_t ServiceDatabase::failedCommits() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->failedCommits;
}

// Reads and raises the counter in one transaction, so two processes on the same file cannot draw
// the same stored number. Blocks until the rows queued earlier have been tried. Returns 0 when the
// transaction cannot begin.
std::int64_t ServiceDatabase::NextSessionNumber() {
    Worker* w = worker_.get();
    return w->Call<std::int64_t>([w]() -> std::int64_t {
        sqlite3* db = w->db.get();
        std::int64_t next = 0;
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'last_session'", -1, &raw,
                           nullptr);
        Statement select(raw);
        // No row, or a value that is not an integer, counts as no session yet and gives 1; a
        // stored 41 gives 42.
        std::int64_t last = 0;
        if (select && sqlite3_step(select.get()) == SQLITE_ROW &&
            sqlite3_column_type(select.get(), 0) == SQLITE_INTEGER)
            last = sqlite3_column_int64(select.get(), 0);
        // Finalized here so the read is over before the counter is written and committed.
        select.reset();
        if (last < 0) last = 0;
        next = last + 1;
        raw = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('last_session', ?1)",
                           -1, &raw, nullptr);
        Statement store(raw);
        int rc = SQLITE_ERROR;
        if (store) {
            sqlite3_bind_int64(store.get(), 1, next);
            rc = StepToEnd(store.get());
        }
        store.reset();
        if (rc == SQLITE_DONE && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return next;
        Log::Error("services db: cannot count the session: ", Describe(db, rc));
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Still a number of its own, so the run's events stay apart from earlier ones.
        return next;
    });
}

// Blocks until the worker has tried the rows queued before, so events just enqueued are included
// if their commit worked. They come in id order, the order of insertion, and a failed query gives
// an empty list.
std::vector<RecordedEvent> ServiceDatabase::ReadEvents(const std::optional<std::string>& name) {
    Worker* w = worker_.get();
    return w->Call<std::vector<RecordedEvent>>([w, name] {
        std::vector<RecordedEvent> out;
        const char* sql =
            name ? "SELECT id, uid, time_ms, session, user_id, name, params FROM events"
                   " WHERE name = ?1 ORDER BY id"
                 : "SELECT id, uid, time_ms, session, user_id, name, params FROM events"
                   " ORDER BY id";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(w->db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return out;
        Statement s(raw);
        if (name) BindText(s.get(), 1, *name);
        bool damaged = false;
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            RecordedEvent e;
            e.id = sqlite3_column_int64(s.get(), 0);
            e.uid = ColumnText(s.get(), 1);
            e.timeMs = sqlite3_column_int64(s.get(), 2);
            e.session = ColumnText(s.get(), 3);
            e.userId = ColumnText(s.get(), 4);
            e.name = ColumnText(s.get(), 5);
            // Damaged parameters cost the event only its parameters, and the warning comes once
            // for the whole read.
            if (!ParametersFromJson(ColumnText(s.get(), 6), e.parameters)) {
                e.parameters.clear();
                damaged = true;
            }
            out.push_back(std::move(e));
        }
        if (damaged)
            Log::Warning("services db: some events' parameters were unreadable; shown without");
        return out;
    });
}

// One pair for each name, sorted by name, holding the value written last; the table's primary key
// and the upsert see to that.
std::vector<std::pair<std::string, std::string>> ServiceDatabase::ReadUserProperties() {
    Worker* w = worker_.get();
    return w->Call<std::vector<std::pair<std::string, std::string>>>([w] {
        std::vector<std::pair<std::string, std::string>> out;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(w->db.get(), "SELECT name, value FROM user_properties ORDER BY name",
                               -1, &raw, nullptr) != SQLITE_OK)
            return out;
        Statement s(raw);
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            out.emplace_back(ColumnText(s.get(), 0), ColumnText(s.get(), 1));
        return out;
    });
}

std::vector<RecordedAdRevenue> ServiceDatabase::ReadAdRevenue() {
    Worker* w = worker_.get();
    return w->Call<std::vector<RecordedAdRevenue>>([w] {
        std::vector<RecordedAdRevenue> out;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(
                w->db.get(),
                "SELECT id, time_ms, session, source, amount, currency, network,"
                " unit, placement, app_token, environment FROM ad_revenue ORDER BY id",
                -1, &raw, nullptr) != SQLITE_OK)
            return out;
        Statement s(raw);
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            RecordedAdRevenue r;
            r.id = sqlite3_column_int64(s.get(), 0);
            r.timeMs = sqlite3_column_int64(s.get(), 1);
            r.session = ColumnText(s.get(), 2);
            r.source = ColumnText(s.get(), 3);
            // Without this test a NULL would be read as 0.0 and look like a real amount.
            if (sqlite3_column_type(s.get(), 4) != SQLITE_NULL)
                r.amount = sqlite3_column_double(s.get(), 4);
            r.currency = ColumnText(s.get(), 5);
            r.network = ColumnText(s.get(), 6);
            r.unit = ColumnText(s.get(), 7);
            r.placement = ColumnText(s.get(), 8);
            r.appToken = ColumnText(s.get(), 9);
            r.environment = ColumnText(s.get(), 10);
            out.push_back(std::move(r));
        }
        return out;
    });
}

// Joins two 64-bit random numbers into 32 hex digits. The uid columns are UNIQUE, so two rows with
// the same id would be stored as one.
std::string NewUniqueId() {
    static std::mutex mutex;
    static std::mt19937_64 generator = [] {
        std::random_device device;
        // The clock adds variation where random_device gives the same numbers on each run.
        std::seed_seq seed{
            device(), device(), device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    std::uint64_t a, b;
    {
        // The generator changes its state on each draw, so threads must take turns; the formatting
        // needs no lock.
        std::lock_guard lock(mutex);
        a = generator();
        b = generator();
    }
    // Two groups of 16 digits and the closing zero. Padding keeps the length fixed: 0xab is
    // written as 00000000000000ab.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

// Reads the engine's clock rather than the system's directly and drops fractions of a millisecond.
std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               engine::WallClock::Now().time_since_epoch())
        .count();
}

}  // namespace services
