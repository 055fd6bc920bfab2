#include "game/scenes/GameScenes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/ads/AdsManagerDirect.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/audio/AudioUtility.h"
#include "game/audio/OneShotUIAudioHandler.h"
#include "game/level/LoadingManager.h"
#include "game/profile/SerializeEventHandler.h"
#include "game/scenes/GalleryScene.h"
#include "game/scenes/HomeScene.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/TestDriveScene.h"
#include "game/ui/ScreenShape.h"

namespace game {
namespace {

/// The objects the first scene carries for the whole run; reloading scene 0 brings copies
/// that remove themselves.
void BuildPersistentObjects() {
    engine::Node::Create("SerializeEventHandler")
        ->AddComponentWith<SerializeEventHandler>(
            [](SerializeEventHandler& h) { h.dontDestroyOnLoad = true; });
    engine::Node::Create("AnalyticsStartup")->AddComponent<Analytics::AnalyticsStartup>();
}

/// The interface's one-shot sounds: button clicks and popups.
void BuildUiSounds() {
    engine::Node* n = engine::Node::Create("UIAudio");
    auto* source = n->AddComponent<engine::AudioSource>();
    AudioUtility::SetAudioGroup(source, AudioGroup::Effect);
    n->AddComponentWith<OneShotUIAudioHandler>([source](OneShotUIAudioHandler& h) {
        h.audioSource = source;
        h.audioClipButtonClick = engine::AudioSynth::Get(engine::SynthClip::UIClick);
        h.audioClipPopupShop = engine::AudioSynth::Get(engine::SynthClip::PopupWhoosh);
    });
}

/// The game's own scenes also carry the loading overlay, the interface's sounds and the direct
/// ad network's manager, which preloads its adverts from the first frame and lives on across
/// scene loads (a reload's copy removes itself); the developer scenes go without.
void BuildGameObjects() {
    BuildPersistentObjects();
    engine::Node::Create("AdsManagerDirect")->AddComponent<AdsManagerDirect>();
    LoadingManager::BuildOverlay();
    BuildUiSounds();
    TurnDevicePrompt::Build();
}

void BuildHome(engine::Scene& scene) {
    BuildGameObjects();
    BuildHomeScene(scene);
}

void BuildLevel(engine::Scene& scene) {
    // Started straight into a level (the command line), the first scene's objects come here.
    BuildGameObjects();
    BuildLevelScene(scene);
}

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
