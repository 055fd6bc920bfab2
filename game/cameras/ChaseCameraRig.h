#pragma once

#include "engine/physics/LayerMask.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

namespace game {

class CameraCollision;
class ChaseCameraController;

/// Builds the chase camera's nodes as a level has them: a top-level rig root with the
/// controller, the pivot with its trigger and CameraCollision, the rendering camera under the
/// pivot, and a top-level wind-streak effect. The nodes belong to the scene being built (or the
/// active one); the controller starts at the next frame, so assign its target before that.
class ChaseCameraRig {
public:
    /// The pivot's layer: "Ignore Raycast", so gameplay rays never stop on the camera.
    static constexpr int kPivotLayer = 2;
    /// Radius of the trigger round the pivot (metres); above CameraCollision's offset, so a
    /// pulled-in pivot keeps touching the wall and stays corrected.
    static constexpr float kTriggerRadius = 0.5f;

    engine::Node* root = nullptr;
    ChaseCameraController* controller = nullptr;
    engine::Node* pivot = nullptr;
    CameraCollision* collision = nullptr;
    engine::Node* camera = nullptr;
    engine::ParticleSystem* wind = nullptr;

    /// Makes the rig. The trigger reacts to every layer except `ignoredLayers` (the player
    /// car's own layer belongs there, or the camera would shy away from the car itself).
    static ChaseCameraRig Create(engine::LayerMask ignoredLayers);
};

}  // namespace game
