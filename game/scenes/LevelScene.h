#pragma once

namespace engine {
class Scene;
}

namespace game {

/// Builds scene 1: the level manager, the course of the profile's selected mode and level, the
/// player's car, the chase camera, the level intro and the HUD.
void BuildLevelScene(engine::Scene& scene);

}  // namespace game
