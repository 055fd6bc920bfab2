#pragma once

namespace engine {
class Node;
}

namespace game {

/// The level's effect objects made with the engine's particle systems. Each is a hidden node
/// under `parent`; showing it (SetActive(true)) plays it from the start.
class LevelEffects {
public:
    /// A one-shot burst of flame and debris.
    static engine::Node* Explosion(engine::Node* parent);
    /// A burning fire that keeps going.
    static engine::Node* Fire(engine::Node* parent);
    /// Damage smoke; `heavy` is thicker and darker.
    static engine::Node* Smoke(engine::Node* parent, bool heavy);
};

}  // namespace game
