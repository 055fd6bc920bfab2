#pragma once

#include "app/ScriptPlayer.h"

namespace engine {
class Engine;
}

namespace app {

/// Carries a script's actions into the running game: clicks through the UI tree, taps and drags
/// as a finger through Input, keys, screenshots through the renderer, dumps of the UI tree.
class GameScriptHost : public ScriptHost {
public:
    explicit GameScriptHost(engine::Engine& engine) : engine_(engine) {}

    bool Click(const std::string& path, std::string& error) override;
    bool CanClick(const std::string& path, std::string& error) override;
    void PointerDown(glm::vec2 point) override;
    void PointerMove(glm::vec2 point) override;
    void PointerUp(glm::vec2 point) override;
    bool Key(const std::string& name, bool down) override;
    bool Screenshot(const std::string& file, std::string& error) override;
    bool DumpUi(const std::string& file, std::string& error) override;
    void Quit() override;

    /// The finger a script's taps and drags use, apart from the mouse's finger 0.
    static constexpr int kFinger = 9;

private:
    engine::Engine& engine_;
};

}  // namespace app
