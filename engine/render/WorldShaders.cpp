#include "engine/render/WorldShaders.h"

#include <string>

#include "engine/render/BuiltinShaders.h"

namespace engine {
namespace {

constexpr const char* kTrackVertex = R"(
uniform mat4 kv_viewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_uv0;
out vec4 v_color;
#ifdef SHADOWS
uniform mat4 kv_shadowMatrix;
out vec4 v_shadowPos;
#endif
void main() {
    vec4 world = kv_model * vec4(a_position, 1.0);
    vec3 c0 = kv_model[0].xyz, c1 = kv_model[1].xyz, c2 = kv_model[2].xyz;
    v_normal = c0 * (a_normal.x / max(dot(c0, c0), 1e-12)) +
               c1 * (a_normal.y / max(dot(c1, c1), 1e-12)) +
               c2 * (a_normal.z / max(dot(c2, c2), 1e-12));
    v_worldPos = world.xyz;
    v_uv0 = a_uv;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef VERTEX_COLOR
    v_color = _Color * a_color;
#else
    v_color = _Color;
#endif
#ifdef SHADOWS
    v_shadowPos = kv_shadowMatrix * world;
#endif
    gl_Position = kv_viewProj * world;
}
)";

constexpr const char* kTrackFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_uv0;
in vec4 v_color;
uniform vec3 kv_cameraPos;
uniform vec3 kv_sunDir;
uniform vec3 kv_sunColor;
uniform vec3 kv_ambient;
uniform vec4 kv_fogColor;
uniform vec4 kv_fogParams;
uniform vec4 _ColorA;
uniform vec4 _ColorB;
uniform sampler2D _MaskTex;
uniform vec4 _MaskTex_ST;
uniform float _AlbedoStrength;
uniform float _Shininess;
uniform vec4 _SpecColor;
uniform vec4 _EmissionColor;
#ifdef MAIN_TEXTURE
uniform sampler2D _MainTex;
#endif
#ifdef NORMAL_MAP
uniform sampler2D _BumpMap;
uniform vec4 _BumpMap_ST;
uniform sampler2D _NormalMap;
uniform float _NormalStrength;
uniform float _NormalStrenth;
// A tangent frame from the screen derivatives: the meshes carry no tangents.
vec3 Perturb(vec3 n, vec2 uv, vec2 slope) {
    vec3 dp1 = dFdx(v_worldPos), dp2 = dFdy(v_worldPos);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float s = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    return normalize(n + (t * slope.x + b * slope.y) * s);
}
#endif
SHADOW_FUNCTION
out vec4 o_color;
FOG_FUNCTION
#ifdef WORLD_UV
// Detail and bumps laid on the world's axes (metres / 3) rather than the mesh's UVs, for
// meshes whose UVs a modifier has given another use.
vec2 WorldUv(vec3 n) {
    vec3 a = abs(n);
    vec3 p = v_worldPos / 3.0;
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    return a.x > a.z ? p.zy : p.xy;
}
#endif
void main() {
    float m = texture(_MaskTex, v_uv0 * _MaskTex_ST.xy + _MaskTex_ST.zw).r;
#ifdef WORLD_UV
    vec2 detailUv = WorldUv(normalize(v_normal));
    vec2 mainUv = detailUv;
#else
    vec2 detailUv = v_uv0;
    vec2 mainUv = v_uv;
#endif
    vec4 albedo = v_color * mix(_ColorA, _ColorB, m);
#ifdef MAIN_TEXTURE
    // The detail texture is centred on mid-grey: it shades the colour up and down.
    albedo.rgb *= 1.0 + (texture(_MainTex, mainUv).rgb - 0.5) * 2.0 * _AlbedoStrength;
#endif
    vec3 n = normalize(v_normal);
#ifdef NORMAL_MAP
    vec2 bumpUv = detailUv * _BumpMap_ST.xy + _BumpMap_ST.zw;
    vec2 slope = (texture(_BumpMap, bumpUv).rg * 2.0 - 1.0) * _NormalStrength +
                 (texture(_NormalMap, mainUv).rg * 2.0 - 1.0) * _NormalStrenth;
    n = Perturb(n, bumpUv, slope);
#endif
    float diffuse = max(dot(n, kv_sunDir), 0.0);
#ifdef SHADOWS
    if (diffuse > 0.0) diffuse *= ShadowLight();
#endif
    vec3 view = normalize(kv_cameraPos - v_worldPos);
    vec3 h = normalize(view + kv_sunDir);
    float highlight = pow(max(dot(n, h), 0.0), 4.0 + 124.0 * _Shininess) * _Shininess *
                     (diffuse > 0.0 ? 1.0 : 0.0);
    vec3 rgb = albedo.rgb * (kv_ambient + kv_sunColor * diffuse) +
               _SpecColor.rgb * kv_sunColor * highlight * diffuse + _EmissionColor.rgb;
    float fog = FogFactor(length(v_worldPos - kv_cameraPos));
    o_color = vec4(mix(kv_fogColor.rgb, rgb, fog), albedo.a);
}
)";

