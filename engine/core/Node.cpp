#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

Node* Node::Create(std::string name, Node* parent) {
    auto owned = std::unique_ptr<Node>(new Node(std::move(name)));
    Node* node = owned.get();
    if (parent) {
        node->parent_ = parent;
        node->scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        Engine* e = Engine::Current();
        Scene* scene = e ? e->scenes().activeScene() : nullptr;
        if (!scene) {
            Log::Error("Node::Create(", node->name_, "): no engine or scene; the node is lost");
            return nullptr;
        }
        node->scene_ = scene;
        scene->AddRoot(std::move(owned));
    }
    // The refresh comes last because it needs the node linked to its parent and scene.
    if (Engine* e = Engine::Current()) e->RefreshNodeTree(node);
    return node;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (Engine* e = Engine::Current()) e->RefreshNodeTree(this);
}

void Node::UpdateActive(bool parentActive, std::vector<Node*>& changed) {
    bool now = parentActive && activeSelf_ && !destroying_;
    // An unchanged node ends the walk, because the states below depend only on it and on the
    // descendants' own flags. Parents enter the list before their children.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (auto& c : children_) c->UpdateActive(now, changed);
}

Node* Node::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int Node::siblingIndex() const {
    // A template root has no sibling list; its own children_ stand in, never contain it, and the
    // result is 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    KORVANE_ASSERT(it != list->end());
    if (it == list->end()) return;
    auto self = std::move(*it);
    list->erase(it);
    int n = static_cast<int>(list->size());
    int at = (index < 0 || index > n) ? n : index;
    list->insert(list->begin() + at, std::move(self));
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        // The first living child with the name wins; a later namesake is not tried if the rest of
        // the path fails under this one.
        for (auto& c : cur->children_)
            if (c->IsAlive() && c->name_ == part) {
                next = c.get();
                break;
            }
        cur = next;
        // "Panel/ButtonPlay" leaves "ButtonPlay", and the next pass leaves an empty view, which
        // ends the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path never moves cur off this node, and that counts as not found.
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

// Each child is followed by its whole subtree before the next sibling, so a deep match under the
// first child beats a direct second child.
Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->IsAlive() && c->name_ == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

// The walk starts at this node, so a node counts as its own child; SetParent relies on that to
// refuse a node as its own parent.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// Every node stores its own scene pointer, so moving a tree to another scene must rewrite the
// whole subtree.
void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: ", name_, " cannot become a child of its own descendant");
        return;
    }
    if (!parent_ && !scene_) {
        Log::Error("SetParent: ", name_, " is the root of a template and stays one");
        return;
    }
    // The world pose has to be read before the links change, since afterwards it would be worked
    // out from the new parent.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();

    // Holds ownership while the node is in neither list.
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& list = parent_->children_;
        auto it =
            std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        list.erase(it);
    } else {
        // The scene is set here, because roots without one were turned away above.
        self = scene_->TakeRoot(this);
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        SetSceneRecursive(parent->scene_);
    } else {
        parent_ = nullptr;
        // A node leaving its parent stays in its present scene; a child from a template has none
        // and goes to the active scene.
        Scene* scene = scene_;
        if (!scene) {
            Engine* e = Engine::Current();
            scene = e ? e->scenes().activeScene() : nullptr;
        }
        if (!scene) {
            Log::Error("SetParent: no scene to hold ", name_);
            return;
        }
        scene->AddRoot(std::move(self));
        SetSceneRecursive(scene);
    }
    transform_.worldDirty_ = false;  // force the walk below to reach every descendant
    transform_.MarkWorldDirty();
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        // World scale is turned back into local scale axis by axis: 2 under a parent scale of 4
        // becomes 0.5. A zero parent axis cannot be divided out, so the world value is used as it
        // is.
        glm::vec3 ps = parent ? parent->transform_.lossyScale() : glm::vec3(1);
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.SetLocalScale(
            {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)});
    }
    if (Engine* e = Engine::Current()) e->RefreshNodeTree(this);
}

Component* Node::AttachComponent(std::unique_ptr<Component> c, Component::CloneFn clone,
                                 const std::function<void(Component&)>& init) {
    Component* raw = c.get();
    raw->node_ = this;
    raw->clone_ = clone;
    // The owner is already set, so init can reach the node, but GetComponent does not find this
    // component until it is listed below.
    if (init) init(*raw);
    components_.push_back(std::move(c));
    // Both counters rise before the refresh, so callbacks run from it already see cached lookups
    // as outdated.
    ++componentsVersion_;
    ++componentsGeneration_;
    if (Engine* e = Engine::Current()) e->RefreshComponent(raw);
    return raw;
}

void Destroy(Node* node) {
    if (!node) return;
    if (Engine* e = Engine::Current()) e->QueueDestroy(node);
}
void Destroy(Component* component) {
    if (!component) return;
    if (Engine* e = Engine::Current()) e->QueueDestroy(component);
}
void DestroyImmediate(Node* node) {
    if (!node) return;
    if (Engine* e = Engine::Current()) e->DestroyNodeNow(node);
}
void DestroyImmediate(Component* component) {
    if (!component) return;
    if (Engine* e = Engine::Current()) e->DestroyComponentNow(component);
}

void DontDestroyOnLoad(Node* node) {
    Engine* e = Engine::Current();
    if (!node || !e) return;
    Node* root = node->root();
    Scene& kept = e->scenes().keptScene();
    // A tree that is already kept needs no move, and a template root has no scene to be taken
    // from.
    if (root->scene() == &kept || !root->scene()) return;
    auto owned = root->scene()->TakeRoot(root);
    if (!owned) return;
    kept.AddRoot(std::move(owned));
    root->SetSceneRecursive(&kept);
}

}  // namespace engine
