#include "engine/render/BuiltinShaders.h"

#include <string_view>

#include "engine/render/WorldShaders.h"

namespace engine {
namespace {

// The fog factor of RenderSettings: 1 keeps the surface colour, 0 is all fog.
constexpr const char* kFogFunction = R"(
float FogFactor(float dist) {
    if (kv_fogParams.x < 0.5) return 1.0;
    if (kv_fogParams.x < 1.5)
        return clamp((kv_fogParams.w - dist) / max(kv_fogParams.w - kv_fogParams.z, 1e-4), 0.0, 1.0);
    float d = kv_fogParams.y * dist;
    if (kv_fogParams.x < 2.5) return exp(-d);
    return exp(-d * d);
}
)";

// The sun's shadow at the fragment (1 lit, 0 in full shadow), with the SHADOWS keyword.
constexpr const char* kShadowFunction = R"(
#ifdef SHADOWS
in vec4 v_shadowPos;
uniform highp sampler2DShadow kv_shadowMap;
uniform vec4 kv_shadowParams;
float ShadowLight() {
    vec3 p = v_shadowPos.xyz / v_shadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One lookup: the map's linear filter already blends the four nearest comparisons.
    float s = texture(kv_shadowMap, vec3(p.xy, p.z - kv_shadowParams.z));
    return mix(1.0, s, kv_shadowParams.x);
}
#endif
)";

constexpr const char* kMeshVertex = R"(
uniform mat4 kv_viewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
EXTRA_VARYINGS
#ifdef SHADOWS
uniform mat4 kv_shadowMatrix;
out vec4 v_shadowPos;
#endif
void main() {
    vec4 world = kv_model * vec4(a_position, 1.0);
    // Inverse transpose of rotation x scale without the inverse: each axis divided by its
    // squared length keeps normals right under non-uniform scale.
    vec3 c0 = kv_model[0].xyz, c1 = kv_model[1].xyz, c2 = kv_model[2].xyz;
    v_normal = c0 * (a_normal.x / max(dot(c0, c0), 1e-12)) +
               c1 * (a_normal.y / max(dot(c1, c1), 1e-12)) +
               c2 * (a_normal.z / max(dot(c2, c2), 1e-12));
    v_worldPos = world.xyz;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef VERTEX_COLOR
    v_color = _Color * a_color;
#else
    v_color = _Color;
#endif
EXTRA_OUTPUTS
#ifdef SHADOWS
    v_shadowPos = kv_shadowMatrix * world;
#endif
    gl_Position = kv_viewProj * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec3 kv_cameraPos;
uniform vec3 kv_sunDir;
uniform vec3 kv_sunColor;
uniform vec3 kv_ambient;
uniform vec4 kv_fogColor;
uniform vec4 kv_fogParams;
uniform vec4 _EmissionColor;
ALBEDO_UNIFORMS
SHADOW_FUNCTION
out vec4 o_color;
FOG_FUNCTION
void main() {
ALBEDO
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, kv_sunDir), 0.0);
#ifdef SHADOWS
    if (diffuse > 0.0) diffuse *= ShadowLight();
#endif
    vec3 rgb = albedo.rgb * (kv_ambient + kv_sunColor * diffuse) + _EmissionColor.rgb;
    float fog = FogFactor(length(v_worldPos - kv_cameraPos));
    o_color = vec4(mix(kv_fogColor.rgb, rgb, fog), albedo.a);
}
)";

// The surface colour of "Lit": tint times texture.
constexpr const char* kLitAlbedoUniforms = R"(
#ifdef MAIN_TEXTURE
uniform sampler2D _MainTex;
#endif
)";
constexpr const char* kLitAlbedo = R"(
    vec4 albedo = v_color;
#ifdef MAIN_TEXTURE
    albedo *= texture(_MainTex, v_uv);
#endif
)";

