#pragma once

#include <string>
#include <typeinfo>

namespace game {

/// The class name of a type as written in code, without namespaces: "LoadingManager" for
/// game::LoadingManager, "Box<Item>" for game::Box<game::Item>.
std::string ReadableTypeName(const std::type_info& type);

}  // namespace game
