#include "engine/core/Prefab.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace engine {

Prefab::Prefab(std::string name) : root_(new Node(std::move(name))) {}
Prefab::~Prefab() = default;
Prefab::Prefab(Prefab&&) noexcept = default;
Prefab& Prefab::operator=(Prefab&&) noexcept = default;

// Maps objects of an original tree to their copies while a template is instantiated.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy of `original`, or null when it lies outside the copied tree.
    Object* CopyOf(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// Node's constructor and fields are private; this helper is a friend of Node and Component.
struct CloneAccess {
    static std::unique_ptr<Node> Clone(const Node& src, CloneMap& map,
                                       std::vector<Component*>& made) {
        std::unique_ptr<Node> n(new Node(src.name_));
        n->tag_ = src.tag_;
        n->layer_ = src.layer_;
        n->activeSelf_ = src.activeSelf_;
        n->transform_.localPosition_ = src.transform_.localPosition_;
        n->transform_.localRotation_ = src.transform_.localRotation_;
        n->transform_.localScale_ = src.transform_.localScale_;
        map.Add(&src, n.get());
        for (auto& c : src.components_) {
            if (!c->IsAlive() || c->pendingDestroy_) continue;
            if (!c->clone_) continue;
            std::unique_ptr<Component> copy = c->clone_(*c);
            if (!copy) {
                const Component& original = *c;
                std::string type = TypeName(typeid(original));
                Log::WarningOnce(type, "Instantiate: a component of type ", type,
                                 " cannot be copied and is left out");
                continue;
            }
            copy->node_ = n.get();
            copy->clone_ = c->clone_;
            map.Add(c.get(), copy.get());
            made.push_back(copy.get());
            n->components_.push_back(std::move(copy));
        }
        for (auto& child : src.children_) {
            if (!child->IsAlive() || child->pendingDestroy_) continue;
            auto cc = Clone(*child, map, made);
            cc->parent_ = n.get();
            n->children_.push_back(std::move(cc));
        }
        return n;
    }
    static std::unique_ptr<Component> Copy(const Component& c) {
        return c.clone_ ? c.clone_(c) : nullptr;
    }
    static void Attach(std::unique_ptr<Node> n, Node* parent) {
        Node* raw = n.get();
        if (parent) {
            raw->parent_ = parent;
            parent->children_.push_back(std::move(n));
            raw->SetSceneRecursive(parent->scene_);
            return;
        }
        Engine* e = Engine::Current();
        Scene* scene = e ? e->scenes().activeScene() : nullptr;
        if (!scene) {
            Log::Error("Instantiate: no scene to hold ", raw->name_);
            return;
        }
        scene->AddRoot(std::move(n));
        raw->SetSceneRecursive(scene);
    }
};

namespace {

// Points each declared reference that has a copy in the tree at that copy; the others (outside
// the tree, or a copy of another type) stay.
class Remapper : public RefList {
public:
    explicit Remapper(const CloneMap& map) : map_(map) {}

private:
    void Visit(const Slot& slot) override {
        if (Object* copy = map_.CopyOf(slot.get(slot.field))) slot.set(slot.field, copy);
    }
    const CloneMap& map_;
};

// Collects the address of each declared reference.
class DeclaredFields : public RefList {
public:
    std::vector<const void*> fields;

private:
    void Visit(const Slot& slot) override { fields.push_back(slot.field); }
};

Node* InstantiateImpl(const Node& original, Node* parent, const glm::vec3* position,
                      const glm::quat* rotation) {
    CloneMap map;
    std::vector<Component*> made;
    auto copy = CloneAccess::Clone(original, map, made);
    Node* raw = copy.get();
    raw->SetName(original.name() + "(Clone)");
    Remapper remap(map);
    for (Component* c : made) {
        c->DeclareRefs(remap);
        c->OnCloned();
    }
    CloneAccess::Attach(std::move(copy), parent);
    if (position) raw->transform().SetPosition(*position);
    if (rotation) raw->transform().SetRotation(*rotation);
    if (Engine* e = Engine::Current()) e->RefreshNodeTree(raw);
    return raw;
}

}  // namespace

Node* Instantiate(const Node& original, Node* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

Node* Instantiate(const Node& original, const glm::vec3& position, const glm::quat& rotation,
                  Node* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

int UndeclaredRefs(const Component& component) {
    std::vector<const void*> copied;
    detail::copiedRefs = &copied;
    std::unique_ptr<Component> copy = CloneAccess::Copy(component);
    detail::copiedRefs = nullptr;
    if (!copy) return 0;
    DeclaredFields declared;
    copy->DeclareRefs(declared);
    int undeclared = 0;
    for (const void* field : copied)
        if (std::find(declared.fields.begin(), declared.fields.end(), field) ==
            declared.fields.end())
            ++undeclared;
    return undeclared;
}

}  // namespace engine
