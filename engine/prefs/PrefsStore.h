#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A key-value store of strings, 32-bit integers and floats, kept in memory and written to its
/// backend by Flush. Each key holds one value of one type; reading a key as another type
/// gives the default. Main thread only.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual std::optional<int> GetInt(std::string_view key) const = 0;
    virtual std::optional<float> GetFloat(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    /// Commits every change since the last flush, atomically and durably: after a crash the
    /// backend holds either all of them or none. Returns false when the commit failed; the
    /// changes then stay pending for the next flush.
    virtual bool Flush() = 0;
};

/// The game's preferences: static access to the store the app installed (an in-memory store
/// until one is installed).
class Prefs {
public:
    static PrefsStore& Store();
    /// Installs the store used from now on; null returns to a fresh in-memory store.
    static void Install(std::unique_ptr<PrefsStore> store);

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace engine
