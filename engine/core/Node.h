#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Prefab;
class Node;
void DontDestroyOnLoad(Node* node);

/// A scene object: a name, a tag, a layer, an active flag, a transform, children and
/// components. Nodes are owned by their parent, or by their scene when they are roots, or by a
/// Prefab when they are part of a template. Create them with Node::Create; remove them with
/// Destroy (end of frame) or DestroyImmediate.
class Node : public Object {
public:
    /// A new active node, as a child of `parent` or, without one, as a root of the scene
    /// being built or else the active scene.
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer index 0..31 (see Layers).
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself, every ancestor active, and in a loaded scene (template nodes never are).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Node* parent() const { return parent_; }
    /// Moves this node under `parent` (or to the roots of its scene when null). With
    /// `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(Node* parent, bool worldPositionStays = true);
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* GetChild(std::size_t index) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    /// The descendant at a path of child names, e.g. "Panel/ButtonPlay"; null when missing.
    Node* Find(std::string_view path) const;
    /// The first descendant (depth first, this node excluded) with this name.
    Node* FindDeep(std::string_view name) const;
    bool IsChildOf(const Node* ancestor) const;
    /// The scene this node lives in; null for template nodes.
    Scene* scene() const { return scene_; }
    Node* root();

    /// Adds a component. On an active node its Awake and OnEnable run before this returns;
    /// `init`, when given, runs first, as a scene file would set fields before Awake.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T, class Init>
    T* AddComponentWith(Init&& init);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Calls `visit(T*)` for each live component of the final class T, in order: what
    /// GetComponents<T> finds, without building a list or casting through the hierarchy (for
    /// the per-frame walks up and down the UI).
    template <class T, class Visit>
    void ForEachComponentOf(Visit&& visit) const;
    /// Depth first, this node included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Changes whenever a component is added to or removed from this node, so modules can
    /// cache what they found among the components.
    std::uint32_t componentsVersion() const { return componentsVersion_; }
    /// Changes whenever a component is added to or removed from any node.
    static std::uint64_t componentsGeneration() { return componentsGeneration_; }
    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Prefab;
    friend class Transform;
    friend struct CloneAccess;
    friend void DontDestroyOnLoad(Node* node);

    Node(std::string name);
    Component* AttachComponent(std::unique_ptr<Component> c, Component::CloneFn clone,
                               const std::function<void(Component&)>& init);
    void SetSceneRecursive(Scene* scene);
    /// Recomputes activeInHierarchy below and including this node; collects changed nodes.
    void UpdateActive(bool parentActive, std::vector<Node*>& changed);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    Transform transform_{this};
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentsVersion_ = 0;
    static inline std::uint64_t componentsGeneration_ = 0;
};

/// Destroys a node with its subtree, or a component, at the end of the current frame.
void Destroy(Node* node);
void Destroy(Component* component);
/// Destroys at once: callbacks run now and Refs go null now; memory is freed at the end of the
/// frame, so callers further up the stack stay safe.
void DestroyImmediate(Node* node);
void DestroyImmediate(Component* component);
/// Keeps a root node (or the root of the node's tree) alive across scene loads.
void DontDestroyOnLoad(Node* node);

// ---- template definitions ----

namespace detail {
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
template <class T>
Component* AddDefaultComponent(Node& node);
// Odr-used by AddComponent<T>, so each type the program adds is known to ComponentTypes.
template <class T>
inline const bool componentTypeRegistered = RegisterComponentType({&typeid(T),
                                                                   &AddDefaultComponent<T>});
template <class T>
Component* AddDefaultComponent(Node& node) {
    if constexpr (std::is_default_constructible_v<T>) {
        return node.AddComponent<T>();
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    (void)detail::componentTypeRegistered<T>;
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AttachComponent(std::move(c), &detail::CloneComponent<T>, {}));
}

template <class T, class Init>
T* Node::AddComponentWith(Init&& init) {
    static_assert(std::is_base_of_v<Component, T>);
    (void)detail::componentTypeRegistered<T>;
    auto c = std::make_unique<T>();
    std::function<void(Component&)> fn = [&init](Component& comp) { init(static_cast<T&>(comp)); };
    return static_cast<T*>(AttachComponent(std::move(c), &detail::CloneComponent<T>, fn));
}

template <class T>
T* Node::GetComponent() const {
    for (auto& c : components_)
        if (c->IsAlive() && !c->pendingDestroy_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->IsAlive() && !c->pendingDestroy_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class Visit>
void Node::ForEachComponentOf(Visit&& visit) const {
    static_assert(std::is_final_v<T>, "an exact type check finds a final class only");
    for (auto& c : components_) {
        const Component& component = *c;
        if (c->IsAlive() && !c->pendingDestroy_ && typeid(component) == typeid(T))
            visit(static_cast<T*>(c.get()));
    }
}

template <class T>
void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if (!c->IsAlive() || c->pendingDestroy_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace engine
