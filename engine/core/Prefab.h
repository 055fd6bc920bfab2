#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Node;

/// A template tree that lives outside every scene: its components never run. Instantiate
/// copies it into a scene (levels, list entries and cars are made this way).
class Prefab {
public:
    explicit Prefab(std::string name);
    ~Prefab();
    Prefab(Prefab&&) noexcept;
    Prefab& operator=(Prefab&&) noexcept;

    Node* root() const { return root_.get(); }

private:
    std::unique_ptr<Node> root_;
};

/// Copies `original` and its subtree with all components and their field values, under
/// `parent` or as a root of the active scene. The copy's root is named "<name>(Clone)". Its
/// components wake (Awake, OnEnable) after the whole tree is built and references remapped.
Node* Instantiate(const Node& original, Node* parent = nullptr);
Node* Instantiate(const Node& original, const glm::vec3& position, const glm::quat& rotation,
                  Node* parent = nullptr);

/// How many Refs a copy of `component` holds that its DeclareRefs leaves out: Instantiate would
/// leave those pointing at the template. Only Refs the component holds are seen (a list that is
/// empty has none to show), raw pointers never.
int UndeclaredRefs(const Component& component);

}  // namespace engine
