#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/MeshGeneratorOverrider.h"
#include "engine/spline/SplineMeshGenerator.h"

namespace engine {
class Mesh;
class MeshRenderer;
class Node;
class SplineMeshGenerator;
class Texture2D;
}  // namespace engine

namespace game {

/// Drops the outer shell of a 36-vertex road slice (engine::TrackSamples::RoadWithWalls) down
/// to `height`, so a road high above the ground stands on a wall that reaches it, and closes
/// both ends of that wall with a cap.
class TrackAsphaltWallMeshModifier : public engine::Component,
                                     public engine::MeshGeneratorOverrider {
public:
    bool modifyWallMeshVertex = true;
    /// Local y the lowered vertices go to.
    float height = -160.0f;
    float normalHeightMapScale = 0.01f;
    /// Where the caps are shown: each holder's MeshRenderer gets its cap, and its MeshCollider,
    /// when it has one, the same mesh.
    engine::Ref<engine::Node> fillFirstMeshHolder;
    engine::Ref<engine::Node> fillLastMeshHolder;
    /// Made on first use and reused by later rebuilds.
    std::shared_ptr<engine::Mesh> fillFirstMesh;
    std::shared_ptr<engine::Mesh> fillLastMesh;
    int sampleMeshVertexCount = 36;

    void ModifyMesh(engine::SplineMeshGenerator& generator) override;
    /// The lowering and the caps on a mesh of whole 36-vertex slices; false (nothing changed)
    /// when it has fewer than 36 vertices.
    bool Apply(engine::Mesh& mesh);
    void DeclareRefs(engine::RefList& refs) override;
    void OnDestroy() override;
    /// The generator it was added to (for taking itself off its list).
    engine::Ref<engine::SplineMeshGenerator> generator;

private:
    void BuildCap(std::shared_ptr<engine::Mesh>& cap, const engine::Mesh& source,
                  const int (&corners)[4], engine::Node* holder) const;
};

/// Paints the slices of a generated mesh one colour each from `colors`, starting at
/// `startColorIndex`, and gives the surface renderer its metal look.
class TrackMetalRainbowMeshModifier : public engine::Component,
                                      public engine::MeshGeneratorOverrider {
public:
    engine::Ref<engine::SplineMeshGenerator> meshGenerator;
    engine::Ref<engine::MeshRenderer> surfaceRenderer;
    int startColorIndex = 0;
    std::vector<glm::vec4> colors;
    std::shared_ptr<engine::Texture2D> normalMap;
    glm::vec2 bumpTiling{1, 1};
    float normalStrength = -1.0f;
    float shininess = 0.12f;
    float albedoStrength = 0.125f;
    int resolution = 4;

    void ModifyMesh(engine::SplineMeshGenerator& generator) override;
    /// Colours of each slice of `verticesPerSlice` vertices; the rest stay zero.
    void Paint(engine::Mesh& mesh, int verticesPerSlice) const;
    void UpdateMaterialProperty();
    /// What editing a setting does: the look, the generator's repeat count, a rebuild.
    void OnValidate();
    /// Empties the surface renderer's overrides.
    void Clear();
    void Start() override;
    void DeclareRefs(engine::RefList& refs) override;
};

/// How a tube slice's V coordinate is remapped: the whole texture, its lower or upper half, or
/// the whole texture flipped.
enum class UVDirection { AB = 0, A = 1, B = 2, BA = 3 };

/// The new V of `v` under `direction`.
float MapV(UVDirection direction, float v);

/// Shifts the V coordinates of a tube's slices so that bands of the texture come at regular
/// ring positions, and colours the tube and its rings.
class TrackTubeRingMeshModifier : public engine::Component, public engine::MeshGeneratorOverrider {
public:
    UVDirection startUvDirection = UVDirection::A;
    UVDirection endUvDirection = UVDirection::B;
    int pad = 1;
    glm::vec4 colorA{0};
    glm::vec4 colorB{0};
    glm::vec2 surfaceNormalTiling{1, 1};
    float maskTiling = 10.0f;
    int count = 5;
    int ringCount = 5;

    void ModifyMesh(engine::SplineMeshGenerator& generator) override;
    /// The direction each of `slices` slices is mapped by.
    std::vector<UVDirection> SliceDirections(int slices) const;
    /// Remaps the V of every whole slice of `verticesPerSlice` vertices.
    void Remap(engine::Mesh& mesh, int verticesPerSlice) const;
    /// Child 0: both colours and the tiling; children 1 and 2: the colours.
    void UpdateMaterialProperty();
    void OnValidate();
    void Start() override;
};

/// Lines its children up `padding` apart along its own axes (child k at padding × k).
class ChildAligner : public engine::Component {
public:
    bool apply = true;
    glm::vec3 padding{0};
    /// What editing a setting does; the builders of scenes call it once their children are in.
    void OnValidate();
};

}  // namespace game
