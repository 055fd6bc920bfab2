#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

/// The preferences in a SQLite file: one table
///     prefs(key TEXT PRIMARY KEY, type INTEGER, value)
/// whose type column is a StoredType. Every value is read into memory at Open; reads come from
/// memory; changes are recorded and Flush commits them in one transaction. The file runs in WAL
/// mode with synchronous=FULL, so a crash or kill at any moment leaves the last committed state.
/// The app opens one store (one connection) for the whole process. Main thread only.
class SqlitePrefsStore final : public PrefsStore {
public:
    /// The meaning of the type column. A row of another type, or of a value out of its type's
    /// range, is skipped at Open and never written over: a change of its key first copies it to
    /// `<key>.kept-<unix seconds>[-n]` (logged), and DeleteAll leaves it.
    enum class StoredType : int { String = 0, Int = 1, Float = 2 };

    /// Opens or creates the store at `path` (its folder must exist). A file that is not a
    /// usable preferences database is renamed to `<path>.broken-<unix seconds>` and a fresh
    /// store starts at `path`. Null when the file cannot be opened at all (logged): the caller
    /// then keeps an in-memory store.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::string& path);
    /// Closes the file; changes not flushed are dropped.
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int> GetInt(std::string_view key) const override;
    std::optional<float> GetFloat(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    /// BEGIN IMMEDIATE, every pending change, COMMIT. On failure rolls back, logs one line,
    /// returns false and keeps the changes pending; the file keeps its previous state.
    bool Flush() override;

    const std::string& path() const { return path_; }
    /// Changes waiting for a successful Flush: changed keys, plus one for a DeleteAll.
    std::size_t pendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

    /// The open file and its prepared statements; defined and used only by the source file.
    struct Connection;

private:
    SqlitePrefsStore(std::string path, std::unique_ptr<Connection> connection,
                     MemoryPrefsStore values, std::set<std::string, std::less<>> unreadable);
    void MarkDirty(std::string_view key);
    /// A key for the unreadable row of `key` that no row, change or name in `taken` uses.
    std::string AsideKey(const std::string& key,
                         const std::vector<std::pair<std::string, std::string>>& taken) const;
    /// Inside Flush's transaction: deletes every row but the unreadable ones.
    int EraseReadableRows();

    std::string path_;
    std::unique_ptr<Connection> db_;
    MemoryPrefsStore values_;
    std::set<std::string, std::less<>> dirty_;
    /// Keys of the file's rows that are not in values_ (text keys only).
    std::set<std::string, std::less<>> unreadable_;
    bool clearAll_ = false;
};

}  // namespace engine
