#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

/// One value a checked read did not take.
struct JsonProblem {
    enum class Kind {
        BadValue,    ///< of the wrong type or out of range
        UnknownKey,  ///< a key nothing reads
    };
    Kind kind = Kind::BadValue;
    /// The dotted path of the value ("gearbox.ratios", "pieces[2].kind").
    std::string path;
    /// BadValue: what the value must be ("a number from 0 to 1"); empty when the reader was
    /// told nothing better than the path.
    std::string mustBe;
};

/// Where the problems of a document go when the caller wants more than their paths.
using JsonProblemSink = std::function<void(JsonProblem)>;

/// Reads fields out of a JSON object that came from outside (a content file, a settings file,
/// the stored profile). Every value is checked for type and range before it is taken: numbers
/// are read through the widest type, so an out-of-range one never reaches an int. A value that
/// fails leaves the field as it was (its default) and is noted, by path, in the problem list or
/// the sink given, so that the caller can log once for the whole document.
class JsonFields {
public:
    /// Documents nesting arrays and objects deeper than this are refused by default.
    static constexpr int kMaxDepth = 32;

    /// Parses without throwing. The result is discarded (is_discarded()) when the text is not
    /// JSON or nests deeper than `maxDepth`.
    static nlohmann::json Parse(std::string_view text, int maxDepth = kMaxDepth);
    /// Parses without throwing; a value inside more than `maxDepth` arrays and objects is
    /// dropped from its parent and the rest is kept. Discarded when the text is not JSON.
    static nlohmann::json ParseDroppingDeeper(std::string_view text, int maxDepth);
    /// True when arrays and objects in `text` nest deeper than `maxDepth` (brackets inside
    /// strings do not count). Does not check that the text is JSON.
    static bool NestsDeeperThan(std::string_view text, int maxDepth);

    /// A finite number as a double; nothing for anything else.
    static std::optional<double> Number(const nlohmann::json& value);
    /// An integer written as one (7, not 7.0), unsigned ones above the int64 range saturated.
    static std::optional<std::int64_t> Integer(const nlohmann::json& value);
    /// A number as it can be stored in an int: integral (7.0 too), finite and in [min, max].
    static bool ToInt(const nlohmann::json& value, int& out, int min = INT_MIN, int max = INT_MAX);

    /// "a number from LO to HI", the bounds written as briefly as they allow.
    static std::string NumberRange(double lo, double hi);
    /// "a whole number from LO to HI".
    static std::string WholeNumberRange(std::int64_t lo, std::int64_t hi);

    /// "a, b, c": the problems' paths for one log line; past `most` of them, ", ..." ends it.
    static std::string Joined(const std::vector<std::string>& paths,
                              std::size_t most = static_cast<std::size_t>(-1));
    /// Logs `what` followed by the joined `paths` once per process for `key`; nothing when
    /// there are no problems.
    static void WarnOnce(std::string_view key, std::string_view what,
                         const std::vector<std::string>& paths);

    /// Reads from `object` (nothing when it is not an object); `path` names it in problems (""
    /// for the document itself). Problems are added to `problems` as paths. The reader keeps
    /// pointers to `object` and `problems`, which must outlive it.
    JsonFields(const nlohmann::json& object, std::string path, std::vector<std::string>& problems);
    /// The same, each problem handed to `sink`, which must outlive the reader.
    JsonFields(const nlohmann::json& object, std::string path, const JsonProblemSink& sink);

    /// Level files name their top-level values ".name": keeps that form of the paths.
    JsonFields& DotAtRoot() {
        dotAtRoot_ = true;
        return *this;
    }

    bool isObject() const { return isObject_; }
    /// True when `key` is present (of any type).
    bool Has(const char* key) const { return Find(key) != nullptr; }
    /// The raw value of `key`, null when absent.
    const nlohmann::json* Find(const char* key) const;
    /// The path of `key` in problem reports.
    std::string PathOf(std::string_view key) const;
    const std::string& path() const { return path_; }

    /// Each Read leaves `out` untouched and returns false when `key` is absent; when present
    /// but of the wrong type or outside [min, max] it also notes the problem (naming `mustBe`
    /// to a sink, or a default wording). True when the value was taken.
    bool Read(const char* key, int& out, int min = INT_MIN, int max = INT_MAX) const;
    bool Read(const char* key, double& out, double min, double max,
              std::string_view mustBe = {}) const;
    bool Read(const char* key, float& out, float min, float max) const;
    bool Read(const char* key, float& out) const;
    bool Read(const char* key, bool& out) const;
    bool Read(const char* key, std::string& out) const;
    /// An integer written as one (7.0 is refused), within [min, max].
    bool ReadInteger(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max) const;
    /// A string for which `valid` holds.
    bool ReadText(const char* key, std::string& out,
                  const std::function<bool(std::string_view)>& valid,
                  std::string_view mustBe) const;
    /// A string among `names`; `out` becomes its index.
    bool ReadChoice(const char* key, int& out, std::initializer_list<std::string_view> names) const;
    /// An array of N numbers, each in [min, max].
    template <int N>
    bool Read(const char* key, glm::vec<N, float>& out, float min, float max) const {
        const nlohmann::json* v = Find(key);
        return v && ReadVector(*v, N, &out[0], min, max, PathOf(key));
    }
    /// `value` as an array of N numbers in [min, max], noted under `path` when it is not one.
    template <int N>
    bool ReadVec(const nlohmann::json& value, glm::vec<N, float>& out, float min, float max,
                 const std::string& path) const {
        return ReadVector(value, N, &out[0], min, max, path);
    }
    /// Lists replace `out` with the elements of the right type; the others are skipped.
    void Read(const char* key, std::vector<bool>& out) const;
    void Read(const char* key, std::vector<std::string>& out) const;

    /// A reader over the nested object `key`; one that reads nothing when it is absent or is
    /// not an object (the latter noted, with ` (note)` after the path when a note is given).
    JsonFields Child(const char* key, std::string_view note = {}) const;
    /// The nested object `key`; null when it is absent or is not an object (the latter noted).
    const nlohmann::json* Object(const char* key) const;
    /// A reader over the nested object `key`; none when it is absent or is not an object (the
    /// latter noted).
    std::optional<JsonFields> Section(const char* key) const;
    /// Readers over the object elements of the array `key`, in order; other elements are
    /// skipped and noted. Empty when the key is absent or not an array (the latter noted).
    std::vector<JsonFields> Elements(const char* key) const;

    /// Notes each key of the object that is not in `known` as unknown.
    void NoteUnknownKeys(std::initializer_list<std::string_view> known) const;
    /// Notes a problem with `key` found by the caller's own checks; to a path list `note`
    /// follows the path in brackets, to a sink it is what the value must be.
    void Note(std::string_view key, std::string_view note = {}) const;
    /// The same for a full path.
    void NoteAt(std::string path, std::string_view note = {}) const;

private:
    JsonFields(const nlohmann::json& object, std::string path, std::vector<std::string>* problems,
               const JsonProblemSink* sink, bool dotAtRoot);
    JsonFields Nested(const nlohmann::json& object, std::string path) const;
    bool Refuse(const char* key, std::string_view mustBe) const;
    bool ReadVector(const nlohmann::json& value, int n, float* out, float min, float max,
                    const std::string& path) const;
    template <class T, class Take>
    void ReadList(const char* key, std::vector<T>& out, Take take) const;

    const nlohmann::json* object_;
    bool isObject_;
    std::string path_;
    std::vector<std::string>* problems_;
    const JsonProblemSink* sink_;
    bool dotAtRoot_ = false;
};

}  // namespace engine
