#pragma once

namespace engine {
class Scene;
}

namespace game {

/// Scene 0 until the home screen arrives: the levels of both modes as buttons. A button
/// selects its mode and level in the profile and loads the level scene. Locked levels show
/// dimmed but stay playable, so every level can be tried.
void BuildLevelList(engine::Scene& scene);

}  // namespace game
