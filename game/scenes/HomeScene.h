#pragma once

namespace engine {
class Scene;
}

namespace game {

/// Scene 0: the home screen with its 3D park, the garage, the mode chooser, the level lists and
/// the popups.
void BuildHomeScene(engine::Scene& scene);

}  // namespace game
