#include "app/WindowConfig.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"

namespace app {
namespace {

using Json = nlohmann::json;
using services::SettingsProblem;
using services::SettingsProblems;

void ReadInt(const engine::JsonFields& fields, const char* key, int lo, int hi, int& out) {
    // Written as a whole number: 1280.0 is refused, as it always was here.
    std::int64_t v = 0;
    if (fields.ReadInteger(key, v, lo, hi)) out = static_cast<int>(v);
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
    engine::JsonProblemSink sink = services::SettingsSink(problems);
    engine::JsonFields fields(doc, "", sink);
    fields.NoteUnknownKeys(
        {"width", "height", "targetFrameRate", "fullscreen", "resizable", "highDpi", "vsync"});
    ReadInt(fields, "width", 320, 7680, s.width);
    ReadInt(fields, "height", 240, 4320, s.height);
    ReadInt(fields, "targetFrameRate", 15, 360, s.targetFrameRate);
    fields.Read("fullscreen", s.fullscreen);
    fields.Read("resizable", s.resizable);
    fields.Read("highDpi", s.highDpi);
    fields.Read("vsync", s.vsync);
    return s;
}

engine::WindowSettings LoadWindowConfig(const std::string& path, SettingsProblems& problems) {
    std::string text, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kSettings, text, error)) {
        problems.push_back(
            {SettingsProblem::Kind::Unreadable, "", error + "; the default window is used", path});
        return {};
    }
    SettingsProblems found;
    engine::WindowSettings s = ParseWindowConfig(text, found);
    services::AddFileProblems(path, std::move(found), problems);
    return s;
}

}  // namespace app
