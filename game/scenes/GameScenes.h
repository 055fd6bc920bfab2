#pragma once

#include "game/core/SceneIndex.h"

namespace engine {
class SceneManager;
}

namespace game {

/// Registers the builders of scene 0 (home and garage) and scene 1 (the level being played).
void RegisterGameScenes(engine::SceneManager& scenes);

}  // namespace game
