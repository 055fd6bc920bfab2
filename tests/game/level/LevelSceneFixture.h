#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/EventSystem.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/CarVolumeCheckPoint.h"
#include "game/level/GameManager.h"
#include "game/level/LoadingManager.h"
#include "game/level/TrackController.h"
#include "game/level/ui/LevelIntro.h"
#include "game/level/ui/UIManager.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace game::test {

/// Fixed inputs for the player's car, held from one frame to the next: the player's own
/// controls are not read, so a test drives as a script would.
class ScriptedDriver {
public:
    void Throttle(float t) { command_.throttle = t; }
    void Brake(float b) { command_.brake = b; }
    void Steer(float s) { command_.steer = s; }
    void Release() { command_ = {}; }
    /// Writes the command into the current player car (a new car after a reload too).
    void Apply() const {
        if (vehicle::CarController* car = GameManager::PlayerCar()) {
            car->readPlayerInput = false;
            car->scriptedInput = command_;
        }
    }

private:
    vehicle::DriveCommand command_;
};

/// A fresh engine with the game's scenes registered, an in-memory profile, and frames of
/// 1/60 s like the headless game runs.
class LevelSceneTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    LevelSceneTest() {
        engine::Input::Reset();
        UserData::ResetForTests();
        LoadingManager::ResetHandOff();
        engine.AddHook(engine::FramePhase::BeginFrame, [this] {
            engine::Input::BeginFrame();
            driver.Apply();
            engine::EventSystem::Instance()->Process();
        });
        vehicle::VehicleManager::Instance().plainLooks = true;
        RegisterGameScenes(engine.scenes());
        UserData::Load(false);
    }
    ~LevelSceneTest() override {
        engine.Shutdown();
        UserData::ResetForTests();
        LoadingManager::ResetHandOff();
        engine::Input::Reset();
    }

    UserData& profile() { return *UserData::current; }

    /// Selects a level as the home screen does and loads the level scene (one frame).
    void StartLevel(GameMode mode, int index) {
        profile().currentModeSelected = mode;
        profile().currentTrackSelected = index;
        engine.scenes().LoadScene(kSceneLevel);
        Frame();
    }
    void Frame() { engine.Step(kFrame); }
    /// Frames of `seconds` at 1/60 s each (game time moves less when the time scale is
    /// lowered, never more).
    static int FramesFor(double seconds) { return static_cast<int>(seconds / kFrame + 0.999); }
    void Run(double seconds) {
        for (int i = FramesFor(seconds); i > 0; --i) Frame();
    }
    /// Runs until `done` holds, for at most `seconds` worth of frames; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = FramesFor(seconds); i > 0; --i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    GameManager& gm() { return *GameManager::Instance(); }
    vehicle::CarController* car() { return GameManager::PlayerCar(); }
    TrackController* tracks() { return engine::FindFirstObjectOfType<TrackController>(); }
    LevelIntro* intro() { return engine::FindFirstObjectOfType<LevelIntro>(); }
    UIManager* ui() { return UIManager::Instance(); }
    /// The main camera under the chase camera's pivot.
    engine::Node* camera() { return gm().chaseCamera->cameraPivot->GetChild(0); }

    /// Puts the car at rest at `position`, facing +X, as if it had driven there.
    void Teleport(const glm::vec3& position) {
        vehicle::CarController* c = car();
        ASSERT_NE(c, nullptr);
        c->Stop();
        c->transform().SetPositionAndRotation(position,
                                              glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    }
    /// Drops the car into checkpoint `k`'s ring and lets the trigger see it.
    void PassCheckpoint(int k) {
        CarVolumeCheckPoint* cp = tracks()->CheckpointAt(k);
        ASSERT_NE(cp, nullptr);
        Teleport(cp->transform().position() + glm::vec3(0, 0.5f, 0));
        Run(0.1);
    }
    /// Skips the intro and waits for its drop, so the player drives.
    void SkipIntro() {
        intro()->Skip();
        Run(LevelIntro::kFinalDropSeconds + 0.05);
    }

    engine::Engine engine;
    ScriptedDriver driver;
};

}  // namespace game::test