// The car's paint lit as "Lit": the paint colour, or the decal's colour where the decal's mask
// (its alpha) covers it, times the tint.
// Both colours are tinted in the vertex stage and interpolated, as "Lit" interpolates its one
// colour: an undecorated car rounds to the very same pixels.
constexpr const char* kCarPaintVaryings = R"(
uniform vec4 _MainColor;
uniform vec4 _DecalColor;
out vec4 v_main;
out vec4 v_decal;
)";
constexpr const char* kCarPaintOutputs = R"(
    v_main = _MainColor * v_color;
    v_decal = _DecalColor * v_color;
)";
constexpr const char* kCarPaintUniforms = R"(
in vec4 v_main;
in vec4 v_decal;
#ifdef MAIN_TEXTURE
uniform sampler2D _MainTex;
#endif
)";
constexpr const char* kCarPaintAlbedo = R"(
    float decal = 0.0;
#ifdef MAIN_TEXTURE
    decal = texture(_MainTex, v_uv).a;
#endif
    vec4 albedo = mix(v_main, v_decal, decal);
)";

// Here fog needs both the FOG keyword and a mode of at least 0.5 in kv_fogParams.x, while Lit
// looks at the mode alone.
constexpr const char* kUnlitFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec3 kv_cameraPos;
uniform vec4 kv_fogColor;
uniform vec4 kv_fogParams;
#ifdef MAIN_TEXTURE
uniform sampler2D _MainTex;
#endif
out vec4 o_color;
FOG_FUNCTION
void main() {
    vec4 c = v_color;
#ifdef MAIN_TEXTURE
    c *= texture(_MainTex, v_uv);
#endif
#ifdef FOG
    c.rgb = mix(kv_fogColor.rgb, c.rgb, FogFactor(length(v_worldPos - kv_cameraPos)));
#endif
    o_color = c;
}
)";

// Needs a draw of three vertices and no vertex data: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), whose triangle covers the whole -1 to 1 square. Depth comes out as exactly 1.0, so a
// strict less-than test against a buffer cleared to 1.0 would reject it.
constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    // One triangle over the whole view, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray comes from unprojecting the pixel on the far plane. A larger kv_skyParams.x brings
// the top colour closer to the horizon: at 2, a direction with y = 0.25 is already half way. Below
// the horizon the ground colour is complete at y = -0.125. kv_skyParams.y is the cosine of the sun
// disc's edge: 0.99 softens it between 0.9875 and 0.9925, and 1 or more removes both disc and
// glow.
constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 kv_invViewProj;
uniform vec3 kv_cameraPos;
uniform vec3 kv_sunDir;
uniform vec3 kv_sunColor;
uniform vec4 kv_skyTop;
uniform vec4 kv_skyHorizon;
uniform vec4 kv_skyGround;
uniform vec4 kv_skyParams;
out vec4 o_color;
void main() {
    vec4 far = kv_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - kv_cameraPos);
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(kv_skyHorizon.rgb, kv_skyTop.rgb, pow(dir.y, 1.0 / max(kv_skyParams.x, 0.01)));
    else
        c = mix(kv_skyHorizon.rgb, kv_skyGround.rgb, clamp(-dir.y * 8.0, 0.0, 1.0));
    float cosSun = dot(dir, kv_sunDir);
    if (kv_skyParams.y < 1.0) {
        float edge = (1.0 - kv_skyParams.y) * 0.25;
        float disc = smoothstep(kv_skyParams.y - edge, kv_skyParams.y + edge, cosSun);
        float glow = pow(max(cosSun, 0.0), 64.0) * 0.25;
        c += kv_sunColor * (disc + glow);
    }
    o_color = vec4(c, 1.0);
}
)";

// No model matrix is applied, so particle vertices must already be in world space.
constexpr const char* kParticleVertex = R"(
uniform mat4 kv_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = kv_viewProj * vec4(a_position, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
out vec4 o_color;
void main() {
    o_color = texture(_MainTex, v_uv) * v_color * _TintColor;
}
)";

