#include "game/visuals/MaterialControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/tween/Tweens.h"

namespace game {

using engine::MaterialPropertyBlock;
using engine::MeshRenderer;

namespace {

glm::vec4 St(glm::vec2 tiling) {
    return {tiling.x, tiling.y, 0, 0};
}

// Read, change, write back: the properties a controller does not name keep their overrides.
template <class F>
void Edit(MeshRenderer* r, F&& edit) {
    if (!r) return;
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    edit(block);
    r->SetPropertyBlock(block);
}

template <class F>
void EditSlot(MeshRenderer* r, int slot, F&& edit) {
    if (!r) return;
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block, slot);
    edit(block);
    r->SetPropertyBlock(block, slot);
}

engine::SplineMeshGenerator* GeneratorOf(MeshRenderer* r) {
    return r ? r->node()->GetComponent<engine::SplineMeshGenerator>() : nullptr;
}

engine::SplineMeshGenerator* ChildGenerator(engine::Node* n, std::size_t k) {
    if (k >= n->childCount()) return nullptr;
    return n->GetChild(k)->GetComponent<engine::SplineMeshGenerator>();
}

}  // namespace

void ClearOverrides(MeshRenderer* renderer) {
    if (renderer) renderer->SetPropertyBlock(MaterialPropertyBlock());
}

// ---- MaterialColorControl ----

void MaterialColorControl::UpdateMaterialProperty() {
    for (auto& r : renderers)
        EditSlot(r.get(), materialIndex,
                 [&](MaterialPropertyBlock& b) { b.SetColor(property, color); });
}

void MaterialColorControl::Clear() {
    for (auto& r : renderers)
        if (r) r->SetPropertyBlock(MaterialPropertyBlock(), materialIndex);
}

// ---- MPCArrow ----

void MPCArrow::UpdateMaterialProperty() {
    Edit(renderer.get(), [&](MaterialPropertyBlock& b) {
        b.SetColor("_ColorA", colorA);
        b.SetColor("_ColorB", colorB);
        b.SetVector("_MainTex_ST", tilingOffset);
    });
}

void MPCArrow::Clear() {
    ClearOverrides(renderer.get());
}

// ---- MPCDotTrack ----

void MPCDotTrack::UpdateMaterialProperty() {
    Edit(surfaceRenderer.get(), [&](MaterialPropertyBlock& b) {
        b.SetColor("_ColorA", wallColorA);
        b.SetColor("_ColorB", wallColorB);
        b.SetVector("_MainTex_ST", St(surfaceMaskTiling));
        b.SetVector("_BumpMap_ST", St(bumpTiling));
    });
    for (MeshRenderer* bar : {barRenderer1.get(), barRenderer2.get()}) {
        Edit(bar, [&](MaterialPropertyBlock& b) {
            b.SetColor("_ColorA", wallColorA);
            b.SetColor("_ColorB", wallColorB);
            b.SetVector("_MainTex_ST", St(barMaskTiling));
        });
    }
}

void MPCDotTrack::Clear() {
    for (MeshRenderer* r : {surfaceRenderer.get(), barRenderer1.get(), barRenderer2.get()})
        ClearOverrides(r);
}

void MPCDotTrack::OnValidate() {
    UpdateMaterialProperty();
    for (MeshRenderer* r : {surfaceRenderer.get(), barRenderer1.get(), barRenderer2.get()})
        if (auto* g = GeneratorOf(r)) g->channel(0).repeatCount = std::clamp(count, 1, 100);
}

// ---- MPCGutterTrack ----

