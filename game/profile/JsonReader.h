#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// Reads fields out of a JSON object that came from outside the game (the stored profile).
/// Every value is checked for type and range before it is taken; a value that fails keeps the
/// field as it was and its path is noted in `problems`, so the caller can log once per document.
class JsonReader {
public:
    /// Documents nesting arrays and objects deeper than this are refused.
    static constexpr int kMaxDepth = 32;

    /// Parses without throwing. The result is discarded (is_discarded()) when the text is not
    /// JSON or nests deeper than `maxDepth`.
    static nlohmann::json Parse(std::string_view text, int maxDepth = kMaxDepth);
    /// True when arrays and objects in `text` nest deeper than `maxDepth` (brackets inside
    /// strings do not count). Does not check that the text is JSON.
    static bool NestsDeeperThan(std::string_view text, int maxDepth);

    /// Reads from `object` (nothing when it is not an object). `path` names the object in
    /// problem reports ("" for the document itself).
    JsonReader(const nlohmann::json& object, std::string path, std::vector<std::string>& problems);

    /// Each Read leaves `out` untouched when `key` is absent; when present but of the wrong
    /// type or out of [min, max] it also notes the problem.
    void Read(const char* key, int& out, int min = INT_MIN, int max = INT_MAX) const;
    void Read(const char* key, float& out, float min, float max) const;
    void Read(const char* key, float& out) const;
    void Read(const char* key, bool& out) const;
    void Read(const char* key, std::string& out) const;
    /// Lists replace `out` with the elements of the right type; the others are skipped.
    void Read(const char* key, std::vector<bool>& out) const;
    void Read(const char* key, std::vector<std::string>& out) const;

    /// A reader over the nested object `key`; one that reads nothing when it is absent or is
    /// not an object (the latter noted).
    JsonReader Child(const char* key) const;
    /// Readers over the object elements of the array `key`, in order; other elements are
    /// skipped and noted. Empty when the key is absent or not an array (the latter noted).
    std::vector<JsonReader> Elements(const char* key) const;
    /// True when `key` is present (of any type).
    bool Has(const char* key) const;

    /// A number as it can be stored in an int: integral, finite and in [min, max].
    static bool ToInt(const nlohmann::json& value, int& out, int min = INT_MIN, int max = INT_MAX);

private:
    const nlohmann::json* Find(const char* key) const;
    void Note(const char* key) const;
    void Note(const char* key, std::size_t index) const;

    const nlohmann::json* object_;
    std::string path_;
    std::vector<std::string>* problems_;
};

}  // namespace game
