#pragma once

#include <string>
#include <typeinfo>

namespace engine {

/// The readable name of a type with every namespace and scope dropped, template arguments
/// included: "game::LoadingManager" gives "LoadingManager", "a::Box<b::Item>" gives
/// "Box<Item>".
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace engine
