#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RoutineEntry.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

// Floating sums of frame times land a hair short of round numbers; a wait of 1 s after 60
// frames of 1/60 s is due, not one frame late.
constexpr double kTimeSlack = 1e-7;
}  // namespace

// Engines nest like a stack: each remembers the one that was current and puts it back when
// destroyed, so they must be destroyed in the reverse order of their making.
Engine::Engine() : previous_(g_current), mainThread_(std::make_shared<MainThreadQueue>()) {
    g_current = this;
    scenes_ = std::make_unique<SceneManager>(*this);
}

// Becomes current first, because OnDisable and OnDestroy callbacks reach the engine through
// Current(). If Shutdown has already run, the scenes are not unloaded a second time.
Engine::~Engine() {
    g_current = this;
    if (!shutDown_) {
        shutDown_ = true;
        scenes_->UnloadAll();
    }
    ProcessDestroyQueue();
    routines_.clear();
    FreeGraveyard();
    scenes_.reset();
    // Modules go in the reverse order of their making.
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

// ---------------------------------------------------------------- the frame

void Engine::Step(double unscaledDeltaTime) {
    if (shutDown_) return;
    g_current = this;
    inFrame_ = true;
    double real = std::max(unscaledDeltaTime, 0.0);
    time_.frameCount++;
    time_.unscaledDeltaTime = real;
    time_.unscaledTime += real;
    // The cap applies before the scale. With a maximum of 0.1 and a scale of 0.5, a 2 s hitch
    // moves game time by 0.05 s, while unscaledTime moves by the full 2 s.
    time_.deltaTime = std::min(real, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    mainThread_->Drain();
    RunHooks(FramePhase::BeginFrame);

    RunStarts();
    fixedAccumulator_ += time_.deltaTime;
    // Runs as many fixed steps as the accumulated time holds and carries the rest over: with a
    // step of 0.02, a frame of 0.05 gives two steps and leaves 0.01. The test for a positive step
    // keeps a zero step from looping forever.
    while (fixedAccumulator_ + kTimeSlack >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // Repeated in each step, since a component enabled by the previous step would otherwise be
        // skipped by Dispatch as not started.
        RunStarts();
        Dispatch(kFixed);
        RunHooks(FramePhase::FixedStep);
        time_.inFixedStep = false;
    }
    // A step taken within kTimeSlack leaves the accumulator slightly below zero.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunStarts();
    Dispatch(kUpdate);
    // Routines resume after every Update and before LateUpdate, so LateUpdate sees what they
    // changed.
    RunRoutines();
    RunHooks(FramePhase::AfterUpdate);
    Dispatch(kLate);
    RunHooks(FramePhase::Render);

    ProcessDestroyQueue();
    scenes_->EndOfFrame();
    // Anything queued by the scenes' EndOfFrame is destroyed in this frame too, before the
    // graveyard is freed.
    ProcessDestroyQueue();
    SweepRoutines();
    FreeGraveyard();
    inFrame_ = false;
    // No destroy pass follows in this Step, so what these hooks queue for destruction stays alive
    // past the end of the frame.
    RunHooks(FramePhase::EndOfFrame);
}

void Engine::RunHooks(FramePhase phase) {
    // A hook may add or remove hooks, itself included, so each runs from a copy: the list
    // may grow (and move) or drop the function while it runs. New hooks run from the next frame.
    std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n && i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        std::function<void()> fn = hooks_[i].fn;
        fn();
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    HookId id = ++nextHookId_;
    hooks_.push_back({id, phase, std::move(fn)});
    return id;
}

// Only empties the function. Erasing here would shift the indices RunHooks is walking; it erases
// the empty entries itself once its loop is done.
void Engine::RemoveHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

// ---------------------------------------------------------------- component lists

void Engine::Register(Component* c) {
    // These flags outlast a disable, so a component found to have no callback of a kind is not
    // listed again when re-enabled. A slot of 0 or more means it is already in that list.
    bool skip[3] = {c->noFixedUpdate_, c->noUpdate_, c->noLateUpdate_};
    for (int k = 0; k < 3; ++k) {
        if (skip[k] || c->slots_[k] >= 0) continue;
        c->slots_[k] = static_cast<int>(lists_[k].size());
        lists_[k].push_back(c);
    }
}

void Engine::Unregister(Component* c) {
    for (int k = 0; k < 3; ++k) {
        int slot = c->slots_[k];
        if (slot < 0) continue;
        // Register and the compaction in Dispatch keep each slot pointing at its component.
        KORVANE_ASSERT(slot < static_cast<int>(lists_[k].size()) && lists_[k][slot] == c);
        if (slot < static_cast<int>(lists_[k].size()) && lists_[k][slot] == c)
            lists_[k][slot] = nullptr;
        c->slots_[k] = -1;
        listDirty_[k] = true;
    }
}

void Engine::Dispatch(ListKind kind) {
    // The base class's callback marks the component as having none; it then leaves the list.
    static constexpr void (Component::*kCallback[3])() = {
        &Component::FixedUpdate, &Component::Update, &Component::LateUpdate};
    static constexpr bool Component::*kHasNone[3] = {
        &Component::noFixedUpdate_, &Component::noUpdate_, &Component::noLateUpdate_};
    auto& list = lists_[kind];
    // The count is fixed up front, so components registered during the pass wait for the next one.
    // They may make the vector move, hence access by index.
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        (c->*kCallback[kind])();
        // The callback may have disabled and re-enabled its own component, which moves it to a new
        // slot at the end. Comparing the entry makes sure the slot being cleared is still this
        // component's.
        if (c->*kHasNone[kind] && list[i] == c) {
            list[i] = nullptr;
            c->slots_[kind] = -1;
            listDirty_[kind] = true;
        }
    }
    if (!listDirty_[kind]) return;
    listDirty_[kind] = false;
    std::size_t w = 0;
    // Closes the gaps in order and rewrites the slots: A, null, B becomes A, B, and B's slot goes
    // from 2 to 1.
    for (std::size_t r = 0; r < list.size(); ++r) {
        Component* c = list[r];
        if (!c) continue;
        c->slots_[kind] = static_cast<int>(w);
        list[w++] = c;
    }
    list.resize(w);
}

std::size_t Engine::updateCount() const {
    // Slots emptied since the last compaction are still in the list and must not be counted.
    return std::count_if(lists_[kUpdate].begin(), lists_[kUpdate].end(),
                         [](Component* c) { return c != nullptr; });
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    // Moved out because Start may enable more components, which then queue for the next RunStarts
    // instead of growing the list being walked.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        // A component switched off and on again before its Start is queued twice; started_ lets
        // the second entry pass without effect.
        if (!c || c->started_) continue;
        if (!c->enabledCalled_) continue;  // disabled before its Start: waits for re-enable
        c->started_ = true;
        c->Start();
    }
}

