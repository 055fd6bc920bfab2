#include "game/scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/profile/SerializeEventHandler.h"
#include "game/scenes/GalleryScene.h"
#include "game/scenes/TestDriveScene.h"

namespace game {
namespace {

/// The objects the first scene carries for the whole run; reloading scene 0 brings copies
/// that remove themselves.
void BuildPersistentObjects() {
    engine::Node::Create("SerializeEventHandler")
        ->AddComponentWith<SerializeEventHandler>(
            [](SerializeEventHandler& h) { h.dontDestroyOnLoad = true; });
}

void BuildHome(engine::Scene&) {
    BuildPersistentObjects();
}

void BuildLevel(engine::Scene&) {}

}  // namespace

void RegisterGameScenes(engine::SceneManager& scenes) {
    scenes.Register(kSceneHome, "home", BuildHome);
    scenes.Register(kSceneLevel, "level", BuildLevel);
    scenes.Register(kSceneGallery, "gallery", [](engine::Scene& scene) {
        BuildPersistentObjects();
        BuildGallery(scene);
    });
    scenes.Register(kSceneTestDrive, "testdrive", [](engine::Scene& scene) {
        BuildPersistentObjects();
        BuildTestDrive(scene);
    });
}

}  // namespace game
