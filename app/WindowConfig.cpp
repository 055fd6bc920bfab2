/*
 * Builds window settings by starting from a default struct and overwriting a field only when its
 * key holds an acceptable value. The read helpers append rejected keys to one shared string, in
 * call order, and the loader logs that string when it is not empty.
 */
#include "app/WindowConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace app {
namespace {

using Json = nlohmann::json;

void ReadInt(const Json& doc, const char* key, int lo, int hi, int& out, std::string& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    // A number written with a fraction, such as 1280.0, counts as a float and is rejected.
    if (it->is_number_integer()) {
        // The range check runs on the wide value before narrowing, so 4294967616 is rejected
        // instead of wrapping to 320.
        auto v = it->get<long long>();
        if (v >= lo && v <= hi) {
            out = static_cast<int>(v);
            return;
        }
    }
    // Reached for a wrong type or an out-of-range value; `out` still holds its default.
    problems += std::string(problems.empty() ? "" : ", ") + key;
}

void ReadBool(const Json& doc, const char* key, bool& out, std::string& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return;
    }
    problems += std::string(problems.empty() ? "" : ", ") + key;
}

}  // namespace

engine::WindowSettings ParseWindowConfig(const std::string& json, std::string& problems) {
    engine::WindowSettings s;
    problems.clear();
    // The false argument turns off exceptions, so malformed or empty text yields a discarded
    // value, tested next.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems = "not a JSON object";
        return s;
    }
    ReadInt(doc, "width", 320, 7680, s.width, problems);
    ReadInt(doc, "height", 240, 4320, s.height, problems);
    ReadInt(doc, "targetFrameRate", 15, 360, s.targetFrameRate, problems);
    ReadBool(doc, "fullscreen", s.fullscreen, problems);
    ReadBool(doc, "resizable", s.resizable, problems);
    ReadBool(doc, "highDpi", s.highDpi, problems);
    ReadBool(doc, "vsync", s.vsync, problems);
    return s;
}

engine::WindowSettings LoadWindowConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("window settings: cannot read ", path, "; using the defaults");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string problems;
    engine::WindowSettings s = ParseWindowConfig(text.str(), problems);
    if (!problems.empty())
        engine::Log::Warning("window settings in ", path, ": kept the defaults for ", problems);
    return s;
}

}  // namespace app