// ---------------------------------------------------------------- lifecycle

void Engine::RefreshComponent(Component* c) {
    if (!c || !c->IsAlive() || c->destroying_) return;
    Node* n = c->node_;
    auto isActive = [&] { return n && n->IsAlive() && n->activeInHierarchy_ && !n->destroying_; };
    // Awake depends on the node alone: a disabled component on an active node still gets it.
    if (isActive() && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!c->IsAlive() || c->destroying_) return;
    }
    // Activity is worked out again because Awake may have deactivated the node or changed
    // enabled_.
    bool shouldRun = isActive() && c->enabled_;
    if (shouldRun && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Register(c);
        if (!c->started_) pendingStart_.emplace_back(c);
        c->OnEnable();
    } else if (!shouldRun && c->enabledCalled_) {
        c->enabledCalled_ = false;
        Unregister(c);
        c->OnDisable();
    }
}

void Engine::RefreshNodeTree(Node* node) {
    if (!node || !node->IsAlive()) return;
    // A root without a scene, such as a template's, counts as inactive, so nothing in it wakes up.
    bool parentActive = node->parent_ ? node->parent_->activeInHierarchy_
                                      : (node->scene_ && node->scene_->isLoaded());
    std::vector<Node*> changed;
    node->UpdateActive(parentActive, changed);
    // A node that has never been active may hold components added while its scene was being
    // built; the walk above only lists nodes whose flag changed, which covers them.
    std::vector<Ref<Component>> comps;
    for (Node* n : changed) {
        if (!n->IsAlive()) continue;
        // Deactivating a node ends its components' routines. Disabling just the component does
        // not: RefreshComponent leaves routines running.
        if (!n->activeInHierarchy_)
            for (auto& c : n->components_) StopAllRoutines(c.get());
        // Copied as Refs because the callbacks may add or remove components on this very node.
        comps.clear();
        for (auto& c : n->components_) comps.emplace_back(c.get());
        for (auto& ref : comps)
            if (Component* c = ref.get()) RefreshComponent(c);
    }
}

// Queuing only sets a flag; the node stays alive and keeps getting its callbacks until
// ProcessDestroyQueue reaches it. Queuing it again has no effect.
void Engine::QueueDestroy(Node* node) {
    if (!node->IsAlive() || node->pendingDestroy_) return;
    node->pendingDestroy_ = true;
    destroyNodes_.emplace_back(node);
}

