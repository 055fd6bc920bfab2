/*
 * Switches between scenes built by registered functions. LoadScene and LoadSceneAsync record
 * requests, which EndOfFrame carries out through DoLoad; outside a frame LoadScene calls DoLoad
 * directly. DoLoad unloads the current scenes, runs the builder on an empty scene, marks it loaded
 * and only then refreshes its root nodes. The kept scene sits apart from the replaceable ones, so
 * only UnloadAll empties it.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), kept_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) {
    kept_->loaded_ = true;
    // There is always a scene to create nodes in, as in an editor's untitled scene.
    auto untitled = std::make_unique<Scene>(-2, "Untitled");
    untitled->loaded_ = true;
    scenes_.push_back(std::move(untitled));
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    // Registering an index again replaces its entry, so Find has at most one match.
    std::erase_if(builders_, [&](const Entry& e) { return e.buildIndex == buildIndex; });
    builders_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
    for (auto& e : builders_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

int SceneManager::IndexOf(std::string_view name) const {
    for (auto& e : builders_)
        if (e.name == name) return e.buildIndex;
    return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!Find(buildIndex)) {
        Log::Error("LoadScene: no scene with build index ", buildIndex);
        return false;
    }
    loadStarting.Raise(buildIndex);
    if (engine_.inFrame())
        pendingLoad_ = buildIndex;
    else
        DoLoad(buildIndex);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!Find(buildIndex)) {
        Log::Error("LoadSceneAsync: no scene with build index ", buildIndex);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->requestFrame_ = static_cast<int>(engine_.time().frameCount);
    async_.push_back(op);
    loadStarting.Raise(buildIndex);
    return op;
}

Scene* SceneManager::activeScene() const {
    if (building_) return building_;
    return scenes_.empty() ? nullptr : scenes_.back().get();
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out{kept_.get()};
    // A scene still being built is left out, since loaded_ turns true only after its builder
    // returns.
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

void SceneManager::EndOfFrame() {
    if (pendingLoad_ >= 0) {
        // The slot is cleared before loading, so a request made during DoLoad is kept for the next
        // call.
        int index = std::exchange(pendingLoad_, -1);
        DoLoad(index);
    }
    // Loads run one after another in request order; a load waiting for activation holds up
    // those behind it.
    while (!async_.empty()) {
        auto op = async_.front();
        // No work has been done at this point; the builder runs entirely inside DoLoad.
        if (op->progress_ < 0.9f) op->progress_ = 0.9f;
        // A request made at frameCount 10 stops here while the count is 10 and can activate once
        // it reaches 11.
        if (!op->allowSceneActivation || engine_.time().frameCount <= op->requestFrame_) break;
        // Taken off the queue before loading, so requests added meanwhile line up behind it; op
        // keeps the operation alive.
        async_.erase(async_.begin());
        DoLoad(op->buildIndex_);
        op->progress_ = 1.0f;
        op->done_ = true;
        if (op->completed) op->completed();
    }
}

void SceneManager::Unload(Scene& scene) {
    sceneUnloading.Raise(scene);
    // Iterates over a copy, so the loop does not depend on roots_ staying unchanged while nodes
    // are destroyed.
    std::vector<Node*> roots;
    for (auto& r : scene.roots_) roots.push_back(r.get());
    for (Node* r : roots) engine_.DestroyNodeNow(r);
    scene.loaded_ = false;
}

void SceneManager::DoLoad(int buildIndex) {
    const Entry* entry = Find(buildIndex);
    if (!entry) return;
    for (auto& s : scenes_) Unload(*s);
    scenes_.clear();

    auto scene = std::make_unique<Scene>(buildIndex, entry->name);
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    building_ = raw;
    Builder builder = entry->builder;  // a builder may register scenes itself
    if (builder) builder(*raw);
    building_ = nullptr;
    raw->loaded_ = true;
    std::vector<Node*> roots;
    for (auto& r : raw->roots_) roots.push_back(r.get());
    for (Node* r : roots)
        if (r->IsAlive()) engine_.RefreshNodeTree(r);
    sceneLoaded.Raise(*raw);
}

void SceneManager::UnloadAll() {
    for (auto& s : scenes_) Unload(*s);
    scenes_.clear();
    // The kept scene goes last, so its objects are still there while the other scenes are torn
    // down.
    Unload(*kept_);
    async_.clear();
    pendingLoad_ = -1;
}

}  // namespace engine
