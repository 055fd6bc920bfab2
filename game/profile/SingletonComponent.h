#pragma once

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace game {

/// Base of the long-lived managers: one live instance of T, found or made on first request; a
/// second copy (brought in when a scene is loaded again) removes itself.
/// Derive as `class LoadingManager : public SingletonComponent<LoadingManager>`; a derived
/// class that overrides Awake or OnDestroy calls the base version first.
template <class T>
class SingletonComponent : public engine::Component {
public:
    /// The registered instance; reads as null once its node is destroyed.
    static inline engine::Ref<T> instance;

    /// The instance, found among the loaded scenes or made on a new node named after T when
    /// there is none. Null only when there is no engine to make it in.
    static T* Instance();
    static bool IsInstanceExisting() { return static_cast<bool>(instance); }

    /// Keep the instance's node alive across scene loads.
    bool dontDestroyOnLoad = true;
    /// Set on a second instance that is removing itself.
    bool isDuplicateIntance = false;

    void Awake() override;
    void OnDestroy() override;
};

template <class T>
T* SingletonComponent<T>::Instance() {
    if (instance) return instance.get();
    T* found = engine::FindFirstObjectOfType<T>();
    if (!found) {
        engine::Node* node = engine::Node::Create(engine::TypeName<T>());
        if (!node) return nullptr;
        found = node->AddComponent<T>();
    }
    instance = found;
    if (found->dontDestroyOnLoad) engine::DontDestroyOnLoad(found->node());
    return found;
}

template <class T>
void SingletonComponent<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (instance == self) return;
    if (instance) {
        isDuplicateIntance = true;
        engine::Destroy(node());
        return;
    }
    instance = self;
    if (dontDestroyOnLoad) engine::DontDestroyOnLoad(node());
}

template <class T>
void SingletonComponent<T>::OnDestroy() {
    if (instance == static_cast<T*>(this)) instance.reset();
}

}  // namespace game