void Engine::QueueDestroy(Component* c) {
    if (!c->IsAlive() || c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    destroyComponents_.emplace_back(c);
}

void Engine::ProcessDestroyQueue() {
    // OnDestroy may destroy more; keep going until the queue stays empty.
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        // Each queue is moved out before it is walked, so callbacks add to an empty one and the
        // outer loop picks that up.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& ref : nodes)
            if (Node* n = ref.get()) DestroyNodeNow(n);
    }
}

namespace {
void CollectTree(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (auto& c : n->children()) CollectTree(c.get(), out);
}
}  // namespace

// Destroys a whole subtree in passes: every OnDisable comes before the first OnDestroy, and
// nothing is marked dead until the last OnDestroy has returned, so callbacks can still reach other
// objects of the tree.
void Engine::DestroyNodeNow(Node* node) {
    if (!node || !node->IsAlive() || node->destroying_) return;
    if (!node->parent_ && !node->scene_) {
        Log::Error("Destroy: ", node->name_, " is a template root; it lives as long as its Prefab");
        return;
    }
    std::vector<Node*> tree;
    CollectTree(node, tree);
    // Marked before any callback runs: RefreshComponent then treats these nodes as inactive, so
    // nothing in the tree can be enabled again, and a nested destroy of one of them returns at
    // once.
    for (Node* n : tree) n->destroying_ = true;

    // Deactivate: OnDisable for everything that was running, routines stopped.
    std::vector<Node*> changed;
    node->UpdateActive(false, changed);
    for (Node* n : tree) {
        for (auto& c : n->components_) {
            Component* comp = c.get();
            StopAllRoutines(comp);
            if (comp->enabledCalled_ && !comp->destroying_) {
                comp->enabledCalled_ = false;
                Unregister(comp);
                comp->OnDisable();
            }
        }
    }
    for (Node* n : tree) {
        for (auto& c : n->components_) {
            Component* comp = c.get();
            if (comp->destroying_) continue;
            comp->destroying_ = true;
            // A component that never woke gets no OnDestroy.
            if (comp->awoken_) comp->OnDestroy();
            StopAllRoutines(comp);
            Unregister(comp);
        }
    }
    for (Node* n : tree) {
        for (auto& c : n->components_) c->MarkDead();
        n->MarkDead();
    }

    // Ownership leaves the parent or scene here and passes to the graveyard. The children go
    // along, since each node owns its own.
    std::unique_ptr<Node> owned;
    if (Node* p = node->parent_) {
        auto& list = p->children_;
        auto it =
            std::find_if(list.begin(), list.end(), [node](auto& x) { return x.get() == node; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    } else if (node->scene_) {
        owned = node->scene_->TakeRoot(node);
    }
    node->parent_ = nullptr;
    node->SetSceneRecursive(nullptr);
    if (owned) Bury(std::move(owned));
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || !c->IsAlive() || c->destroying_) return;
    // Set before the callbacks so that an OnDisable which enables the component again cannot
    // revive it: RefreshComponent returns early on this flag.
    c->destroying_ = true;
    StopAllRoutines(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Unregister(c);
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    StopAllRoutines(c);
    Unregister(c);
    c->MarkDead();
    if (Node* n = c->node_) {
        auto& list = n->components_;
        auto it = std::find_if(list.begin(), list.end(), [c](auto& x) { return x.get() == c; });
        if (it != list.end()) {
            auto owned = std::move(*it);
            list.erase(it);
            ++n->componentsVersion_;
            ++Node::componentsGeneration_;
            Bury(std::move(owned));
        }
    }
}

void Engine::Bury(std::unique_ptr<Node> node) {
    graveNodes_.push_back(std::move(node));
}
void Engine::Bury(std::unique_ptr<Component> c) {
    graveComponents_.push_back(std::move(c));
}

void Engine::FreeGraveyard() {
    // Routines of buried components go first: their frames may refer to the component.
    SweepRoutines();
    // Moved into locals so the members are already empty when the destructors run at the end of
    // this function.
    auto nodes = std::move(graveNodes_);
    auto comps = std::move(graveComponents_);
    graveNodes_.clear();
    graveComponents_.clear();
}

void Engine::ForEachActiveComponent(const std::function<void(Component*)>& fn) {
    std::vector<Ref<Component>> all;
    for (Scene* s : scenes_->loadedScenes())
        for (auto& r : s->roots()) {
            std::vector<Node*> tree;
            CollectTree(r.get(), tree);
            for (Node* n : tree)
                for (auto& c : n->components_)
                    if (c->enabledCalled_) all.emplace_back(c.get());
        }
    // A callback earlier in this loop may have destroyed or disabled a later component, so both
    // are checked again just before the call.
    for (auto& ref : all)
        if (Component* c = ref.get())
            if (c->enabledCalled_) fn(c);
}

// Tells components only when the state changes. Step does not test paused_, so the caller decides
// whether frames go on.
void Engine::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    g_current = this;
    ForEachActiveComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    g_current = this;
    // Quit callbacks run while the scenes are still loaded. Once shutDown_ is set, Step returns at
    // once.
    ForEachActiveComponent([](Component* c) { c->OnApplicationQuit(); });
    shutDown_ = true;
    scenes_->UnloadAll();
    ProcessDestroyQueue();
    SweepRoutines();
    FreeGraveyard();
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid() || routine.done()) return 0;
    if (!owner || !owner->IsAlive() || owner->destroying_ || !owner->node_ ||
        !owner->node_->activeInHierarchy_) {
        Log::Warning("StartRoutine: ", owner && owner->node_ ? owner->node_->name() : "?",
                     " is not active; the routine does not start");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry* e = entry.get();
    e->id = ++nextRoutineId_;
    e->owner = owner;
    // Lets RunRoutines ask whether the owner is alive without touching the owner itself.
    e->ownerToken = owner->lifeToken();
    e->root = std::move(routine);
    e->root.handle().promise().entry = e;
    e->leaf = e->root.handle();
    e->frame = time_.frameCount;
    // Stored before the first resume, so the routine can already be stopped by its owner while it
    // runs. The entry has its own allocation, so e stays valid when the vector grows.
    routines_.push_back(std::move(entry));

    // One routine may start another, so the outer one is put back afterwards.
    RoutineEntry* outer = runningRoutine_;
    runningRoutine_ = e;
    e->leaf.resume();
    runningRoutine_ = outer;
    if (e->root.done()) e->finished = true;
    return e->id;
}

// Timed waits store an absolute time: 1.5 s asked for at time 10 gives a wakeAt of 11.5. The other
// kinds go by the frame number and the predicate.
void Engine::SetRoutineWait(RoutineEntry* e, WaitKind kind, double seconds,
                            std::function<bool()> predicate) {
    e->kind = kind;
    e->frame = time_.frameCount;
    e->predicate = std::move(predicate);
    switch (kind) {
        case WaitKind::GameTime:
            e->wakeAt = time_.time + seconds;
            break;
        case WaitKind::RealTime:
            e->wakeAt = time_.unscaledTime + seconds;
            break;
        default:
            e->wakeAt = 0;
            break;
    }
}

// Only marks the entry; SweepRoutines destroys it later, so a routine can stop itself while
// running. An id belonging to another owner is ignored.
void Engine::StopRoutine(Component* owner, RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id && e->owner == owner) e->finished = true;
}

