#pragma once

#include <string>

#include "engine/render/Window.h"

namespace app {

/// The window's settings from a JSON object (content/config/window.json): width, height
/// (pixels, 320..7680 × 240..4320), fullscreen, resizable, highDpi, vsync, targetFrameRate
/// (15..360). A missing key, a value of the wrong type or out of range keeps the default;
/// `problems` names what was not taken.
engine::WindowSettings ParseWindowConfig(const std::string& json, std::string& problems);

/// Reads `path`; a missing or unreadable file gives the defaults (logged once).
engine::WindowSettings LoadWindowConfig(const std::string& path);

}  // namespace app
