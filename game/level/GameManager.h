#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/LevelTemplate.h"

namespace engine {
class Node;
class PhysicsMaterial;
}  // namespace engine

namespace vehicle {
class CarController;
}

namespace game {

class ChaseCameraController;
class SFXClipVariant;

/// Runs one load of the level scene: builds the selected level under `tfTrack` when it wakes,
/// switches on the mode's out-of-zone volume, spawns the player's car at the start or at the
/// last checkpoint reached, and holds the run's shared state and the wreck effects. One per
/// level scene; `Instance` is it from its Awake until the scene unloads.
///
/// The spawned car's solid hull (the root node, with the rigid body) is tagged "Player"; a
/// trigger box of the hull's size on a child node "VehicleSensor" is tagged "Vehicle", so
/// trigger volumes see both tags.
class GameManager : public engine::Component {
public:
    /// The level scene's manager; null outside a level scene.
    static GameManager* Instance() { return instance.get(); }
    static inline engine::Ref<GameManager> instance;

    /// Start point of the car; its rotation is not used (the car faces yaw 90).
    engine::Ref<engine::Node> posSpawn;
    /// The Track levels in order (index = level index); filled from content when left empty.
    std::vector<std::shared_ptr<const LevelTemplate>> arTracks;
    /// The FallBreak levels in order; filled from content when left empty.
    std::vector<std::shared_ptr<const LevelTemplate>> arFallTracks;
    /// Parent of the built level.
    engine::Ref<engine::Node> tfTrack;
    /// Fail volumes below the course (OutZoneController), one per mode.
    engine::Ref<engine::Node> goOutZoneTrack;
    engine::Ref<engine::Node> goOutZoneFallBreak;
    /// The car reached the finish or was wrecked: no more wreck or stuck checks.
    bool isGameEnd = false;
    /// Effects placed at the car when it is wrecked or after a win.
    engine::Ref<engine::Node> fxExplosion;
    engine::Ref<engine::Node> fxFire;
    /// Damage smoke (the HUD's damage rules show them).
    engine::Ref<engine::Node> fxSmoke1;
    engine::Ref<engine::Node> fxSmoke2;
    /// Hidden by the finish and by the wrecking hit.
    engine::Ref<engine::Node> uiWarningExplosion;
    engine::Ref<ChaseCameraController> chaseCamera;
    /// The level-complete screen has been shown.
    bool isShowWin = false;
    /// The car reached the finish volume.
    bool isWin = false;
    /// Real time since start (seconds) when the level was built; durations count from it.
    float timeForLastPlay = 0;
    /// Given to every mesh collider of the car in the FallBreak mode.
    std::shared_ptr<engine::PhysicsMaterial> matFallBreak;
    /// The damage score reached the requirement (FallBreak).
    bool isFallBreakWin = false;
    /// Not used.
    engine::Ref<engine::Node> currentCheckPoint;
    /// Bonus hits of this run (FallBreak barrels and figures).
    int countBonus = 0;
    /// Level music; one clip picked at random.
    engine::Ref<SFXClipVariant> bgMusic;
    /// Index of the car template to spawn; set from the profile when the level is built.
    int selectedVehicleIndex = 0;
    /// Driving-behaviour preset for InitBehavior.
    int selectedBehaviorIndex = 0;

    /// The level built by LoadMap (under tfTrack); null for an unknown mode.
    engine::Node* levelRoot() const { return levelRoot_.get(); }
    /// The template LoadMap built; null for an unknown mode.
    const LevelTemplate* currentLevel() const { return currentLevel_.get(); }

    /// Builds the level of the profile's mode and index (wrapping past the end).
    void LoadMap();
    /// Spawns the selected car at the start or, on a restart from inside the level, at the
    /// last checkpoint reached; always facing yaw 90. Replaces a car already there.
    void Spawn();
    /// Wrecks the car at once: control off, stopped, heavy drag, explosion and fire.
    void DestroyCar();
    /// Runs `action` once after `delay` seconds of game time, unless the scene unloads first.
    void DelayDoFunction(float delay, std::function<void()> action);
    /// Reloads this scene as a restart from inside the level, behind an interstitial.
    void RestartScene();
    /// Collision particles of the car on unless the profile's graphicQuality is 0.
    void LoadGraphicQuality();
    void SelectVehicle(int index) { selectedVehicleIndex = index; }
    void SetBehavior(int index) { selectedBehaviorIndex = index; }
    /// Applies driving-behaviour preset selectedBehaviorIndex.
    void InitBehavior();
    /// On-screen controller type 0..3; other values are ignored.
    void SetMobileController(int index);
    void SetQuality(int index);
    void Quit();

    /// Entry `index` of `list`, wrapping past either end; null for an empty list.
    static std::shared_ptr<const LevelTemplate> PickLevel(
        const std::vector<std::shared_ptr<const LevelTemplate>>& list, int index);
    /// The level the profile selects (mode and index), from the content's lists; null for an
    /// unknown mode or when the mode has no level.
    static std::shared_ptr<const LevelTemplate> SelectedLevel();

    /// The active player car, or null.
    static vehicle::CarController* PlayerCar();

    void Awake() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Ref<engine::Node> levelRoot_;
    std::shared_ptr<const LevelTemplate> currentLevel_;
};

}  // namespace game
