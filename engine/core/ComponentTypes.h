#pragma once

#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Node;

/// A component type the program adds to nodes, with a way to add a default one.
struct ComponentType {
    const std::type_info* type;
    /// Adds a default-constructed one to `node`; null for a type without a default constructor.
    Component* (*add)(Node& node);
};

/// Every component type that AddComponent or AddComponentWith is used with in the linked
/// program, in no set order: checks that must reach every type walk it.
std::vector<ComponentType> ComponentTypes();

namespace detail {
bool RegisterComponentType(const ComponentType& type);
}  // namespace detail

}  // namespace engine
