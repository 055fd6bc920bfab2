#include "app/GameScriptHost.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiTree.h"

namespace app {
namespace {

/// Normalised, top-left based (as a person reads a screenshot) to the engine's pixels, whose
/// origin is the bottom-left.
glm::vec2 ToPixels(glm::vec2 p) {
    // Only y is flipped. On a 1000 by 500 screen, (0.25, 0.1) becomes (250, 450), near the top.
    return {p.x * static_cast<float>(engine::Screen::width()),
            (1.0f - p.y) * static_cast<float>(engine::Screen::height())};
}

}  // namespace

bool GameScriptHost::Click(const std::string& path, std::string& error) {
    return engine::UiTree::ClickPath(path, error);
}

bool GameScriptHost::CanClick(const std::string& path, std::string& error) {
    return engine::UiTree::CanClickPath(path, error);
}

void GameScriptHost::PointerDown(glm::vec2 point) {
    engine::Input::InjectTouchDown(kFinger, ToPixels(point));
}

void GameScriptHost::PointerMove(glm::vec2 point) {
    engine::Input::InjectTouchMove(kFinger, ToPixels(point));
}

void GameScriptHost::PointerUp(glm::vec2 point) {
    engine::Input::InjectTouchUp(kFinger, ToPixels(point));
}

bool GameScriptHost::Key(const std::string& name, bool down) {
    engine::KeyCode key = engine::Input::KeyFromName(name);
    // An unknown name injects nothing, and the false makes ScriptPlayer stop with an error.
    if (key == engine::KeyCode::None) return false;
    engine::Input::InjectKey(key, down);
    return true;
}

bool GameScriptHost::Screenshot(const std::string& file, std::string& error) {
    engine::Renderer* renderer = engine::Renderer::Instance();
    if (!renderer || !renderer->hasContext()) {
        error = "no window to take a screenshot of (run with a display, e.g. under Xvfb)";
        return false;
    }
    if (!renderer->CaptureScreenshot(file)) {
        error = "could not write " + file;
        return false;
    }
    return true;
}

bool GameScriptHost::DumpUi(const std::string& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << engine::UiTree::ToJson(engine::UiTree::DumpAll()) << "\n";
    // One test after the write also covers a file that couldn't be opened, because the stream is
    // then already in a failed state.
    if (!out) {
        error = "could not write " + file;
        return false;
    }
    return true;
}

void GameScriptHost::Quit() {
    // This only asks; RunGame's loop sees the request before its next frame.
    engine_.RequestQuit();
}

}  // namespace app
