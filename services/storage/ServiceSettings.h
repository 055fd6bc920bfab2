#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace services {

/// The settings of the local services, one JSON object with a section per service:
///   "analytics":    {"dependencyStatus": "Available"}  (any DependencyStatus name)
///   "remoteConfig": see RemoteConfigSettings
///   "attribution":  {"appToken": "...", "environment": "sandbox" | "production"}
/// Read from content/config/services.json; a --settings file overrides it key by key (a merge
/// patch), and $KORVANE_REMOTE_CONFIG_SOURCE, when set, replaces the remote source. A file
/// that cannot be read or is not a JSON object is skipped (logged); so is every value of the
/// wrong type, which keeps its default. Nothing that may be secret is ever logged.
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

    const nlohmann::json& document() const { return document_; }
    /// The object `name`; an empty object when it is missing or not an object.
    nlohmann::json Section(const std::string& name) const;

    /// Sets up the analytics dependency check, the remote-configuration source and the
    /// attribution config from these settings, logging one line per section it had to fix.
    void Apply() const;

private:
    nlohmann::json document_ = nlohmann::json::object();
    /// Where relative paths in "remoteConfig" are taken from: the folder of the file that gave
    /// the source, or the working folder for the environment variable.
    std::string sourceBaseDir_;
};

/// Parses JSON text without throwing, refusing documents that nest arrays and objects deeper
/// than `maxDepth` (the parser's memory grows with depth). Discarded on any failure.
nlohmann::json ParseLimitedJson(const std::string& text, int maxDepth);

}  // namespace services
