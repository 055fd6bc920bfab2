#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

/// The shaders of the levels' world, registered with the built-in ones.
///
/// "Track": lit, vertex colours × a two-colour blend by a mask ("_ColorA" where "_MaskTex" is
/// black, "_ColorB" where white; white without a mask), with "_MaskTex_ST"; a detail texture
/// "_MainTex" ("_MainTex_ST") mixed in by "_AlbedoStrength"; with NORMAL_MAP, the normals of
/// "_BumpMap" ("_BumpMap_ST") scaled by "_NormalStrength" plus those of "_NormalMap" (on the
/// main UVs) scaled by "_NormalStrenth"; a highlight of "_SpecColor" × "_Shininess". WORLD_UV
/// lays the detail and the bumps on the world's axes instead of the UVs.
///
/// "Ocean": the sea; its colour "_Color" deepening to "_DeepColor", the sun's glint from
/// "_LightDirection" (towards the light), the sky's colour "_SkyColor" at grazing angles, and a
/// scrolling "_MainTex" of ripples. WAVE moves the surface by waves ("_WaveParams": height,
/// length, speed); DISTORTION bends the ripples' normals with a second, crossing layer; FOAM
/// whitens the water where "_FoamMap", a capture of the screen, is lit.
class WorldShaders {
public:
    static std::vector<std::pair<std::string, Shader::Definition>> Definitions();
};

}  // namespace engine
