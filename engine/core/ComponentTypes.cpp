#include "engine/core/ComponentTypes.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
// A function-local static: registrations run during static initialisation, in any order.
std::unordered_map<std::type_index, ComponentType>& Registry() {
    static std::unordered_map<std::type_index, ComponentType> types;
    return types;
}
}  // namespace

std::vector<ComponentType> ComponentTypes() {
    std::vector<ComponentType> out;
    for (const auto& [index, type] : Registry()) out.push_back(type);
    return out;
}

namespace detail {
bool RegisterComponentType(const ComponentType& type) {
    Registry().emplace(std::type_index(*type.type), type);
    return true;
}
}  // namespace detail

}  // namespace engine
