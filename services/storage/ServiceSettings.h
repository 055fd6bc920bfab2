#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"

namespace services {

/// One thing a settings file held that the game did not take. It names keys, never values: a
/// value may be a token, a key or a header that must not end up in a terminal or a bug report.
struct SettingsProblem {
    enum class Kind {
        Unreadable,  ///< the whole file: missing, too large or not a JSON object
        UnknownKey,  ///< a key nothing reads (a typo, or a key in the wrong section)
        BadValue,    ///< a value of the wrong type or out of range
    };
    Kind kind = Kind::BadValue;
    /// The dotted path from the top of the file ("network.fillRate"); empty for Unreadable.
    std::string key;
    /// BadValue: what the value must be and what is used instead; Unreadable: what is wrong.
    std::string what;
    /// The file it came from; the loader that read the file fills it in.
    std::string file;

    /// One line for a player: "unknown key 'a.b'" or "'a.b' must be ...". Control characters
    /// in the key are shown as '?' and a very long key is cut.
    std::string Message() const;
};
using SettingsProblems = std::vector<SettingsProblem>;

/// A checked reader's problems (engine::JsonFields) as settings problems in `problems`, which
/// must outlive the sink.
engine::JsonProblemSink SettingsSink(SettingsProblems& problems);
/// Notes each key of `object` that is not in `known` as unknown, named `prefix` + key (the
/// prefix ends with its dot: "remoteConfig."). Anything but an object has no keys to note.
void NoteUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                     std::string_view prefix, SettingsProblems& problems);
/// Notes that the value at `key` must be `mustBe` ("a number from 0 to 1") and was not taken.
void NoteBadValue(SettingsProblems& problems, std::string key, std::string_view mustBe);
/// Moves `found` to the end of `problems`, each one naming `file`.
void AddFileProblems(const std::string& file, SettingsProblems found, SettingsProblems& problems);
/// "a number from LO to HI", the bounds written as briefly as they allow.
std::string NumberRange(double lo, double hi);
/// The problems' keys (or, for a whole file, what is wrong with it), comma separated.
std::string ProblemKeys(const SettingsProblems& problems);

/// The settings of the local services, one JSON object with a section per service:
///   "analytics":    {"dependencyStatus": "Available"}  (any DependencyStatus name)
///   "remoteConfig": see RemoteConfigSettings
///   "attribution":  {"appToken": "...", "environment": "sandbox" | "production"}
/// Read from content/config/services.json; a --settings file overrides it key by key (a merge
/// patch), and $KORVANE_REMOTE_CONFIG_SOURCE, when set, replaces the remote source. A file
/// that cannot be read or is not a JSON object is skipped; so is every value of the wrong type,
/// which keeps its default, and every unknown key. Load names each of these in problems(), with
/// the file it came from, for the game to report. Nothing that may be secret is ever logged.
class ServiceSettings {
public:
    /// Environment variable that replaces "remoteConfig.source".
    static constexpr const char* kSourceEnv = "KORVANE_REMOTE_CONFIG_SOURCE";
    /// Documents nesting deeper than this are refused.
    static constexpr int kMaxDepth = 16;

    /// `baseFile` (the shipped settings) then `overrideFile` (empty: none).
    static ServiceSettings Load(const std::string& baseFile, const std::string& overrideFile);
    /// From a document already in memory (tests); `baseDir` resolves relative file sources.
    static ServiceSettings FromJson(nlohmann::json document, std::string baseDir);
    /// What one settings document holds that the game would not take (no file named).
    static SettingsProblems Check(const nlohmann::json& document);

    /// What Load found in its files, each problem naming the file it is in.
    const SettingsProblems& problems() const { return problems_; }

    const nlohmann::json& document() const { return document_; }
    /// The object `name`; an empty object when it is missing or not an object.
    nlohmann::json Section(const std::string& name) const;

    /// Sets up the analytics dependency check, the remote-configuration source and the
    /// attribution config from these settings, logging what it had to fix (its problems are
    /// those of problems() and of the environment's source).
    void Apply() const;

private:
    nlohmann::json document_ = nlohmann::json::object();
    /// Where relative paths in "remoteConfig" are taken from: the folder of the file that gave
    /// the source, or the working folder for the environment variable.
    std::string sourceBaseDir_;
    SettingsProblems problems_;
};

/// Parses JSON text without throwing, refusing documents that nest arrays and objects deeper
/// than `maxDepth` (the parser's memory grows with depth). Discarded on any failure.
nlohmann::json ParseLimitedJson(const std::string& text, int maxDepth);

}  // namespace services
