#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class BlendMode {
    Opaque,
    Alpha,          ///< source alpha over what is there
    Additive,       ///< colour × alpha added (fire, sparks)
    Premultiplied,  ///< colour already multiplied by its alpha
};
enum class CullMode { Back, Front, Off };

/// How a shader's draws meet the frame: blending, depth and face culling, and the queue that
/// orders them (below 2500 opaque, front to back; from 2500 transparent, back to front).
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    int queue = 2000;
};

/// A named pair of GLSL ES 3.00 sources with its render state. The renderer compiles a
/// program for each set of keywords that materials turn on (only the keywords the shader
/// declares count) and caches it by name. Sources have no #version line: the renderer adds it,
/// the precision, a #define per keyword, and the engine's inputs:
///   vertex attributes a_position (vec3), a_normal, a_uv (vec2), a_color (vec4), and the
///   per-draw kv_model (mat4);
///   uniforms kv_viewProj, kv_view, kv_proj (mat4), kv_cameraPos, kv_sunDir (towards the sun),
///   kv_sunColor, kv_ambient (vec3), kv_fogColor, kv_fogParams (mode, density, start, end),
///   kv_time (vec4: seconds, /20, ×2, ×3), kv_screen (vec2, target pixels); with the SHADOWS
///   define also kv_shadowMatrix (mat4) and kv_shadowMap (sampler2DShadow).
/// Every other uniform is a material property of the same name. Properties listed as
/// instanced are vec4 inputs of the vertex stage that vary per draw within one instanced batch.
class Shader {
public:
    struct Definition {
        std::string vertex;
        std::string fragment;
        RenderState state;
        std::vector<std::string> keywords;  ///< at most 16 count
        /// At most two vec4 properties read only by the vertex stage (e.g. "_Color").
        std::vector<std::string> instanced;
        /// Values of properties a material leaves unset (vec4; a float is its x).
        std::vector<std::pair<std::string, glm::vec4>> defaults;
    };

    /// The shader of this name, the built-in ones included ("Lit", "CarPaint", "Unlit", "Sky",
    /// "Particles", "UI", "UI/Greyscale", "UI/ButtonLight"); null when unknown.
    static std::shared_ptr<const Shader> Find(std::string_view name);
    /// Adds or replaces a shader; materials naming it pick up the new one at their next draw.
    static std::shared_ptr<const Shader> Register(std::string name, Definition definition);

    /// Rises with every Register, so holders of a looked-up shader know when to look again.
    static std::uint64_t librarySerial();

    /// A number for a property name, the same for the whole run; faster than names in loops.
    static int PropertyToID(std::string_view name);
    /// The name of an id from PropertyToID; empty for an unknown id.
    static const std::string& PropertyName(int id);

    Shader(std::string name, Definition definition, std::uint64_t serial);
    const std::string& name() const { return name_; }
    const Definition& definition() const { return definition_; }
    const RenderState& state() const { return definition_.state; }
    /// Property ids of the instanced properties, in slot order.
    const std::vector<int>& instancedIds() const { return instancedIds_; }
    bool DeclaresKeyword(std::string_view keyword) const;
    /// Position of a keyword in the declared list; −1 when not declared.
    int KeywordIndex(std::string_view keyword) const;
    /// KeywordIndex of MAIN_TEXTURE (on when "_MainTex" has a texture) and of SHADOWS (on
    /// when the frame has a shadow map and the renderer receives shadows); set by the renderer.
    int mainTextureKeyword() const { return mainTextureKeyword_; }
    int shadowsKeyword() const { return shadowsKeyword_; }
    /// The default of a property: the declared one, else (1, 1, 0, 0) for names ending in
    /// "_ST" (texture scale and offset), else zero.
    glm::vec4 DefaultValue(int id) const;
    /// Different for every registration, so caches notice a replaced shader.
    std::uint64_t serial() const { return serial_; }

private:
    std::string name_;
    Definition definition_;
    std::vector<int> instancedIds_;
    std::vector<std::pair<int, glm::vec4>> defaultIds_;
    int mainTextureKeyword_ = -1;
    int shadowsKeyword_ = -1;
    std::uint64_t serial_;
};

}  // namespace engine
