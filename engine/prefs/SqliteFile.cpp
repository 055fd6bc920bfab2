#include "engine/prefs/SqliteFile.h"

#include "engine/prefs/DataPaths.h"

namespace engine::sqlite {

bool MeansBroken(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

int StepToEnd(sqlite3_stmt* s) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

int OpenFile(const std::string& path, int extraFlags, int busyTimeoutMs, Database& out) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | extraFlags, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    return SQLITE_OK;
}

int UseWal(sqlite3* db, const char* synchronous, std::string& mode) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(s.get(), 0) : nullptr;
    mode = text ? reinterpret_cast<const char*>(text) : "";
    std::string sql = std::string("PRAGMA synchronous=") + synchronous;
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

int ConnectKeepingBrokenAside(const std::string& path, const std::function<int()>& connect,
                              const std::function<void(const std::string&)>& keptAside,
                              bool& asideFailed) {
    asideFailed = false;
    int rc = connect();
    if (rc == SQLITE_OK || !MeansBroken(rc)) return rc;
    std::string aside;
    if (!DataPaths::MoveDatabaseAside(path, aside)) {
        asideFailed = true;
        return rc;
    }
    keptAside(aside);
    return connect();
}

}  // namespace engine::sqlite
