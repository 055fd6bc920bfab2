#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Mesh;
class Material;

/// Draws a mesh at its node with one material per sub-mesh. Property overrides come from a
/// block for the whole renderer and a block per material slot; for each property the slot's
/// block wins over the renderer's, which wins over the material, which wins over the shader's
/// default. Renderers sharing mesh and material are drawn instanced.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    /// A copy (a template's instance) shares the materials and makes its own copy on material().
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<Mesh> mesh;
    /// One per sub-mesh; extra ones are ignored, missing ones leave their sub-mesh undrawn.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of its first material, made on first call (later changes to
    /// the shared material no longer reach it). Null without a material.
    std::shared_ptr<Material> material();

    /// Copies the renderer-wide overrides (or those of slot `materialIndex`) into `out`.
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    /// Replaces them; an empty block removes every override.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    bool HasPropertyBlock() const;
    /// The overrides of a slot, null when it has none; for the renderer.
    const MaterialPropertyBlock* slotBlock(int materialIndex) const;
    const MaterialPropertyBlock& rendererBlock() const { return block_; }

    /// The mesh's bounds in world space; empty at the node's position without a mesh.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Index in the renderer's list while registered; for the renderer.
    int registrySlot = -1;

    /// The pose this renderer last cast its shadow from, so the sun's shadow can tell resting
    /// casters from moving ones; kept by SunShadow, not copied with the renderer.
    struct ShadowPose {
        glm::mat4 model{1};
        std::uint32_t mesh = 0;  ///< Mesh::sortId(), 0 before the first look
        std::uint64_t meshVersion = 0;
        std::uint64_t frame = 0;  ///< the frame it was last looked at
        int stillFrames = 0;      ///< frames since it last changed, up to the settle time
    };
    ShadowPose shadowPose;

private:
    bool ownsMaterial_ = false;
    MaterialPropertyBlock block_;
    std::vector<MaterialPropertyBlock> slotBlocks_;
};

}  // namespace engine
