#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

namespace engine::sqlite {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

/// True for the result codes of a file that holds something other than a usable database: it
/// is kept aside for inspection. Any other failure (no permission, locked, I/O) leaves it alone.
bool MeansBroken(int rc);
/// The error of `db` (or of `rc` without one) with its code, for a log line.
std::string Describe(sqlite3* db, int rc);
/// Runs a statement to its end, then resets it and clears its bindings; the code of the step.
int StepToEnd(sqlite3_stmt* s);

/// Opens or creates `path` for reading and writing (`extraFlags` added to the open flags) with
/// extended result codes and the busy timeout. On failure `out` still holds the handle, when
/// there is one, for Describe.
int OpenFile(const std::string& path, int extraFlags, int busyTimeoutMs, Database& out);
/// Asks for the WAL journal (`mode` receives the one the file runs in: "wal", or another on a
/// file system without shared memory) and sets `synchronous` ("FULL", "NORMAL").
int UseWal(sqlite3* db, const char* synchronous, std::string& mode);

/// Runs `connect`, which gives the code of its first failure; when that says the file is broken,
/// moves the file and its journal aside (DataPaths::MoveDatabaseAside), tells `keptAside` the
/// new name and runs `connect` once more on a fresh file. The code of the last `connect`;
/// `asideFailed` is set when the file could not be moved (logged), and `connect` is not run
/// again then.
int ConnectKeepingBrokenAside(const std::string& path, const std::function<int()>& connect,
                              const std::function<void(const std::string&)>& keptAside,
                              bool& asideFailed);

}  // namespace engine::sqlite
