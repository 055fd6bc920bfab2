#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>

namespace engine {
class Engine;
class SceneManager;
}  // namespace engine

namespace game {

class UserData;

/// Loads the profile when the first scene starts and saves it when the application goes to
/// the background, quits, or begins loading another scene, and at the end of every frame in
/// which the profile's progress changed (so a crash or kill loses nothing earned). One lives in
/// the first scene; a copy brought in by reloading that scene removes itself.
class SerializeEventHandler : public engine::Component {
public:
    /// Set when a save was asked for by a pause or quit.
    bool saveData = true;
    /// Keep this node alive across scene loads.
    bool dontDestroyOnLoad = false;
    /// The loaded profile (UserData::current); not owned.
    UserData* userData = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SaveAll();
    // The music and effect volumes live in their own preference floats ("music", "effect"),
    // beside the profile.
    void RestoreAudioVolumes();
    void SaveAudioVolumes();

    engine::SceneManager* scenes_ = nullptr;
    engine::Event<int>::Id loadStartingListener_ = 0;
    engine::Engine* engine_ = nullptr;
    std::uint64_t frameEndHook_ = 0;
};

}  // namespace game
