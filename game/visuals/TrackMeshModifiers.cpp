#include "game/visuals/TrackMeshModifiers.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "game/visuals/MaterialControllers.h"

namespace game {

namespace {

int SliceVertices(engine::SplineMeshGenerator& generator) {
    auto sample = generator.channel(0).sampleMesh(0);
    return sample ? static_cast<int>(sample->vertexCount()) : 0;
}

void TakeOff(engine::SplineMeshGenerator* generator, engine::MeshGeneratorOverrider* self) {
    if (!generator) return;
    auto& list = generator->overriders;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

}  // namespace

// ---- asphalt wall ----

void TrackAsphaltWallMeshModifier::ModifyMesh(engine::SplineMeshGenerator& g) {
    if (g.generatedMesh()) Apply(*g.generatedMesh());
}

bool TrackAsphaltWallMeshModifier::Apply(engine::Mesh& mesh) {
    const int n = static_cast<int>(mesh.vertexCount());
    const int s = sampleMeshVertexCount;
    if (n < 36 || s < 36) return false;
    auto& v = mesh.positions;
    if (modifyWallMeshVertex) {
        for (int i = 0; i < n; i += 2) {
            int r = i % s;
            // r 4 … 14, 34 and any other: the odd partner drops below its even vertex.
            int target = i + 1, source = i;
            if (r == 0) {
                target = i, source = i + 3;
            } else if (r == 2) {
                target = i - 1, source = i;
            } else if (r == 16 || (r >= 22 && r <= 32)) {
                target = i, source = i + 1;
            } else if (r == 18) {
                target = i + 3, source = i;
            } else if (r == 20) {
                target = i, source = i - 1;
            }
            // A partial last slice has no partner past the end: leave it as it is.
            if (target < 0 || target >= n || source < 0 || source >= n) continue;
            v[target] = {v[source].x, height, v[source].z};
        }
    }
    mesh.uvs.resize(n);
    for (int k = 0; k < n; ++k) mesh.uvs[k].x = normalHeightMapScale * (v[k].y - height);
    mesh.MarkDirty();

    const int first[4] = {34, 35, 16, 17};
    const int last[4] = {n - 34, n - 35, n - 16, n - 17};
    BuildCap(fillFirstMesh, mesh, first, fillFirstMeshHolder.get());
    BuildCap(fillLastMesh, mesh, last, fillLastMeshHolder.get());
    return true;
}

void TrackAsphaltWallMeshModifier::BuildCap(std::shared_ptr<engine::Mesh>& cap,
                                            const engine::Mesh& source, const int (&corners)[4],
                                            engine::Node* holder) const {
    if (!cap) {
        cap = std::make_shared<engine::Mesh>("WallCap");
    } else {
        cap->positions.clear();
        cap->normals.clear();
        cap->uvs.clear();
        cap->colors.clear();
        cap->indices.clear();
    }
    const float us[4] = {1, 1, 0, 0};
    for (int k = 0; k < 4; ++k) {
        glm::vec3 p = source.positions[corners[k]];
        cap->positions.push_back(p);
        cap->uvs.emplace_back(us[k], p.y - height);
    }
    cap->indices = {0, 1, 2, 2, 3, 0};
    cap->RecalculateNormals();
    cap->RecalculateBounds();
    cap->MarkDirty();
    if (!holder) return;
    if (auto* r = holder->GetComponent<engine::MeshRenderer>()) r->mesh = cap;
    if (auto* c = holder->GetComponent<engine::MeshCollider>()) c->SetMesh(cap);
}

void TrackAsphaltWallMeshModifier::DeclareRefs(engine::RefList& refs) {
    refs(fillFirstMeshHolder);
    refs(fillLastMeshHolder);
    refs(generator);
}

void TrackAsphaltWallMeshModifier::OnDestroy() {
    TakeOff(generator.get(), this);
}

// ---- rainbow ----

void TrackMetalRainbowMeshModifier::ModifyMesh(engine::SplineMeshGenerator& g) {
    if (g.generatedMesh()) Paint(*g.generatedMesh(), SliceVertices(g));
}

void TrackMetalRainbowMeshModifier::Paint(engine::Mesh& mesh, int s) const {
    // An empty list is authored data gone wrong; the mesh keeps its colours rather than fail.
    if (colors.empty() || s <= 0) return;
    const int n = static_cast<int>(mesh.vertexCount());
    const int slices = n / s;
    const int count = static_cast<int>(colors.size());
    std::vector<glm::vec4> out(n, glm::vec4(0));
    for (int j = 0; j < slices; ++j) {
        const glm::vec4& c = colors[((startColorIndex + j) % count + count) % count];
        const auto first = static_cast<std::ptrdiff_t>(j) * s;
        std::fill(out.begin() + first, out.begin() + first + s, c);
    }
    mesh.colors = std::move(out);
    mesh.MarkDirty();
}

void TrackMetalRainbowMeshModifier::UpdateMaterialProperty() {
    engine::MeshRenderer* r = surfaceRenderer.get();
    if (!r) return;
    engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    if (normalMap) block.SetTexture("_NormalMap", normalMap);
    block.SetFloat("_NormalStrenth", normalStrength);
    block.SetFloat("_Shininess", shininess);
    block.SetFloat("_AlbedoStrength", albedoStrength);
    block.SetVector("_MainTex_ST", {bumpTiling.x, bumpTiling.y, 0, 0});
    r->SetPropertyBlock(block);
}

void TrackMetalRainbowMeshModifier::OnValidate() {
    if (surfaceRenderer) UpdateMaterialProperty();
    if (!meshGenerator && surfaceRenderer)
        meshGenerator = surfaceRenderer->node()->GetComponent<engine::SplineMeshGenerator>();
    engine::SplineMeshGenerator* g = meshGenerator.get();
    if (!g) return;
    g->channel(0).repeatCount = std::clamp(resolution, 1, 100);
    ModifyMesh(*g);
}

void TrackMetalRainbowMeshModifier::Clear() {
    ClearOverrides(surfaceRenderer.get());
}

void TrackMetalRainbowMeshModifier::Start() {
    UpdateMaterialProperty();
}

void TrackMetalRainbowMeshModifier::DeclareRefs(engine::RefList& refs) {
    refs(meshGenerator);
    refs(surfaceRenderer);
}

// ---- tube rings ----

float MapV(UVDirection direction, float v) {
    switch (direction) {
        case UVDirection::AB:
            return v;
        case UVDirection::A:
            return 0.49f * v;
        case UVDirection::B:
            return 0.5f + 0.49f * v;
        case UVDirection::BA:
            return 1.0f - v;
    }
    return v;
}

std::vector<UVDirection> TrackTubeRingMeshModifier::SliceDirections(int slices) const {
    std::vector<UVDirection> out;
    UVDirection d = startUvDirection;
    const int p = std::max(1, pad);
    for (int r = 0; r < slices; ++r) {
        if (r == 0) {
            d = startUvDirection;
        } else if (r == slices - 1) {
            d = endUvDirection;
        } else {
            int m = r % p;
            if (m == 1) {
                if (d == UVDirection::AB)
                    d = UVDirection::B;
                else if (d == UVDirection::BA)
                    d = UVDirection::A;
            } else if (m == 0) {
                d = (d == UVDirection::AB || d == UVDirection::B) ? UVDirection::BA
                                                                  : UVDirection::AB;
            }
        }
        out.push_back(d);
    }
    return out;
}

void TrackTubeRingMeshModifier::Remap(engine::Mesh& mesh, int s) const {
    if (s <= 0 || mesh.uvs.size() != mesh.vertexCount()) return;
    const int slices = static_cast<int>(mesh.vertexCount()) / s;
    std::vector<UVDirection> dirs = SliceDirections(slices);
    for (int r = 0; r < slices; ++r)
        for (int k = r * s; k < r * s + s; ++k) mesh.uvs[k].y = MapV(dirs[r], mesh.uvs[k].y);
    mesh.MarkDirty();
}

void TrackTubeRingMeshModifier::ModifyMesh(engine::SplineMeshGenerator& g) {
    if (g.generatedMesh()) Remap(*g.generatedMesh(), SliceVertices(g));
}

void TrackTubeRingMeshModifier::UpdateMaterialProperty() {
    for (std::size_t k = 0; k < 3 && k < node()->childCount(); ++k) {
        auto* r = node()->GetChild(k)->GetComponent<engine::MeshRenderer>();
        if (!r) continue;
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        block.SetColor("_ColorA", colorA);
        block.SetColor("_ColorB", colorB);
        if (k == 0) block.SetVector("_MainTex_ST", {surfaceNormalTiling, 0, 0});
        r->SetPropertyBlock(block);
    }
}

void TrackTubeRingMeshModifier::OnValidate() {
    UpdateMaterialProperty();
    auto generatorOf = [&](std::size_t k) -> engine::SplineMeshGenerator* {
        if (k >= node()->childCount()) return nullptr;
        return node()->GetChild(k)->GetComponent<engine::SplineMeshGenerator>();
    };
    for (std::size_t k : {0u, 2u}) {
        if (auto* g = generatorOf(k)) {
            g->channel(0).repeatCount = std::clamp(count, 1, 100);
            g->channel(0).SetVTiling(maskTiling);
        }
    }
    if (auto* g = generatorOf(1)) g->channel(0).repeatCount = std::clamp(ringCount, 1, 100);
    for (std::size_t k : {0u, 2u, 1u})
        if (auto* g = generatorOf(k)) g->Rebuild();
}

void TrackTubeRingMeshModifier::Start() {
    UpdateMaterialProperty();
}

// ---- aligner ----

void ChildAligner::OnValidate() {
    if (!apply) return;
    glm::vec3 origin = transform().position();
    glm::quat rotation = transform().rotation();
    for (std::size_t k = 0; k < node()->childCount(); ++k)
        node()->GetChild(k)->transform().SetPosition(origin +
                                                     rotation * (padding * static_cast<float>(k)));
}

}  // namespace game
