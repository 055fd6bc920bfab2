#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene;
class Engine;

/// Progress of an asynchronous scene load. The new scene replaces the old ones once
/// `allowSceneActivation` is true, in the frame after the request at the earliest.
class AsyncOperation {
public:
    /// 0 when requested, 0.9 when loaded and waiting for activation, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    /// Runs once, right after the new scene has been activated.
    std::function<void()> completed;
    int buildIndex() const { return buildIndex_; }

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    int requestFrame_ = 0;
    float progress_ = 0;
    bool done_ = false;
};

/// Scenes by build index. A scene is made by its builder, which creates nodes and components
/// and sets their fields; they wake (Awake, OnEnable) after the builder returns. Loading a
/// scene replaces every loaded scene except the one of objects kept across loads.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(int buildIndex, std::string name, Builder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(builders_.size()); }
    /// The build index of the scene with this name, or -1.
    int IndexOf(std::string_view name) const;

    /// Loads at the end of the current frame (at once when no frame is running). Returns
    /// false for an unknown build index, which is logged and ignored.
    bool LoadScene(int buildIndex);
    /// Starts a load spread over frames; null for an unknown build index.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    /// The most recently loaded scene, or the one being built.
    Scene* activeScene() const;
    /// Objects kept across loads live here (build index -1).
    Scene& keptScene() { return *kept_; }
    /// Loaded scenes in search order: the kept scene first, then by load order.
    std::vector<Scene*> loadedScenes() const;
    bool isLoading() const { return pendingLoad_ >= 0 || !async_.empty(); }

    /// Raised when a load is requested, before anything is unloaded (argument: build index).
    Event<int> loadStarting;
    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloading;

    /// Called by the engine at the end of each frame: runs due loads.
    void EndOfFrame();
    /// Unloads every scene, the kept one included (engine shutdown).
    void UnloadAll();

private:
    struct Entry {
        int buildIndex;
        std::string name;
        Builder builder;
    };
    const Entry* Find(int buildIndex) const;
    void DoLoad(int buildIndex);
    void Unload(Scene& scene);

    Engine& engine_;
    std::vector<Entry> builders_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* building_ = nullptr;
    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace engine
