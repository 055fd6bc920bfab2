#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class Transform;
class CloneMap;

/// Base of all game logic attached to a Node. The engine calls, in this order over a
/// component's life: Awake (once, when its node is first active), OnEnable (each time it becomes
/// enabled on an active node), Start (once, before its first Update or FixedUpdate), then every
/// frame FixedUpdate (per fixed step), Update and LateUpdate, and OnDisable / OnDestroy when
/// it is disabled, deactivated or destroyed. OnApplicationPause and OnApplicationQuit reach
/// every enabled component on an active node.
///
/// Components are copied when a template is instantiated: a component that is meant to live on
/// a template keeps its settings in copyable fields, and fixes its references into the copied
/// tree in RemapRefs.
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
    /// After instantiation: point references at objects of the copied tree (see CloneMap).
    virtual void RemapRefs(const CloneMap& /*map*/) {}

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
