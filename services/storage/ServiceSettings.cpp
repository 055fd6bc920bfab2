#include "services/storage/ServiceSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace services {
namespace {

using engine::Log;
using Json = nlohmann::json;

// A key is named so that its writer finds it; a longer one is junk, not worth a screenful.
constexpr std::size_t kMaxShownKey = 80;

void NoteUnreadable(SettingsProblems& problems, const std::string& path, std::string what) {
    problems.push_back({SettingsProblem::Kind::Unreadable, "", std::move(what), path});
}

bool ReadObject(const std::string& path, Json& out, SettingsProblems& problems) {
    // Settings files are a few hundred bytes; anything huge, or no file at all, is not ours.
    std::string text, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kSettings, text, error)) {
        Log::Warning("services settings: ", path, " ", error, "; using the defaults");
        NoteUnreadable(problems, path, error + "; skipped");
        return false;
    }
    out = ParseLimitedJson(text, ServiceSettings::kMaxDepth);
    if (out.is_discarded() || !out.is_object()) {
        Log::Warning("services settings: ", path, " is not a JSON object; skipped");
        NoteUnreadable(problems, path, "is not a JSON object; skipped");
        return false;
    }
    return true;
}

/// A merge patch's nulls remove keys, which is a request, not a value to check.
Json WithoutNulls(const Json& patch) {
    if (!patch.is_object()) return patch;
    Json out = Json::object();
    for (const auto& [key, value] : patch.items())
        if (!value.is_null()) out[key] = WithoutNulls(value);
    return out;
}

/// The object `name` of `doc`; null (named in `problems`) when it is there but not an object.
const Json* SectionOf(const Json& doc, const char* name, SettingsProblems& problems) {
    engine::JsonProblemSink sink = SettingsSink(problems);
    return engine::JsonFields(doc, "", sink).Object(name);
}

DependencyStatus ReadAnalytics(const Json& doc, SettingsProblems& problems) {
    engine::JsonProblemSink sink = SettingsSink(problems);
    std::optional<engine::JsonFields> analytics =
        engine::JsonFields(doc, "", sink).Section("analytics");
    if (!analytics) return DependencyStatus::Available;
    analytics->NoteUnknownKeys({"dependencyStatus"});
    std::string name;
    analytics->ReadText(
        "dependencyStatus", name,
        [](std::string_view s) { return ParseDependencyStatus(std::string(s)).has_value(); },
        "a status name such as \"Available\" or \"UnavailableDisabled\"");
    return ParseDependencyStatus(name).value_or(DependencyStatus::Available);
}

RemoteConfigSettings ReadRemoteConfig(const Json& doc, const std::string& baseDir,
                                      SettingsProblems& problems) {
    const Json* section = SectionOf(doc, "remoteConfig", problems);
    if (!section) return {};
    SettingsProblems found;
    RemoteConfigSettings remote = RemoteConfigSettings::FromJson(*section, baseDir, found);
    for (SettingsProblem& p : found) {
        p.key = "remoteConfig." + p.key;
        problems.push_back(std::move(p));
    }
    return remote;
}

AttributionConfig ReadAttribution(const Json& doc, SettingsProblems& problems) {
    AttributionConfig config;
    engine::JsonProblemSink sink = SettingsSink(problems);
    std::optional<engine::JsonFields> attribution =
        engine::JsonFields(doc, "", sink).Section("attribution");
    if (!attribution) return config;
    attribution->NoteUnknownKeys({"appToken", "environment"});
    attribution->Read("appToken", config.appToken);
    attribution->ReadText(
        "environment", config.environment,
        [](std::string_view env) { return env == "sandbox" || env == "production"; },
        "\"sandbox\" or \"production\"");
    return config;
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

std::string SettingsProblem::Message() const {
    std::string shown;
    for (unsigned char c : key.substr(0, kMaxShownKey))
        shown += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    if (key.size() > kMaxShownKey) shown += "...";
    switch (kind) {
        case Kind::Unreadable:
            return what;
        case Kind::UnknownKey:
            return "unknown key '" + shown + "'; ignored";
        case Kind::BadValue:
            return "'" + shown + "' " + what;
    }
    return what;
}

engine::JsonProblemSink SettingsSink(SettingsProblems& problems) {
    return [&problems](engine::JsonProblem p) {
        if (p.kind == engine::JsonProblem::Kind::UnknownKey)
            problems.push_back({SettingsProblem::Kind::UnknownKey, std::move(p.path), "", ""});
        else
            NoteBadValue(problems, std::move(p.path), p.mustBe);
    };
}

void NoteUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                     std::string_view prefix, SettingsProblems& problems) {
    // The reader joins the object's path and a key with a dot; the prefix ends with it.
    if (!prefix.empty() && prefix.back() == '.') prefix.remove_suffix(1);
    engine::JsonProblemSink sink = SettingsSink(problems);
    engine::JsonFields(object, std::string(prefix), sink).NoteUnknownKeys(known);
}

