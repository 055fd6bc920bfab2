#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Sequence.h"

namespace engine {
class MeshRenderer;
class Texture2D;
}  // namespace engine

namespace game {

/// Empties every override of `renderer` (null is skipped).
void ClearOverrides(engine::MeshRenderer* renderer);

// The controllers below give one track piece its colours, tiling and textures through
// per-renderer overrides, so pieces share their materials. Each applies itself before its
// first frame (Start); OnValidate is what editing a setting does (the apply step and, where
// the controller has it, the tuning of its piece's spline meshes); Clear empties the overrides.

/// One colour property on one material slot of several renderers.
class MaterialColorControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    int materialIndex = 0;
    std::string property = "_Color";
    glm::vec4 color{1};

    void UpdateMaterialProperty();
    void Clear();
    void Start() override { UpdateMaterialProperty(); }
    void OnValidate() { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override { refs(renderers); }
};

class MPCArrow : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> renderer;
    glm::vec4 colorA{1};
    glm::vec4 colorB{1};
    glm::vec4 tilingOffset{27, 27, 0, 0};

    void UpdateMaterialProperty();
    void Clear();
    void Start() override { UpdateMaterialProperty(); }
    void OnValidate() { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override { refs(renderer); }
};

class MPCDotTrack : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> surfaceRenderer;
    engine::Ref<engine::MeshRenderer> barRenderer1;
    engine::Ref<engine::MeshRenderer> barRenderer2;
    glm::vec4 wallColorA{1};
    glm::vec4 wallColorB{1};
    glm::vec2 bumpTiling{1, 1};
    glm::vec2 surfaceMaskTiling{1, 1};
    glm::vec2 barMaskTiling{1, 1};
    int count = 12;

    void UpdateMaterialProperty();
    void Clear();
    /// Also gives the three renderers' generators `count` repeats.
    void OnValidate();
    void Start() override { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override {
        refs(surfaceRenderer, barRenderer1, barRenderer2);
    }
};

class MPCGutterTrack : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> surfaceRenderer;
    std::shared_ptr<engine::Texture2D> maskTexture;
    glm::vec4 colorA{1};
    glm::vec4 colorB{1};
    float maskTiling = 1;
    glm::vec2 bumpTiling{1, 1};
    float normalStrength = -1;
    float shininess = 0.12f;
    float albedoStrength = 0.125f;

    /// Also sets the V tiling of the surface's generator (without a rebuild).
    void UpdateMaterialProperty();
    void Clear();
    void Start() override { UpdateMaterialProperty(); }
    void OnValidate() { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override { refs(surfaceRenderer); }
};

class MPCMetalPlatform : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> renderer;
    glm::vec4 colorA{1};
    glm::vec4 colorB{1};
    glm::vec4 specularColor{1};
    std::shared_ptr<engine::Texture2D> maskTexture;
    std::shared_ptr<engine::Texture2D> albedoTexture;
    std::shared_ptr<engine::Texture2D> normalMap;
    glm::vec4 maskTexTiling{1, 1, 0, 0};
    glm::vec4 albedoTexTiling{1, 1, 0, 0};
    float normalStrength = 1;
    float albedoStrength = 0.125f;
    float shininess = 1;

    void UpdateMaterialProperty();
    void Clear();
    void Start() override { UpdateMaterialProperty(); }
    void OnValidate() { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override { refs(renderer); }
};

/// Four material slots in two colours; each slot's earlier overrides go first. No Clear.
class MPCTargetPlatform : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> renderer;
    glm::vec4 colorA{0};
    glm::vec4 colorB{0};
    bool useTiling = false;
    float tiling = 1;

    void UpdateMaterialProperty();
    void Start() override { UpdateMaterialProperty(); }
    void OnValidate() { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override { refs(renderer); }
};

class MPCTrackAsphaltSurface : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> surfRenderer;
    engine::Ref<engine::MeshRenderer> sideRenderer;
    glm::vec4 sideColorA{1};
    glm::vec4 sideColorB{1};
    glm::vec2 surfNormalTiling{3, 6};
    glm::vec2 sideNormalTiling{0.4f, 6};
    int count = 20;
    float surfTiling = 1;
    float edgeTiling = 1;
    float edge2Tiling = 1;

    void UpdateMaterialProperty();
    void Clear();
    /// Also tunes and rebuilds the generators of children 0 to 3.
    void OnValidate();
    void Start() override { UpdateMaterialProperty(); }
    void DeclareRefs(engine::RefList& refs) override { refs(surfRenderer, sideRenderer); }
};

class MPCTrackAsphaltWall : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> surfaceRenderer;
    engine::Ref<engine::MeshRenderer> wallRenderer;
    engine::Ref<engine::MeshRenderer> fillFirstRenderer;
    engine::Ref<engine::MeshRenderer> fillLastRenderer;
    glm::vec4 surfaceColorA{0.5098f, 0.5098f, 0.5098f, 1};
    glm::vec4 surfaceColorB{0.60392f, 0.60392f, 0.60392f, 1};
    glm::vec4 wallColorA{1};
    glm::vec4 wallColorB{1};
    glm::vec4 fillFirstColor{1};
    glm::vec4 fillLastColor{1};
    int count = 10;
    float scale = 1;
    float surfTiling = 1;
    float edgeTiling = 1;
    float wallTiling = 1;

    void UpdateSurfaceMaterialProperty();
    void UpdateMaterialProperty();
    void UpdateFillMaterialProperty();
    void Clear();
    /// The three apply steps, then the tuning of the children "surf", "edge_left",
    /// "edge_right" and "wall" (widths from `scale`, repeats, tiling) and their rebuilds; the
    /// tuning only while the game is not running (`playing` false).
    void OnValidate(bool playing = false);
    void Start() override;
    void DeclareRefs(engine::RefList& refs) override {
        refs(surfaceRenderer, wallRenderer, fillFirstRenderer, fillLastRenderer);
    }
};

/// Cycles one colour property of a renderer through `colors`, one step per `duration`,
/// forever: c0 → c1 → … → c(n−1) → c0.
class MPCAnimateColor : public engine::Component {
public:
    std::string property;
    float duration = 1;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::vector<glm::vec4> colors;
    /// The animated value: step i blends colors[i] into colors[i + 1] as it goes from i to i + 1.
    float time = 0;

    /// The colour at `time` (white without colours).
    glm::vec4 ColorAt(float at) const;
    /// Writes ColorAt(time) into the renderer's overrides.
    void UpdateColor();
    void OnEnable() override;
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override { refs(meshRenderer); }
    void OnCloned() override { sequence_ = {}; }

private:
    int propertyId_ = 0;
    int count_ = 0;
    engine::Sequence sequence_;
};

}  // namespace game
