#pragma once

#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class Node;
class Component;
class Scene;

/// Phases of a frame at which engine modules (input, physics, tweens, renderer) hook in.
enum class FramePhase {
    BeginFrame,   ///< after the main-thread queue, before any callback: input
    FixedStep,    ///< once per fixed step, after FixedUpdate: physics and its callbacks
    AfterUpdate,  ///< after Update and the due routines: tweens
    Render,       ///< after LateUpdate
    EndOfFrame,   ///< after deferred destruction and scene loads
};

/// The engine: clocks, scenes, the component lists and the frame loop. One is current at a
/// time (tests make a fresh one per case). A frame is:
///   main-thread queue; BeginFrame hooks; Start of new components; fixed steps as game time
///   requires (FixedUpdate, FixedStep hooks); Update; due routines; AfterUpdate hooks;
///   LateUpdate; Render hooks; deferred destruction; scene loads; EndOfFrame hooks.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process; null before one is made.
    static Engine* Current();

    SceneManager& scenes() { return *scenes_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    const std::shared_ptr<MainThreadQueue>& mainThread() const { return mainThread_; }

    /// Runs one frame that took `unscaledDeltaTime` real seconds.
    void Step(double unscaledDeltaTime);
    bool inFrame() const { return inFrame_; }

    /// The application went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    /// Asks the loop to stop after this frame; the app then calls Shutdown.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Sends OnApplicationQuit, then unloads every scene. Safe to call twice.
    void Shutdown();

    using HookId = std::uint64_t;
    HookId AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(HookId id);

    /// A module-wide object of type T (tween manager, physics world…), made on first use and
    /// destroyed with the engine, after the scenes are gone.
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return *static_cast<T*>(it->second.get());
        auto owned = std::make_shared<T>();
        T& ref = *owned;
        services_.emplace(std::type_index(typeid(T)), owned);
        serviceOrder_.push_back(owned);
        return ref;
    }

    /// Every component with an Update, in enable order; mostly for diagnostics.
    std::size_t updateCount() const;

    // ---- used by Node, Component and SceneManager ----
    void RefreshComponent(Component* c);
    void RefreshNodeTree(Node* node);
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* c);
    void QueueDestroy(Node* node);
    void QueueDestroy(Component* c);
    void Bury(std::unique_ptr<Node> node);
    void Bury(std::unique_ptr<Component> c);
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineId id);
    void StopAllRoutines(Component* owner);
    /// Called by routine awaiters.
    void SetRoutineWait(RoutineEntry* entry, WaitKind kind, double seconds,
                        std::function<bool()> predicate);

private:
    enum ListKind { kFixed = 0, kUpdate = 1, kLate = 2 };
    void Register(Component* c);
    void Unregister(Component* c);
    void RunStarts();
    void Dispatch(ListKind kind);
    void RunRoutines();
    void SweepRoutines();
    void RunHooks(FramePhase phase);
    void ProcessDestroyQueue();
    void FreeGraveyard();
    void ForEachActiveComponent(const std::function<void(Component*)>& fn);

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };

    Engine* previous_;
    TimeState time_;
    std::unique_ptr<SceneManager> scenes_;
    std::shared_ptr<MainThreadQueue> mainThread_;
    std::vector<Component*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 0;
    RoutineEntry* runningRoutine_ = nullptr;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::unique_ptr<Node>> graveNodes_;
    std::vector<std::unique_ptr<Component>> graveComponents_;
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

/// The first active, enabled-or-not component of type T in the loaded scenes, searching the
/// scene of kept objects first, then scenes in load order, each in tree order.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
/// The first node with this name among the roots and their descendants of loaded scenes.
Node* FindNode(std::string_view name);

}  // namespace engine

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

template <class T>
T* FindFirstObjectOfType(bool includeInactive) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Scene* s : e->scenes().loadedScenes())
        for (auto& root : s->roots())
            if (!root->pendingDestroy())
                if (T* t = root->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (Scene* s : e->scenes().loadedScenes())
        for (auto& root : s->roots()) {
            auto found = root->template GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}

}  // namespace engine
