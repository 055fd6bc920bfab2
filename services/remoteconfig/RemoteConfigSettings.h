#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "services/storage/ServiceSettings.h"

namespace services {

/// Where the remote configuration comes from: the "remoteConfig" object of the services
/// settings (content/config/services.json, see ServiceSettings).
///   "source": "https://host/path", "http://127.0.0.1:8080/config", "file:values.json" or ""
///   "connectTimeoutSeconds", "readTimeoutSeconds": 0.1 .. 120
///   "fetchDeadlineSeconds": 0.1 .. 600, how long a whole fetch may take however it trickles
///   "headers": {"Name": "value"}  sent with every request; never logged (they hold keys)
///   "throttleSeconds": how long a 429 answer without Retry-After holds fetches off
/// A relative file path is taken from the folder of the settings file that named it.
struct RemoteConfigSettings {
    enum class Kind { None, Http, File };

    Kind kind = Kind::None;
    /// The URL or the file path, as configured (may hold secrets: log Describe() instead).
    std::string source;
    double connectTimeoutSeconds = 3.0;
    double readTimeoutSeconds = 5.0;
    double fetchDeadlineSeconds = 15.0;
    double throttleSeconds = 60.0;
    std::map<std::string, std::string> headers;

    /// Reads the "remoteConfig" object. Values of the wrong type or out of range keep their
    /// defaults and, with keys it does not know, are added to `problems` (keys named within
    /// the section: "source"); a source that is neither an http(s) URL with a host nor a file
    /// gives Kind::None. `baseDir` resolves relative file paths.
    static RemoteConfigSettings FromJson(const nlohmann::json& section, const std::string& baseDir,
                                         SettingsProblems& problems);

    /// The source without what may be secret: "https://host:port/path" (no user, password,
    /// query or fragment), "file <path>", or "none".
    std::string Describe() const;
};

}  // namespace services
