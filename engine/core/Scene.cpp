/*
 * Holds a scene's root nodes and owns them: AddRoot takes a node over and clears its parent, while
 * TakeRoot releases one to the caller without destroying it, or returns null if it is no root
 * here.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

Scene::~Scene() = default;

Node* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->IsAlive() && r->name() == name) return r.get();
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    roots_.push_back(std::move(node));
}

std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [node](auto& p) { return p.get() == node; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace engine