// UI quads carry their texture slot in the x of the normal attribute, which they have no other
// use for.
constexpr const char* kUiVertex = R"(
uniform vec2 kv_screen;
out vec2 v_uv;
out vec4 v_color;
flat out float v_slot;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_slot = a_normal.x;
    gl_Position = vec4(a_position.xy / kv_screen * 2.0 - 1.0, 0.0, 1.0);
#ifdef DEPTH_MASK
    gl_Position.z = -1.0;  // the nearest depth: nothing of the 3D view passes where it lies
#endif
}
)";

constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in float v_slot;
uniform sampler2D _MainTex;
uniform sampler2D _UiTex1;
uniform sampler2D _UiTex2;
uniform sampler2D _UiTex3;
out vec4 o_color;
void main() {
    vec4 t;
#ifdef ONE_TEXTURE
    t = texture(_MainTex, v_uv);
#else
    if (v_slot < 0.5)
        t = texture(_MainTex, v_uv);
    else if (v_slot < 1.5)
        t = texture(_UiTex1, v_uv);
    else if (v_slot < 2.5)
        t = texture(_UiTex2, v_uv);
    else
        t = texture(_UiTex3, v_uv);
#endif
    o_color = t * v_color;
}
)";

// Ignores the slot and reads _MainTex for every quad. The weights add up to 1, so white stays
// white, while pure red becomes 0.299. Grey is taken after the vertex tint, so a tint changes
// brightness but not hue.
constexpr const char* kUiGreyFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_color = vec4(vec3(grey), c.a);
}
)";

// A band of light across the element: the UV is scaled and offset by _LightTilingOffset, then
// measured along the direction (_CosAngle, _SinAngle); the band is brightest where that
// measure is 0.5 and fades to nothing at 0 and 1.
constexpr const char* kUiButtonLightFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform float _Brightness;
uniform float _CosAngle;
uniform float _SinAngle;
uniform vec4 _LightTilingOffset;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color;
    vec2 p = v_uv * _LightTilingOffset.xy + _LightTilingOffset.zw;
    float along = p.x * _CosAngle + p.y * _SinAngle;
    float band = clamp(1.0 - abs(along - 0.5) * 2.0, 0.0, 1.0);
    band = band * band * (3.0 - 2.0 * band);
    c.rgb += vec3(band * _Brightness) * c.a;
    o_color = c;
}
)";

// Places vertices through the same model transform as kMeshVertex, so the stored depths line up
// with the surfaces that later receive the shadow.
constexpr const char* kShadowVertex = R"(
uniform mat4 kv_viewProj;
void main() {
    gl_Position = kv_viewProj * (kv_model * vec4(a_position, 1.0));
}
)";

// Reads no texture and discards nothing, so transparent parts of a texture cast a solid shadow.
constexpr const char* kShadowFragment = R"(
out vec4 o_color;
void main() {
    o_color = vec4(1.0);
}
)";

void Replace(std::string& s, const std::string& key, const char* with) {
    auto at = s.find(key);
    if (at != std::string::npos) s.replace(at, key.size(), with);
}

// The mesh vertex stage with extra outputs declared by `varyings` and set by `outputs`.
std::string MeshVertex(const char* varyings, const char* outputs) {
    std::string s(kMeshVertex);
    Replace(s, "EXTRA_VARYINGS", varyings);
    Replace(s, "EXTRA_OUTPUTS", outputs);
    return s;
}

// The lit fragment with its surface colour made by `albedo`, declaring `uniforms`.
std::string LitFragment(const char* uniforms, const char* albedo) {
    std::string s = BuiltinShaders::WithSharedFunctions(kLitFragment);
    Replace(s, "ALBEDO_UNIFORMS", uniforms);
    Replace(s, "ALBEDO", albedo);
    return s;
}

