#pragma once

namespace engine {
class SceneManager;
}

namespace game {

/// Build indices of the game's scenes.
constexpr int kSceneHome = 0;
constexpr int kSceneLevel = 1;
/// Developer scenes come after the game's own.
constexpr int kSceneGallery = 2;
constexpr int kSceneTestDrive = 3;

/// Registers the builders of scene 0 (home and garage) and scene 1 (the level being played).
void RegisterGameScenes(engine::SceneManager& scenes);

}  // namespace game