void Engine::StopAllRoutines(Component* owner) {
    for (auto& e : routines_)
        if (e->owner == owner) e->finished = true;
}

void Engine::RunRoutines() {
    // Routines started during this pass have already run to their first wait and are not looked at
    // until the next pass.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->finished) continue;
        if (!e->ownerToken->alive) {
            e->finished = true;
            continue;
        }
        bool due = false;
        switch (e->kind) {
            case WaitKind::NextFrame:
                // This runs after Update, so without the frame test a routine that began waiting
                // in this frame's Update would resume in the same frame. Timed waits have no such
                // test: a wait of 0 s is due at once.
                due = time_.frameCount > e->frame;
                break;
            case WaitKind::GameTime:
                due = time_.time + kTimeSlack >= e->wakeAt;
                break;
            case WaitKind::RealTime:
                due = time_.unscaledTime + kTimeSlack >= e->wakeAt;
                break;
            case WaitKind::Until:
                due = time_.frameCount > e->frame && (!e->predicate || e->predicate());
                break;
        }
        // The predicate may itself have stopped this routine, so finished is tested again.
        if (!due || e->finished) continue;
        RoutineEntry* outer = runningRoutine_;
        runningRoutine_ = e;
        e->leaf.resume();
        runningRoutine_ = outer;
        if (e->root.done()) e->finished = true;
    }
    SweepRoutines();
}

void Engine::SweepRoutines() {
    // A routine that stops itself is still on the stack; it is swept on a later pass.
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineEntry>& e) {
        return e->finished && e.get() != runningRoutine_;
    });
}

// The first match wins: scenes in loadedScenes order, and in each tree the root before its
// descendants. A root is matched whether or not it is active. Returns null without a current
// engine or a match.
Node* FindNode(std::string_view name) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Scene* s : e->scenes().loadedScenes())
        for (auto& root : s->roots()) {
            if (root->IsAlive() && root->name() == name) return root.get();
            if (Node* n = root->FindDeep(name)) return n;
        }
    return nullptr;
}

}  // namespace engine
