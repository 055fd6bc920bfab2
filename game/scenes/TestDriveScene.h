#pragma once

namespace engine {
class Scene;
}

namespace game {

/// The test-drive course: a straight, a banked turn, a loop, a ramp and jump, a narrow bridge
/// and an arena with walls and loose boxes, driven with the chase camera and the on-screen
/// controls. R puts the car back at the start, 1 to 5 pick a driving behaviour.
void BuildTestDrive(engine::Scene& scene);

}  // namespace game
