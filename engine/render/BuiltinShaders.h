#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

/// The engine's own shaders, registered with the library on its first use.
class BuiltinShaders {
public:
    static std::vector<std::pair<std::string, Shader::Definition>> Definitions();
    /// Depth only, for the sun's shadow map; not a material shader.
    static constexpr const char* kShadowDepth = "Hidden/ShadowDepth";
};

}  // namespace engine