Shader::Definition Ui(const char* fragment) {
    Shader::Definition d;
    d.vertex = kUiVertex;
    d.fragment = fragment;
    d.state = {BlendMode::Alpha, false, false, CullMode::Off, 3000};
    // Only the button light fragment reads these. With _SinAngle at 0 they leave the UV unscaled
    // and run the band along u, with its peak at u = 0.5.
    d.defaults = {{"_LightTilingOffset", {1, 1, 0, 0}}, {"_CosAngle", {1, 0, 0, 0}}};
    return d;
}

}  // namespace

std::string BuiltinShaders::WithSharedFunctions(const char* source) {
    std::string s(source);
    for (auto [key, text] :
         {std::pair{"FOG_FUNCTION", kFogFunction}, std::pair{"SHADOW_FUNCTION", kShadowFunction}}) {
        auto at = s.find(key);
        if (at != std::string::npos) s.replace(at, std::string_view(key).size(), text);
    }
    return s;
}

std::vector<std::pair<std::string, Shader::Definition>> BuiltinShaders::Definitions() {
    std::vector<std::pair<std::string, Shader::Definition>> out;

    Shader::Definition lit;
    lit.vertex = MeshVertex("", "");
    lit.fragment = LitFragment(kLitAlbedoUniforms, kLitAlbedo);
    lit.keywords = {"VERTEX_COLOR", "MAIN_TEXTURE", "SHADOWS"};
    lit.instanced = {"_Color", "_MainTex_ST"};
    lit.defaults = {{"_Color", {1, 1, 1, 1}}};

    // Registered before "Lit", so a car's paint is drawn before its other parts as it was when
    // it was a "Lit" material made first: surfaces that meet at equal depth keep their pixels.
    Shader::Definition paint = lit;
    paint.vertex = MeshVertex(kCarPaintVaryings, kCarPaintOutputs);
    paint.fragment = LitFragment(kCarPaintUniforms, kCarPaintAlbedo);
    paint.defaults = {
        {"_Color", {1, 1, 1, 1}}, {"_MainColor", {1, 1, 1, 1}}, {"_DecalColor", {1, 1, 1, 1}}};
    out.emplace_back("CarPaint", paint);
    out.emplace_back("Lit", lit);

    Shader::Definition unlit = lit;
    unlit.fragment = WithSharedFunctions(kUnlitFragment);
    unlit.keywords = {"VERTEX_COLOR", "MAIN_TEXTURE", "FOG"};
    out.emplace_back("Unlit", unlit);

    Shader::Definition sky;
    sky.vertex = kSkyVertex;
    sky.fragment = kSkyFragment;
    sky.state = {BlendMode::Opaque, true, false, CullMode::Off, 2500};
    out.emplace_back("Sky", sky);

    Shader::Definition particles;
    particles.vertex = kParticleVertex;
    particles.fragment = kParticleFragment;
    particles.state = {BlendMode::Alpha, true, false, CullMode::Off, 3000};
    particles.defaults = {{"_TintColor", {1, 1, 1, 1}}};
    out.emplace_back("Particles", particles);

    // A software rasterizer runs every branch of the slot choice, four lookups a pixel; the
    // renderer draws each run of quads of one texture with ONE_TEXTURE instead.
    Shader::Definition ui = Ui(kUiFragment);
    ui.keywords = {"ONE_TEXTURE", "DEPTH_MASK"};
    out.emplace_back("UI", ui);
    out.emplace_back("UI/Greyscale", Ui(kUiGreyFragment));
    out.emplace_back("UI/ButtonLight", Ui(kUiButtonLightFragment));

    Shader::Definition shadow;
    shadow.vertex = kShadowVertex;
    shadow.fragment = kShadowFragment;
    out.emplace_back(kShadowDepth, shadow);
    for (auto& d : WorldShaders::Definitions()) out.push_back(std::move(d));
    return out;
}

}  // namespace engine
