#pragma once

#include <string>

#include "engine/render/Window.h"
#include "services/storage/ServiceSettings.h"

namespace app {

/// The window's settings from a JSON object (content/config/window.json): width, height
/// (pixels, 320..7680 × 240..4320), fullscreen, resizable, highDpi, vsync, targetFrameRate
/// (15..360). A missing key, a value of the wrong type or out of range keeps the default;
/// such a value, and a key that is none of these, is added to `problems`.
engine::WindowSettings ParseWindowConfig(const std::string& json,
                                         services::SettingsProblems& problems);

/// Reads `path`; a missing or unreadable file gives the defaults. What it did not take is
/// added to `problems`, naming `path`, for the caller to report.
engine::WindowSettings LoadWindowConfig(const std::string& path,
                                        services::SettingsProblems& problems);

}  // namespace app
