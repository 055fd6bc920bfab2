#include "services/remoteconfig/RemoteConfigSettings.h"

#include <cctype>
#include <filesystem>

namespace services {
namespace {

using Json = nlohmann::json;

constexpr const char* kSourceForms =
    "an http:// or https:// URL with a host, a file path or \"\"; no remote source is used";

void BadSource(SettingsProblems& problems) {
    problems.push_back(
        {SettingsProblem::Kind::BadValue, "source", std::string("must be ") + kSourceForms, ""});
}

void ReadSeconds(const engine::JsonFields& section, const char* key, double lo, double hi,
                 double& out) {
    section.Read(key, out, lo, hi, NumberRange(lo, hi) + " (seconds)");
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The bytes are read as unsigned, so UTF-8 bytes from 0x80 up do not compare as negative and pass.
bool HasControl(const std::string& text) {
    for (unsigned char c : text)
        if (c < ' ' || c == 0x7f) return true;
    return false;
}

/// The authority part ("user:pw@host:port") of an http(s) URL, or empty.
std::string Authority(const std::string& url) {
    std::size_t start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Splits at the last '@', so one inside the password stays out of the host: "me:p@ss@host:8080"
// gives "host:8080".
std::string HostPort(const std::string& authority) {
    std::size_t at = authority.rfind('@');
    return at == std::string::npos ? authority : authority.substr(at + 1);
}

}  // namespace

RemoteConfigSettings RemoteConfigSettings::FromJson(const Json& section, const std::string& baseDir,
                                                    SettingsProblems& problems) {
    RemoteConfigSettings s;
    if (!section.is_object()) return s;
    // The header names under "headers" are the user's own; only the section's keys are ours.
    NoteUnknownKeys(section,
                    {"source", "connectTimeoutSeconds", "readTimeoutSeconds",
                     "fetchDeadlineSeconds", "throttleSeconds", "headers"},
                    "", problems);
    engine::JsonProblemSink sink = SettingsSink(problems);
    engine::JsonFields fields(section, "", sink);
    ReadSeconds(fields, "connectTimeoutSeconds", 0.1, 120, s.connectTimeoutSeconds);
    ReadSeconds(fields, "readTimeoutSeconds", 0.1, 120, s.readTimeoutSeconds);
    ReadSeconds(fields, "fetchDeadlineSeconds", 0.1, 600, s.fetchDeadlineSeconds);
    ReadSeconds(fields, "throttleSeconds", 0, 86400, s.throttleSeconds);

    if (auto it = section.find("headers"); it != section.end()) {
        if (!it->is_object()) {
            NoteBadValue(problems, "headers", "an object of header names and their values");
        } else {
            for (const auto& [name, value] : it->items()) {
                bool nameOk = !name.empty();
                for (char c : name) nameOk = nameOk && IsTokenChar(c);
                // A line break in a value would let it write further headers.
                if (nameOk && value.is_string() && !HasControl(value.get<std::string>()))
                    s.headers[name] = value.get<std::string>();
                else
                    // A name that is not a header name may be a pasted "Name: secret" line.
                    problems.push_back({SettingsProblem::Kind::BadValue,
                                        "headers." + (nameOk ? name : std::string("?")),
                                        "must be a header name (letters, digits and "
                                        "!#$%&'*+-.^_`|~) with a text value on one line; the "
                                        "header is not sent",
                                        ""});
            }
        }
    }

    auto it = section.find("source");
    if (it == section.end()) return s;
    if (!it->is_string()) {
        BadSource(problems);
        return s;
    }
    std::string source = it->get<std::string>();
    if (source.empty()) return s;
    std::string lower = Lower(source.substr(0, 8));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        std::string hostPort = HostPort(Authority(source));
        if (hostPort.empty() || HasControl(source) ||
            source.find_first_of(" \t") != std::string::npos) {
            BadSource(problems);
            return s;
        }
        s.kind = Kind::Http;
        s.source = source;
        return s;
    }
    std::string path = source;
    if (lower.rfind("file://", 0) == 0)
        path = source.substr(7);
    else if (lower.rfind("file:", 0) == 0)
        path = source.substr(5);
    else if (source.find("://") != std::string::npos) {
        BadSource(problems);  // a scheme we cannot fetch
        return s;
    }
    if (path.empty()) {
        BadSource(problems);
        return s;
    }
    std::filesystem::path p(path);
    if (p.is_relative() && !baseDir.empty()) p = std::filesystem::path(baseDir) / p;
    s.kind = Kind::File;
    s.source = p.lexically_normal().string();
    return s;
}

std::string RemoteConfigSettings::Describe() const {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::File:
            return "file " + source;
        case Kind::Http: {
            std::size_t schemeEnd = source.find("://");
            std::string scheme = Lower(source.substr(0, schemeEnd));
            std::string authority = Authority(source);
            std::size_t pathStart = schemeEnd + 3 + authority.size();
            std::size_t pathEnd = source.find_first_of("?#", pathStart);
            std::string path = source.substr(
                pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
            return scheme + "://" + HostPort(authority) + path;
        }
    }
    return "none";
}

}  // namespace services
