#include "game/profile/SerializeEventHandler.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioMaster.h"
#include "game/profile/UserData.h"

namespace game {
namespace {

constexpr const char* kMusicVolumeKey = "music";
constexpr const char* kEffectVolumeKey = "effect";

// A stored volume that is not a number would silence the group for good; start at full.
float StoredVolume(const char* key) {
    float v = engine::Prefs::GetFloat(key, 1.0f);
    if (std::isfinite(v)) return v;
    engine::Log::Warning("preferences: ", key, " volume is not a number; using 1");
    return 1.0f;
}

}  // namespace

void SerializeEventHandler::Awake() {
    auto* first = engine::FindFirstObjectOfType<SerializeEventHandler>();
    if (first && first != this) {
        engine::Log::Info("Duplicate Singleton: Destroy ", node()->name());
        engine::DestroyImmediate(node());
        return;
    }
    UserData::Load(false);
    userData = UserData::Current();
    RestoreAudioVolumes();
    if (dontDestroyOnLoad) engine::DontDestroyOnLoad(node());
    if (engine::Engine* e = engine::Engine::Current()) {
        scenes_ = &e->scenes();
        loadStartingListener_ = scenes_->loadStarting.Add([](int) { UserData::Save(); });
        // Last in the frame, after any scene load: one commit covers all the frame changed.
        engine_ = e;
        frameEndHook_ = e->AddHook(engine::FramePhase::EndOfFrame,
                                   [e] { UserData::SaveIfChanged(e->time().unscaledTime); });
    }
}

void SerializeEventHandler::OnDestroy() {
    if (scenes_ && loadStartingListener_) scenes_->loadStarting.Remove(loadStartingListener_);
    scenes_ = nullptr;
    loadStartingListener_ = 0;
    if (engine_ && frameEndHook_) engine_->RemoveHook(frameEndHook_);
    engine_ = nullptr;
    frameEndHook_ = 0;
}

void SerializeEventHandler::OnApplicationPause(bool paused) {
    if (paused) SaveAll();
}

void SerializeEventHandler::OnApplicationQuit() {
    SaveAll();
}

void SerializeEventHandler::RestoreAudioVolumes() {
    AudioMaster* audio = AudioMaster::Instance();
    audio->SetVolume(AudioGroup::Music, StoredVolume(kMusicVolumeKey));
    audio->SetVolume(AudioGroup::Effect, StoredVolume(kEffectVolumeKey));
}

void SerializeEventHandler::SaveAudioVolumes() {
    AudioMaster* audio = AudioMaster::Instance();
    float music = audio->GetVolume(AudioGroup::Music);
    float effect = audio->GetVolume(AudioGroup::Effect);
    engine::Log::Info("music ", music);
    engine::Prefs::SetFloat(kMusicVolumeKey, music);
    engine::Prefs::SetFloat(kEffectVolumeKey, effect);
}

void SerializeEventHandler::SaveAll() {
    saveData = true;
    // Volumes go into the preferences first, so the commit inside UserData::Save already covers
    // them. The second commit below still runs when no profile is loaded.
    SaveAudioVolumes();
    bool profileCommitted = UserData::Save();
    // A failed profile commit is logged by Save, and this flush then retries it: one line is
    // enough for one failure.
    if (!engine::Prefs::Save() && profileCommitted)
        engine::Log::Error("preferences: commit failed");
}

}  // namespace game
