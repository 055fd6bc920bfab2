#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/PrefsStore.h"

namespace engine {

/// The in-memory store: the default until the app installs a file-backed one, the backend of
/// tests, and the value map that SqlitePrefsStore keeps in memory.
class MemoryPrefsStore final : public PrefsStore {
public:
    using Value = std::variant<std::string, int, float>;

    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int> GetInt(std::string_view key) const override;
    std::optional<float> GetFloat(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    /// Nothing to write: always succeeds, and counts the call.
    bool Flush() override;

    /// The value under `key` whatever its type; null when absent. Valid until the next change.
    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    std::size_t size() const { return values_.size(); }
    int flushCount() const { return flushCount_; }

private:
    template <class T>
    std::optional<T> GetAs(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
    int flushCount_ = 0;
};

}  // namespace engine
