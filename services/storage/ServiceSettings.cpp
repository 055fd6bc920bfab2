/*
 * Builds the services' settings document in layers and hands its sections to the services. Load
 * reads the base file, merges the override file over it, and passes the result to FromJson, which
 * lays the environment variable on top. The folder for relative sources travels with the document
 * and changes whenever a later layer supplies the source. Apply then configures analytics, remote
 * configuration and attribution from the finished document, replacing bad values with defaults.
 */
#include "services/storage/ServiceSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace services {
namespace {

using engine::Log;
using Json = nlohmann::json;

// Settings files are a few hundred bytes; anything huge is not ours.
constexpr std::uintmax_t kMaxSettingsBytes = 1 << 20;

// On failure `out` may already hold a discarded value, so use it only after true. A file that has
// a size but cannot be opened yields empty text, which fails the parse and ends in the last
// warning.
bool ReadObject(const std::string& path, Json& out) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Warning("services settings: cannot read ", path, "; using the defaults");
        return false;
    }
    // Checked before reading, so an oversized file never reaches memory. Exactly 1048576 bytes
    // still passes.
    if (size > kMaxSettingsBytes) {
        Log::Warning("services settings: ", path, " is too large; skipped");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = ParseLimitedJson(text.str(), ServiceSettings::kMaxDepth);
    if (out.is_discarded() || !out.is_object()) {
        Log::Warning("services settings: ", path, " is not a JSON object; skipped");
        return false;
    }
    return true;
}

// "a/b.json" gives "a"; a bare "b.json" has no parent and gives ".".
std::string FolderOf(const std::string& file) {
    std::filesystem::path p(file);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

bool HasSource(const Json& doc) {
    auto it = doc.find("remoteConfig");
    return it != doc.end() && it->is_object() && it->contains("source");
}

}  // namespace

// Measures nesting in a scan before the recursive structure is built. Brackets inside strings
// don't count, hence the tracking of quotes and escapes. With maxDepth 2, "[[1]]" is parsed and
// "[[[1]]]" is refused at its third bracket. The scan doesn't match bracket kinds; malformed text
// is left to the parser.
Json ParseLimitedJson(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return Json(Json::value_t::discarded);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // False turns exceptions off, so a syntax error returns the same discarded value as excess
    // depth.
    return Json::parse(text, nullptr, false);
}

ServiceSettings ServiceSettings::Load(const std::string& baseFile,
                                      const std::string& overrideFile) {
    Json doc = Json::object();
    std::string baseDir = ".";
    Json base;
    if (ReadObject(baseFile, base)) {
        doc = std::move(base);
        baseDir = FolderOf(baseFile);
    }
    if (!overrideFile.empty()) {
        Json patch;
        if (ReadObject(overrideFile, patch)) {
            // An override without a source must not move the folder, or a relative source from the
            // base file would resolve against the wrong place.
            if (HasSource(patch)) baseDir = FolderOf(overrideFile);
            // Merge patch rules: nested objects merge, arrays are replaced whole, and a null
            // removes the key.
            doc.merge_patch(patch);
        }
    }
    return FromJson(std::move(doc), baseDir);
}

ServiceSettings ServiceSettings::FromJson(Json document, std::string baseDir) {
    ServiceSettings s;
    if (document.is_object()) s.document_ = std::move(document);
    s.sourceBaseDir_ = std::move(baseDir);
    // A variable set to empty text counts as unset.
    if (const char* env = std::getenv(kSourceEnv); env && *env) {
        Json& section = s.document_["remoteConfig"];
        // Indexing creates a null member when the section is missing, and a string key on a number
        // or text would be an error, so anything but an object is replaced first.
        if (!section.is_object()) section = Json::object();
        section["source"] = env;
        s.sourceBaseDir_ = ".";
    }
    return s;
}

Json ServiceSettings::Section(const std::string& name) const {
    auto it = document_.find(name);
    if (it == document_.end() || !it->is_object()) return Json::object();
    return *it;
}

void ServiceSettings::Apply() const {
    // Section returns a copy; the local keeps the iterator below valid.
    Json analytics = Section("analytics");
    DependencyStatus status = DependencyStatus::Available;
    if (auto it = analytics.find("dependencyStatus"); it != analytics.end()) {
        std::optional<DependencyStatus> parsed;
        if (it->is_string()) parsed = ParseDependencyStatus(it->get<std::string>());
        if (parsed)
            status = *parsed;
        else
            Log::Warning(
                "services settings: analytics.dependencyStatus is not a status name;"
                " Available it is");
    }
    AnalyticsApp::SetDependencyStatus(status);

    std::string problems;
    RemoteConfigSettings remote =
        RemoteConfigSettings::FromJson(Section("remoteConfig"), sourceBaseDir_, problems);
    if (!problems.empty())
        Log::Warning("services settings: remoteConfig kept the defaults for ", problems);
    // Must precede the next line, which moves `remote` away.
    Log::Info("remote config source: ", remote.Describe());
    RemoteConfigService::DefaultInstance().Configure(std::move(remote));

    Json attribution = Section("attribution");
    AttributionConfig config;
    // Reused from above; without the clear, remoteConfig names would reappear in the attribution
    // warning.
    problems.clear();
    if (auto it = attribution.find("appToken"); it != attribution.end()) {
        if (it->is_string())
            config.appToken = it->get<std::string>();
        else
            problems = "appToken";
    }
    if (auto it = attribution.find("environment"); it != attribution.end()) {
        // A non-string becomes empty text and fails the exact, case-sensitive comparison like an
        // unknown name. If both keys are bad, the warning lists "appToken, environment".
        std::string env = it->is_string() ? it->get<std::string>() : std::string();
        if (env == "sandbox" || env == "production")
            config.environment = env;
        else
            problems += std::string(problems.empty() ? "" : ", ") + "environment";
    }
    if (!problems.empty())
        Log::Warning("services settings: attribution kept the defaults for ", problems);
    Attribution::start(std::move(config));
}

}  // namespace services
