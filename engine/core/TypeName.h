#pragma once

#include <string>
#include <typeinfo>

namespace engine {

/// The readable class name of a type, without namespaces or template arguments
/// ("game::LoadingManager" gives "LoadingManager").
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace engine
