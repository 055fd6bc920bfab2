#include "engine/prefs/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/SqliteFile.h"

namespace engine {
namespace {

// Long enough to ride out another process's checkpoint, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 100;
// Opening happens once, at start-up, and may meet other processes opening the same new file.
constexpr int kOpenBusyTimeoutMs = 2000;

using sqlite::Describe;
using sqlite::Statement;
using sqlite::StepToEnd;

std::string ColumnBytes(sqlite3_stmt* s, int column) {
    const void* data = sqlite3_column_blob(s, column);
    int size = sqlite3_column_bytes(s, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
}

int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

/// The value of one row, or nullopt when its type or value is not one this store writes.
std::optional<MemoryPrefsStore::Value> ReadValue(sqlite3_stmt* s) {
    using StoredType = SqlitePrefsStore::StoredType;
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 type = sqlite3_column_int64(s, 1);
    int storage = sqlite3_column_type(s, 2);
    if (type == static_cast<int>(StoredType::String)) {
        if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return std::nullopt;
        return ColumnBytes(s, 2);
    }
    if (type == static_cast<int>(StoredType::Int)) {
        if (storage != SQLITE_INTEGER) return std::nullopt;
        sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (type == static_cast<int>(StoredType::Float)) {
        // SQLite stores a bound NaN as NULL.
        if (storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
        double v = sqlite3_column_double(s, 2);
        // A finite double beyond float range has no float to convert to.
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
        return static_cast<float>(v);
    }
    return std::nullopt;
}

}  // namespace

struct SqlitePrefsStore::Connection {
    // Declared first so that it is closed after the statements are finalized.
    sqlite::Database db;
    Statement begin, commit, rollback, upsert, erase, copyRow, selectKeys, selectAll;
};

namespace {

struct Attempt {
    std::unique_ptr<SqlitePrefsStore::Connection> connection;
    MemoryPrefsStore values;
    std::set<std::string, std::less<>> unreadable;
    int rc = SQLITE_OK;
    std::string error;
};

bool Fail(Attempt& a, sqlite3* db, int rc) {
    a.rc = rc;
    a.error = Describe(db, rc);
    a.connection.reset();
    return false;
}

bool Prepare(Attempt& a, const char* sql, Statement& out) {
    sqlite3* db = a.connection->db.get();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    out.reset(s);
    if (rc == SQLITE_OK) return true;
    return Fail(a, db, rc);
}

bool PrepareStatements(Attempt& a) {
    SqlitePrefsStore::Connection& c = *a.connection;
    bool ok = Prepare(a, "BEGIN IMMEDIATE", c.begin) && Prepare(a, "COMMIT", c.commit) &&
              Prepare(a, "ROLLBACK", c.rollback) &&
              Prepare(a,
                      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                      c.upsert) &&
              Prepare(a, "DELETE FROM prefs WHERE key = ?1", c.erase) &&
              Prepare(a,
                      "INSERT INTO prefs(key, type, value) SELECT ?2, type, value FROM prefs "
                      "WHERE key = ?1",
                      c.copyRow) &&
              Prepare(a, "SELECT key FROM prefs WHERE typeof(key) = 'text'", c.selectKeys) &&
              Prepare(a, "SELECT key, type, value FROM prefs", c.selectAll);
    // A "prefs" of other columns, without a unique key, or a view: not our file.
    if (!ok && (a.rc & 0xff) == SQLITE_ERROR) a.rc = SQLITE_NOTADB;
    return ok;
}

/// The first column of the first row of a statement without parameters.
bool QueryText(Attempt& a, const char* sql, std::string& out) {
    Statement s;
    if (!Prepare(a, sql, s)) return false;
    int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(a, a.connection->db.get(), rc);
    out = rc == SQLITE_ROW ? ColumnBytes(s.get(), 0) : std::string();
    return true;
}

// Everything that decides whether the file is ours runs before anything is written to it or
// its journal, so that a file moved aside is kept exactly as it was found.
bool Connect(const std::string& path, Attempt& a) {
    a.connection = std::make_unique<SqlitePrefsStore::Connection>();
    int rc = sqlite::OpenFile(path, 0, kOpenBusyTimeoutMs, a.connection->db);
    sqlite3* db = a.connection->db.get();
    if (rc != SQLITE_OK) return Fail(a, db, rc);
    // Closing would otherwise checkpoint a journal found beside the file into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string check, table;
    if (!QueryText(a, "PRAGMA quick_check", check)) return false;
    if (check != "ok") {
        a.rc = SQLITE_CORRUPT;
        a.error = "integrity check: " + check;
        a.connection.reset();
        return false;
    }
    if (!QueryText(a, "SELECT name FROM sqlite_master WHERE name = 'prefs'", table)) return false;
    if (!table.empty() && !PrepareStatements(a)) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::string mode;
    rc = sqlite::UseWal(db, "FULL", mode);
    if (rc != SQLITE_OK) return Fail(a, db, rc);
    // Without WAL (a file system without shared memory) the rollback journal with FULL sync
    // is still atomic, only slower.
    if (mode != "wal") Log::Warning("prefs: ", path, " runs in journal mode ", mode);

    if (table.empty()) {
        // Another process may be making it at the same moment: whichever writes second finds it.
        rc = sqlite3_exec(db,
                          "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs("
                          "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value); COMMIT",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::string error = Describe(db, rc);
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            Fail(a, db, rc);
            a.error = error;
            return false;
        }
        if (!PrepareStatements(a)) return false;
    }

    SqlitePrefsStore::Connection& c = *a.connection;
    int skipped = 0;
    std::string firstSkipped;
    sqlite3_stmt* select = c.selectAll.get();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnBytes(select, 0);
        std::optional<MemoryPrefsStore::Value> value =
            sqlite3_column_type(select, 0) == SQLITE_TEXT ? ReadValue(select) : std::nullopt;
        if (value) {
            a.values.Set(key, std::move(*value));
            continue;
        }
        // A row under a key of another type is never one a change of this store could reach.
        if (sqlite3_column_type(select, 0) == SQLITE_TEXT) a.unreadable.insert(key);
        if (skipped++ == 0) firstSkipped = key;
    }
    sqlite3_reset(select);
    if (rc != SQLITE_DONE) return Fail(a, db, rc);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (skipped > 0)
        Log::Warning("prefs: ", path, ": skipped ", skipped,
                     " stored value(s) of an unknown type or out of range, the first under key '",
                     firstSkipped, "'");
    return true;
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::string& path) {
    Attempt a;
    bool asideFailed = false;
    sqlite::ConnectKeepingBrokenAside(
        path,
        [&] {
            // Switching a new file to WAL can be refused at once, without the busy wait, while
            // another process opens it too; that passes in a moment.
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
            for (;;) {
                a = Attempt();
                Connect(path, a);
                if ((a.rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
                    return a.rc;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        },
        [&](const std::string& aside) {
            Log::Warning("prefs: ", path, " is not a usable preferences database (", a.error,
                         "); kept as ", aside, ", starting fresh");
        },
        asideFailed);
    if (asideFailed) return nullptr;
    if (!a.connection) {
        Log::Error("prefs: cannot open ", path, ": ", a.error);
        return nullptr;
    }
    return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(
        path, std::move(a.connection), std::move(a.values), std::move(a.unreadable)));
}

SqlitePrefsStore::SqlitePrefsStore(std::string path, std::unique_ptr<Connection> connection,
                                   MemoryPrefsStore values,
                                   std::set<std::string, std::less<>> unreadable)
    : path_(std::move(path)),
      db_(std::move(connection)),
      values_(std::move(values)),
      unreadable_(std::move(unreadable)) {}

SqlitePrefsStore::~SqlitePrefsStore() = default;

std::optional<std::string> SqlitePrefsStore::GetString(std::string_view key) const {
    return values_.GetString(key);
}

std::optional<int> SqlitePrefsStore::GetInt(std::string_view key) const {
    return values_.GetInt(key);
}

std::optional<float> SqlitePrefsStore::GetFloat(std::string_view key) const {
    return values_.GetFloat(key);
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    values_.SetString(key, value);
    MarkDirty(key);
}

void SqlitePrefsStore::SetInt(std::string_view key, int value) {
    values_.SetInt(key, value);
    MarkDirty(key);
}

void SqlitePrefsStore::SetFloat(std::string_view key, float value) {
    values_.SetFloat(key, value);
    MarkDirty(key);
}

bool SqlitePrefsStore::HasKey(std::string_view key) const {
    return values_.HasKey(key);
}

// Marked even when absent from memory: the file may hold a row of an unknown type there, which
// Flush then keeps aside.
void SqlitePrefsStore::DeleteKey(std::string_view key) {
    values_.DeleteKey(key);
    MarkDirty(key);
}

void SqlitePrefsStore::DeleteAll() {
    values_.DeleteAll();
    dirty_.clear();
    clearAll_ = true;
}

void SqlitePrefsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

std::string SqlitePrefsStore::AsideKey(
    const std::string& key, const std::vector<std::pair<std::string, std::string>>& taken) const {
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(WallClock::Now().time_since_epoch())
            .count();
    std::string base = key + ".kept-" + std::to_string(seconds);
    std::string aside = base;
    auto used = [&](const std::string& k) {
        return values_.HasKey(k) || unreadable_.count(k) > 0 || dirty_.count(k) > 0 ||
               std::any_of(taken.begin(), taken.end(),
                           [&](const auto& t) { return t.second == k; });
    };
    for (int n = 2; used(aside); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

int SqlitePrefsStore::EraseReadableRows() {
    std::vector<std::string> keys;
    sqlite3_stmt* select = db_->selectKeys.get();
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnBytes(select, 0);
        if (unreadable_.count(key) == 0) keys.push_back(std::move(key));
    }
    sqlite3_reset(select);
    if (rc != SQLITE_DONE) return rc;
    for (const std::string& key : keys) {
        BindText(db_->erase.get(), 1, key);
        rc = StepToEnd(db_->erase.get());
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
}

bool SqlitePrefsStore::Flush() {
    if (pendingChanges() == 0) return true;
    sqlite3* db = db_->db.get();
    int rc = StepToEnd(db_->begin.get());
    // Rows this store could not read are never written over: a newer game, or a person, may
    // know what they hold. DeleteAll leaves them; a change of one of their keys first copies
    // the row to a key of its own.
    if (rc == SQLITE_DONE && clearAll_) rc = EraseReadableRows();
    std::vector<std::pair<std::string, std::string>> keptAside;
    for (auto it = dirty_.begin(); rc == SQLITE_DONE && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        if (unreadable_.count(key) > 0) {
            std::string aside = AsideKey(key, keptAside);
            sqlite3_stmt* copy = db_->copyRow.get();
            BindText(copy, 1, key);
            BindText(copy, 2, aside);
            rc = StepToEnd(copy);
            if (rc != SQLITE_DONE) break;
            keptAside.emplace_back(key, std::move(aside));
        }
        const MemoryPrefsStore::Value* value = values_.Find(key);
        if (!value) {
            BindText(db_->erase.get(), 1, key);
            rc = StepToEnd(db_->erase.get());
            continue;
        }
        sqlite3_stmt* s = db_->upsert.get();
        BindText(s, 1, key);
        if (const std::string* text = std::get_if<std::string>(value)) {
            sqlite3_bind_int(s, 2, static_cast<int>(StoredType::String));
            BindText(s, 3, *text);
        } else if (const int* i = std::get_if<int>(value)) {
            sqlite3_bind_int(s, 2, static_cast<int>(StoredType::Int));
            sqlite3_bind_int(s, 3, *i);
        } else {
            sqlite3_bind_int(s, 2, static_cast<int>(StoredType::Float));
            sqlite3_bind_double(s, 3, static_cast<double>(std::get<float>(*value)));
        }
        rc = StepToEnd(s);
    }
    if (rc == SQLITE_DONE) rc = StepToEnd(db_->commit.get());
    if (rc != SQLITE_DONE) {
        std::string error = Describe(db, rc);
        // Some errors end the transaction by themselves; a failed COMMIT leaves it open.
        if (!sqlite3_get_autocommit(db)) StepToEnd(db_->rollback.get());
        Log::Warning("prefs: saving ", path_, " failed: ", error, "; ", pendingChanges(),
                     " change(s) kept for the next save");
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    for (auto& [key, aside] : keptAside) {
        Log::Warning("prefs: ", path_, ": the value under '", key,
                     "' was of an unknown type or out of range; kept under '", aside, "'");
        unreadable_.erase(key);
        unreadable_.insert(std::move(aside));
    }
    return true;
}

}  // namespace engine
