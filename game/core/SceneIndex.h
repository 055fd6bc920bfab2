#pragma once

namespace game {

/// Build indices of the game's scenes.
constexpr int kSceneHome = 0;
constexpr int kSceneLevel = 1;
/// Developer scenes come after the game's own.
constexpr int kSceneGallery = 2;
constexpr int kSceneTestDrive = 3;

}  // namespace game
