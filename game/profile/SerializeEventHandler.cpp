#include "game/profile/SerializeEventHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/UserData.h"

namespace game {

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
    }
}

void SerializeEventHandler::OnDestroy() {
    if (scenes_ && loadStartingListener_) scenes_->loadStarting.Remove(loadStartingListener_);
    scenes_ = nullptr;
    loadStartingListener_ = 0;
}

void SerializeEventHandler::OnApplicationPause(bool paused) {
    if (paused) SaveAll();
}

void SerializeEventHandler::OnApplicationQuit() {
    SaveAll();
}

void SerializeEventHandler::SaveAll() {
    saveData = true;
    SaveAudioVolumes();
    bool profileCommitted = UserData::Save();
    // A failed profile commit is logged by Save, and this flush then retries it: one line is
    // enough for one failure.
    if (!engine::Prefs::Save() && profileCommitted)
        engine::Log::Error("preferences: commit failed");
}

}  // namespace game
