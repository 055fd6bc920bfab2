#include "app/WindowConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace app {
namespace {

using Json = nlohmann::json;
using services::SettingsProblem;
using services::SettingsProblems;

void ReadInt(const Json& doc, const char* key, int lo, int hi, int& out,
             SettingsProblems& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_number_integer()) {
        auto v = it->get<long long>();
        if (v >= lo && v <= hi) {
            out = static_cast<int>(v);
            return;
        }
    }
    services::NoteBadValue(
        problems, key, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
}

void ReadBool(const Json& doc, const char* key, bool& out, SettingsProblems& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return;
    }
    services::NoteBadValue(problems, key, "true or false");
}

}  // namespace

engine::WindowSettings ParseWindowConfig(const std::string& json, SettingsProblems& problems) {
    engine::WindowSettings s;
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back({SettingsProblem::Kind::Unreadable, "",
                            "is not a JSON object; the default window is used", ""});
        return s;
    }
    services::NoteUnknownKeys(
        doc, {"width", "height", "targetFrameRate", "fullscreen", "resizable", "highDpi", "vsync"},
        "", problems);
    ReadInt(doc, "width", 320, 7680, s.width, problems);
    ReadInt(doc, "height", 240, 4320, s.height, problems);
    ReadInt(doc, "targetFrameRate", 15, 360, s.targetFrameRate, problems);
    ReadBool(doc, "fullscreen", s.fullscreen, problems);
    ReadBool(doc, "resizable", s.resizable, problems);
    ReadBool(doc, "highDpi", s.highDpi, problems);
    ReadBool(doc, "vsync", s.vsync, problems);
    return s;
}

engine::WindowSettings LoadWindowConfig(const std::string& path, SettingsProblems& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back({SettingsProblem::Kind::Unreadable, "",
                            "cannot be read; the default window is used", path});
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    SettingsProblems found;
    engine::WindowSettings s = ParseWindowConfig(text.str(), found);
    services::AddFileProblems(path, std::move(found), problems);
    return s;
}

}  // namespace app
