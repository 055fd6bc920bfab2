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
    /// `source` with the pieces every mesh shader shares put in at their markers:
    /// FOG_FUNCTION (float FogFactor(float dist)) and SHADOW_FUNCTION (float ShadowLight(), with
    /// the SHADOWS keyword; it reads the vertex stage's v_shadowPos).
    static std::string WithSharedFunctions(const char* source);
    /// Depth only, for the sun's shadow map; not a material shader.
    static constexpr const char* kShadowDepth = "Hidden/ShadowDepth";
};

}  // namespace engine