void NoteBadValue(SettingsProblems& problems, std::string key, std::string_view mustBe) {
    problems.push_back({SettingsProblem::Kind::BadValue, std::move(key),
                        "must be " + std::string(mustBe) + "; the default is kept", ""});
}

void AddFileProblems(const std::string& file, SettingsProblems found, SettingsProblems& problems) {
    for (SettingsProblem& p : found) {
        p.file = file;
        problems.push_back(std::move(p));
    }
}

std::string NumberRange(double lo, double hi) {
    return engine::JsonFields::NumberRange(lo, hi);
}

std::string ProblemKeys(const SettingsProblems& problems) {
    std::string keys;
    for (const SettingsProblem& p : problems) {
        keys += keys.empty() ? "" : ", ";
        keys += p.kind == SettingsProblem::Kind::Unreadable ? p.what : p.key;
    }
    return keys;
}

Json ParseLimitedJson(const std::string& text, int maxDepth) {
    return engine::JsonFields::Parse(text, maxDepth);
}

ServiceSettings ServiceSettings::Load(const std::string& baseFile,
                                      const std::string& overrideFile) {
    SettingsProblems problems;
    Json doc = Json::object();
    std::string baseDir = ".";
    Json base;
    if (ReadObject(baseFile, base, problems)) {
        AddFileProblems(baseFile, Check(base), problems);
        doc = std::move(base);
        baseDir = FolderOf(baseFile);
    }
    if (!overrideFile.empty()) {
        Json patch;
        if (ReadObject(overrideFile, patch, problems)) {
            // Each file answers for its own keys: a typo in the overlay is named against it.
            AddFileProblems(overrideFile, Check(WithoutNulls(patch)), problems);
            if (HasSource(patch)) baseDir = FolderOf(overrideFile);
            doc.merge_patch(patch);
        }
    }
    ServiceSettings s = FromJson(std::move(doc), baseDir);
    s.problems_ = std::move(problems);
    return s;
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

SettingsProblems ServiceSettings::Check(const Json& document) {
    SettingsProblems problems;
    NoteUnknownKeys(document, {"analytics", "remoteConfig", "attribution"}, "", problems);
    ReadAnalytics(document, problems);
    ReadRemoteConfig(document, "", problems);
    ReadAttribution(document, problems);
    return problems;
}

Json ServiceSettings::Section(const std::string& name) const {
    auto it = document_.find(name);
    if (it == document_.end() || !it->is_object()) return Json::object();
    return *it;
}

void ServiceSettings::Apply() const {
    SettingsProblems problems;
    AnalyticsApp::SetDependencyStatus(ReadAnalytics(document_, problems));
    RemoteConfigSettings remote = ReadRemoteConfig(document_, sourceBaseDir_, problems);
    AttributionConfig attribution = ReadAttribution(document_, problems);
    if (!problems.empty()) Log::Warning("services settings: did not take ", ProblemKeys(problems));
    Log::Info("remote config source: ", remote.Describe());
    RemoteConfigService::Instance().Configure(std::move(remote));
    Attribution::start(std::move(attribution));
}

}  // namespace services