void MPCGutterTrack::UpdateMaterialProperty() {
    Edit(surfaceRenderer.get(), [&](MaterialPropertyBlock& b) {
        if (maskTexture) b.SetTexture("_MaskTex", maskTexture);
        b.SetFloat("_NormalStrenth", normalStrength);
        b.SetFloat("_Shininess", shininess);
        b.SetFloat("_AlbedoStrength", albedoStrength);
        b.SetColor("_ColorA", colorA);
        b.SetColor("_ColorB", colorB);
        b.SetVector("_MainTex_ST", {bumpTiling.x, 1, 0, 0});
        // A zero tiling would divide by zero: the mask then keeps one repeat.
        float y = bumpTiling.y != 0 ? maskTiling / bumpTiling.y : 1.0f;
        b.SetVector("_MaskTex_ST", {1, y, 0, 0});
    });
    if (auto* g = GeneratorOf(surfaceRenderer.get())) g->channel(0).SetVTiling({1, bumpTiling.y});
}

void MPCGutterTrack::Clear() {
    ClearOverrides(surfaceRenderer.get());
}

// ---- MPCMetalPlatform ----

void MPCMetalPlatform::UpdateMaterialProperty() {
    Edit(renderer.get(), [&](MaterialPropertyBlock& b) {
        b.SetColor("_ColorA", colorA);
        b.SetColor("_ColorB", colorB);
        b.SetColor("_SpecColor", specularColor);
        if (maskTexture) b.SetTexture("_MaskTex", maskTexture);
        if (albedoTexture) b.SetTexture("_MainTex", albedoTexture);
        if (normalMap) b.SetTexture("_BumpMap", normalMap);
        b.SetVector("_MaskTex_ST", maskTexTiling);
        b.SetVector("_MainTex_ST", albedoTexTiling);
        b.SetFloat("_NormalStrength", normalStrength);
        b.SetFloat("_AlbedoStrength", albedoStrength);
        b.SetFloat("_Shininess", shininess);
    });
}

void MPCMetalPlatform::Clear() {
    ClearOverrides(renderer.get());
}

// ---- MPCTargetPlatform ----

void MPCTargetPlatform::UpdateMaterialProperty() {
    MeshRenderer* r = renderer.get();
    if (!r) return;
    for (int slot = 0; slot < 4; ++slot) {
        MaterialPropertyBlock b;  // emptied first, unlike the other controllers
        switch (slot) {
            case 0:
                b.SetColor("_Color", colorA);
                break;
            case 1:
                b.SetColor("_Color", colorB);
                break;
            case 2:
                b.SetColor("_ColorB", colorA);
                break;
            default:
                b.SetColor("_ColorB", colorB);
                break;
        }
        if (slot >= 2 && useTiling) b.SetVector("_MainTex_ST", {tiling, tiling, 0, 0});
        r->SetPropertyBlock(b, slot);
    }
}

// ---- MPCTrackAsphaltSurface ----

void MPCTrackAsphaltSurface::UpdateMaterialProperty() {
    Edit(sideRenderer.get(), [&](MaterialPropertyBlock& b) {
        b.SetColor("_ColorA", sideColorA);
        b.SetColor("_ColorB", sideColorB);
        b.SetVector("_MainTex_ST", St(sideNormalTiling));
    });
    Edit(surfRenderer.get(),
         [&](MaterialPropertyBlock& b) { b.SetVector("_MainTex_ST", St(surfNormalTiling)); });
}

void MPCTrackAsphaltSurface::Clear() {
    ClearOverrides(sideRenderer.get());
}

void MPCTrackAsphaltSurface::OnValidate() {
    UpdateMaterialProperty();
    const float tiling[4] = {surfTiling, edgeTiling, edgeTiling, edge2Tiling};
    for (std::size_t k = 0; k < 4; ++k) {
        if (auto* g = ChildGenerator(node(), k)) {
            g->channel(0).repeatCount = std::clamp(count, 1, 100);
            g->channel(0).SetVTiling(tiling[k]);
        }
    }
    for (std::size_t k : {0u, 2u, 1u, 3u})
        if (auto* g = ChildGenerator(node(), k)) g->Rebuild();
}

// ---- MPCTrackAsphaltWall ----

void MPCTrackAsphaltWall::UpdateSurfaceMaterialProperty() {
    Edit(surfaceRenderer.get(), [&](MaterialPropertyBlock& b) {
        b.SetColor("_ColorA", surfaceColorA);
        b.SetColor("_ColorB", surfaceColorB);
    });
}

