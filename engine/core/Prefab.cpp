/*
 * Instantiates a node tree in two passes. Clone first copies nodes and components depth first,
 * recording each original and its copy in a CloneMap; then InstantiateImpl has every copied
 * component remap its references through that map. The finished tree is attached to a parent or
 * the active scene, placed if a position or rotation was given, and handed to the engine for
 * refreshing.
 */
#include "engine/core/Prefab.h"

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

// Node's constructor and fields are private; this helper is a friend of Node and Component.
struct CloneAccess {
    // The recursion shares one map and one list, so both cover the whole subtree once the
    // outermost call returns.
    static std::unique_ptr<Node> Clone(const Node& src, CloneMap& map,
                                       std::vector<Component*>& made) {
        std::unique_ptr<Node> n(new Node(src.name_));
        n->tag_ = src.tag_;
        n->layer_ = src.layer_;
        n->activeSelf_ = src.activeSelf_;
        // These are local values, so under a different parent the copy keeps its offset from that
        // parent, not its place in the world.
        n->transform_.localPosition_ = src.transform_.localPosition_;
        n->transform_.localRotation_ = src.transform_.localRotation_;
        n->transform_.localScale_ = src.transform_.localScale_;
        map.Add(&src, n.get());
        for (auto& c : src.components_) {
            // Skipped components never enter the map, so CloneMap::Map leaves references to them
            // unmapped.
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
            // The copy needs clone_ as well, or the check above would drop it when the copy is
            // itself instantiated.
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
    static void Attach(std::unique_ptr<Node> n, Node* parent) {
        Node* raw = n.get();
        if (parent) {
            raw->parent_ = parent;
            parent->children_.push_back(std::move(n));
            // A child joins its parent's scene, even when another scene is active.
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

Node* InstantiateImpl(const Node& original, Node* parent, const glm::vec3* position,
                      const glm::quat* rotation) {
    CloneMap map;
    std::vector<Component*> made;
    auto copy = CloneAccess::Clone(original, map, made);
    Node* raw = copy.get();
    raw->SetName(original.name() + "(Clone)");
    // This waits for the full map: if A refers to a later sibling B, remapping A during Clone
    // would not find B and would keep pointing at the original.
    for (Component* c : made) c->RemapRefs(map);
    CloneAccess::Attach(std::move(copy), parent);
    // A null position or rotation keeps the local value that Clone copied.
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

}  // namespace engine