constexpr const char* kOceanVertex = R"(
uniform mat4 kv_viewProj;
uniform vec4 kv_time;
uniform vec4 _WaveParams;
out vec3 v_worldPos;
out vec2 v_uv;
out vec2 v_uv2;
out float v_crest;
void main() {
    vec4 world = kv_model * vec4(a_position, 1.0);
    v_crest = 0.0;
#ifdef WAVE
    float k = 6.2831853 / max(_WaveParams.y, 0.1);
    float t = kv_time.x * _WaveParams.z;
    float w = sin(world.x * k + t) * 0.6 + sin((world.x * 0.6 + world.z * 0.8) * k * 1.7 + t * 1.3) * 0.4;
    world.y += w * _WaveParams.x;
    v_crest = w * 0.5 + 0.5;
#endif
    v_worldPos = world.xyz;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    // The second layer crosses the first at a different scale and drifts the other way.
    v_uv2 = a_uv.yx * _MainTex_ST.yx * 0.63 - _MainTex_ST.wz * 0.7;
    gl_Position = kv_viewProj * world;
}
)";

constexpr const char* kOceanFragment = R"(
in vec3 v_worldPos;
in vec2 v_uv;
in vec2 v_uv2;
in float v_crest;
uniform vec3 kv_cameraPos;
uniform vec3 kv_sunColor;
uniform vec3 kv_ambient;
uniform vec4 kv_fogColor;
uniform vec4 kv_fogParams;
uniform vec2 kv_screen;
uniform vec4 _Color;
uniform vec4 _DeepColor;
uniform vec4 _SkyColor;
uniform vec4 _LightDirection;
uniform sampler2D _MainTex;
#ifdef FOAM
uniform sampler2D _FoamMap;
#endif
out vec4 o_color;
FOG_FUNCTION
void main() {
    vec4 ripple = texture(_MainTex, v_uv);
    vec2 slope = ripple.rg * 2.0 - 1.0;
#ifdef DISTORTION
    slope = slope * 0.6 + (texture(_MainTex, v_uv2).rg * 2.0 - 1.0) * 0.6;
#endif
    vec3 n = normalize(vec3(slope.x * 0.35, 1.0, slope.y * 0.35));
    vec3 toEye = kv_cameraPos - v_worldPos;
    float dist = length(toEye);
    vec3 view = toEye / max(dist, 1e-4);
    vec3 sun = normalize(_LightDirection.xyz);
    float facing = clamp(dot(n, view), 0.0, 1.0);
    float rim = 1.0 - facing;
    rim *= rim;
    float fresnel = rim * rim;
    vec3 body = mix(_Color.rgb, _DeepColor.rgb, clamp(facing * 1.2 - 0.1 * v_crest, 0.0, 1.0));
    vec3 rgb = body * (kv_ambient + kv_sunColor * max(sun.y, 0.0) * 0.6);
    rgb = mix(rgb, _SkyColor.rgb, fresnel * 0.8);
    // A tight glint: the cosine to the 256th by squaring, cheaper than pow on a CPU rasterizer.
    float glint = max(dot(reflect(-sun, n), view), 0.0);
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    rgb += kv_sunColor * glint * 1.6;
#ifdef FOAM
    float foam = texture(_FoamMap, gl_FragCoord.xy / kv_screen).r;
    float grain = ripple.b;
    rgb = mix(rgb, vec3(0.95, 0.97, 1.0), clamp(foam * (0.55 + 0.6 * grain), 0.0, 1.0));
#endif
    o_color = vec4(mix(kv_fogColor.rgb, rgb, FogFactor(dist)), 1.0);
}
)";

}  // namespace

std::vector<std::pair<std::string, Shader::Definition>> WorldShaders::Definitions() {
    std::vector<std::pair<std::string, Shader::Definition>> out;

    Shader::Definition track;
    track.vertex = kTrackVertex;
    track.fragment = BuiltinShaders::WithSharedFunctions(kTrackFragment);
    track.keywords = {"VERTEX_COLOR", "MAIN_TEXTURE", "SHADOWS", "NORMAL_MAP", "WORLD_UV"};
    track.instanced = {"_Color", "_MainTex_ST"};
    track.defaults = {{"_Color", {1, 1, 1, 1}},
                      {"_ColorA", {1, 1, 1, 1}},
                      {"_ColorB", {1, 1, 1, 1}},
                      {"_SpecColor", {1, 1, 1, 1}},
                      {"_AlbedoStrength", {0.125f, 0, 0, 0}}};
    out.emplace_back("Track", track);

    Shader::Definition ocean;
    ocean.vertex = kOceanVertex;
    ocean.fragment = BuiltinShaders::WithSharedFunctions(kOceanFragment);
    ocean.keywords = {"WAVE", "DISTORTION", "FOAM"};
    ocean.instanced = {"_MainTex_ST"};
    ocean.defaults = {{"_Color", {0.10f, 0.42f, 0.55f, 1}},
                      {"_DeepColor", {0.02f, 0.16f, 0.30f, 1}},
                      {"_SkyColor", {0.70f, 0.82f, 0.95f, 1}},
                      {"_LightDirection", {0.3f, 0.8f, 0.5f, 0}},
                      {"_WaveParams", {0.35f, 18.0f, 1.2f, 0}}};
    out.emplace_back("Ocean", ocean);
    return out;
}

}  // namespace engine