void MPCTrackAsphaltWall::UpdateMaterialProperty() {
    Edit(wallRenderer.get(), [&](MaterialPropertyBlock& b) {
        b.SetColor("_ColorA", wallColorA);
        b.SetColor("_ColorB", wallColorB);
    });
}

void MPCTrackAsphaltWall::UpdateFillMaterialProperty() {
    Edit(fillFirstRenderer.get(),
         [&](MaterialPropertyBlock& b) { b.SetColor("_ColorB", fillFirstColor); });
    Edit(fillLastRenderer.get(),
         [&](MaterialPropertyBlock& b) { b.SetColor("_ColorB", fillLastColor); });
}

void MPCTrackAsphaltWall::Clear() {
    ClearOverrides(wallRenderer.get());
}

void MPCTrackAsphaltWall::Start() {
    UpdateSurfaceMaterialProperty();
    UpdateMaterialProperty();
    UpdateFillMaterialProperty();
}

void MPCTrackAsphaltWall::OnValidate(bool playing) {
    Start();
    if (playing) return;
    auto find = [&](const char* name) -> engine::SplineMeshGenerator* {
        for (std::size_t k = 0; k < node()->childCount(); ++k) {
            engine::Node* c = node()->GetChild(k);
            if (c->name() == name) return c->GetComponent<engine::SplineMeshGenerator>();
        }
        return nullptr;
    };
    engine::SplineMeshGenerator* surf = find("surf");
    engine::SplineMeshGenerator* left = find("edge_left");
    engine::SplineMeshGenerator* right = find("edge_right");
    engine::SplineMeshGenerator* wall = find("wall");
    const float s = std::clamp(scale, 0.75f, 3.0f);
    if (surf) surf->channel(0).minScale = {10 * s, 1, 1};
    if (wall) wall->channel(0).minScale = {10 * s, 1, 1};
    if (left) left->offset = {-10 * s + 1.02f, 0, 0};
    if (right) right->offset = {10 * s - 1.02f, 0, 0};
    const std::pair<engine::SplineMeshGenerator*, float> tuned[4] = {
        {surf, surfTiling}, {left, edgeTiling}, {right, edgeTiling}, {wall, wallTiling}};
    for (auto [g, tiling] : tuned) {
        if (!g) continue;
        g->channel(0).repeatCount = std::clamp(count, 1, 100);
        g->channel(0).SetVTiling(tiling);
    }
    for (auto [g, tiling] : tuned)
        if (g) g->Rebuild();
}

// ---- MPCAnimateColor ----

glm::vec4 MPCAnimateColor::ColorAt(float at) const {
    const int n = static_cast<int>(colors.size());
    if (n == 0) return glm::vec4(1);
    int whole = static_cast<int>(std::floor(at));
    int i = ((whole % n) + n) % n;
    float t = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
    return glm::mix(colors[i], colors[(i + 1) % n], t);
}

void MPCAnimateColor::UpdateColor() {
    if (count_ == 0) return;
    glm::vec4 c = ColorAt(time);
    Edit(meshRenderer.get(), [&](MaterialPropertyBlock& b) { b.SetColor(propertyId_, c); });
}

void MPCAnimateColor::OnEnable() {
    propertyId_ = engine::Shader::PropertyToID(property);
    count_ = static_cast<int>(colors.size());
    if (count_ == 0) return;
    sequence_ = engine::Tweens::Sequence();
    const float step = std::max(duration, 1e-3f);
    for (int k = 1; k <= count_; ++k) {
        engine::Tween t = engine::Tweens::To<float>(
            [this] { return time; }, [this](float v) { time = v; }, static_cast<float>(k), step);
        t.OnUpdate([this] { UpdateColor(); });
        sequence_.Append(t);
    }
    sequence_.SetLoops(-1);
    sequence_.SetTarget(this);
    UpdateColor();
}

void MPCAnimateColor::OnDisable() {
    if (sequence_.IsActive()) sequence_.Kill();
    sequence_ = {};
}

}  // namespace game
