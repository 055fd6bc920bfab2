#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/RefList.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class Transform;

/// Base of all game logic attached to a Node. The engine calls, in this order over a
/// component's life: Awake (once, when its node is first active), OnEnable (each time it becomes
/// enabled on an active node), Start (once, before its first Update or FixedUpdate), then every
/// frame FixedUpdate (per fixed step), Update and LateUpdate, and OnDisable / OnDestroy when
/// it is disabled, deactivated or destroyed. OnApplicationPause and OnApplicationQuit reach
/// every enabled component on an active node.
///
/// Components are copied when a template is instantiated: a component that is meant to live on
/// a template keeps its settings in copyable fields and lists its references to nodes and
/// components in DeclareRefs, so that a copy's references point into the copied tree.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    Node* node() const { return node_; }
    Transform& transform() const;
    /// The node's name.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on a node that is active in the hierarchy (its OnEnable has run).
    bool isActiveAndEnabled() const { return enabledCalled_; }

    template <class T>
    T* GetComponent() const;

    /// Starts a routine owned by this component. It runs at once up to its first wait. Refused
    /// (and logged) when the node is not active, as a deactivated node runs no routines.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    /// Calls `action` once `seconds` have passed, in game time or real time; owned like a routine.
    RoutineId Invoke(double seconds, std::function<void()> action, bool realtime = false);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    /// Lists every field that refers to a node or component, each once: Instantiate points
    /// the copy's ones into the copied tree. A derived class lists its base's fields first.
    virtual void DeclareRefs(RefList& /*refs*/) {}
    /// On a copy made by Instantiate, once its references point into the copied tree: drops
    /// state that belongs to the original (a registration, a hook, a measured layout).
    virtual void OnCloned() {}

private:
    friend class Node;
    friend class Engine;
    friend struct CloneAccess;

    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    Node* node_ = nullptr;
    CloneFn clone_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    // Set by the base implementations, so components that do not override a per-frame
    // callback are dropped from its list after the first call.
    bool noFixedUpdate_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    int slots_[3] = {-1, -1, -1};
};

}  // namespace engine

// Node is needed by the templates above; Node.h defines them once both classes are known.
#include "engine/core/Node.h"
