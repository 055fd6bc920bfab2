#include "engine/render/MeshRenderer.h"

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Bounds how far a single slot index can grow slotBlocks_.
constexpr int kMaxSlots = 64;
}

// ownsMaterial_ stays false, otherwise material() would let two renderers edit one material.
// registrySlot stays -1 because the copy is not registered yet.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      sharedMaterials(other.sharedMaterials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      block_(other.block_),
      slotBlocks_(other.slotBlocks_) {}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials.front() = std::move(material);
    // The incoming material may be shared, so the next material() call has to clone it again.
    ownsMaterial_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials.front()) return nullptr;
    if (!ownsMaterial_) {
        sharedMaterials.front() = std::make_shared<Material>(*sharedMaterials.front());
        ownsMaterial_ = true;
    }
    return sharedMaterials.front();
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = block_;
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    const MaterialPropertyBlock* b = slotBlock(materialIndex);
    if (b)
        out = *b;
    else
        out.Clear();
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0 || materialIndex >= kMaxSlots) return;
    if (materialIndex >= static_cast<int>(slotBlocks_.size())) {
        // Clearing a slot that was never stored needs no growth. Otherwise the gap fills with
        // empty blocks: setting slot 2 when one exists gives three, with slot 1 empty.
        if (block.isEmpty()) return;
        slotBlocks_.resize(materialIndex + 1);
    }
    slotBlocks_[materialIndex] = block;
}

bool MeshRenderer::HasPropertyBlock() const {
    if (!block_.isEmpty()) return true;
    for (const auto& b : slotBlocks_)
        if (!b.isEmpty()) return true;
    return false;
}

// The pointer leads into slotBlocks_, so it must not be kept across a SetPropertyBlock call that
// may resize the list.
const MaterialPropertyBlock* MeshRenderer::slotBlock(int materialIndex) const {
    if (materialIndex < 0 || materialIndex >= static_cast<int>(slotBlocks_.size())) return nullptr;
    const MaterialPropertyBlock& b = slotBlocks_[materialIndex];
    return b.isEmpty() ? nullptr : &b;
}

Bounds MeshRenderer::bounds() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    // Column 3 of the matrix is the node's world position.
    if (!mesh) return Bounds(glm::vec3(m[3]), glm::vec3(0));
    return mesh->bounds().Transformed(m);
}

void MeshRenderer::OnEnable() {
    if (Renderer* r = Renderer::Instance()) r->Register(this);
}

void MeshRenderer::OnDisable() {
    if (Renderer* r = Renderer::Instance()) r->Unregister(this);
}

}  // namespace engine
