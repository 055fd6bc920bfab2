/*
 * Turns a list of renderers into instanced draw batches. Build culls the renderers and adds one
 * item with three sort keys to items_ for each slot that can be drawn, sorts the items, then walks
 * them in order, giving each an instance and opening a new batch when it cannot join the last one.
 * Because only neighbours in the sorted order merge, the keys decide the batching as well as the
 * draw order.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

constexpr int kTransparentQueue = 2500;

// Overrides made only of instanced properties can ride along in a merged batch.
bool OnlyInstanced(const PropertySheet* sheet, const std::vector<int>& instanced) {
    if (!sheet) return true;
    for (const PropertyValue& v : sheet->values())
        if (std::find(instanced.begin(), instanced.end(), v.id) == instanced.end()) return false;
    return true;
}

// The first hit wins, in the order slot block, renderer block, material, so a slot override hides
// a renderer override of the same property.
const PropertyValue* Resolve(const PropertySheet* const overrides[2], const Material& m, int id) {
    for (int i = 0; i < 2; ++i)
        if (overrides[i])
            if (const PropertyValue* v = overrides[i]->Find(id)) return v;
    return m.Find(id);
}

// The low bits of key2 are 0 for draws that may merge, a unique number for the rest.
constexpr std::uint64_t kSlotBits = 0xFFull << 56;
// Slot 3 of a mergeable draw gives 3 << 56, which is 0 once the slot byte is masked off; a unique
// number leaves a low bit set.
bool Mergeable(std::uint64_t key2) {
    return (key2 & ~kSlotBits) == 0;
}

std::uint32_t FloatKey(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;  // non-negative floats order like their bits
}

}  // namespace

void DrawList::Build(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum,
                     unsigned layerMask, const glm::vec3& viewPosition, Purpose purpose) {
    static const int kMainTex = Shader::PropertyToID("_MainTex");
    items_.clear();
    batches_.clear();
    instances_.clear();
    visible_ = culled_ = 0;
    firstTransparent_ = 0;
    const bool shadow = purpose == Purpose::ShadowCasters;
    std::uint64_t unique = 0;

    for (MeshRenderer* r : renderers) {
        if (!r || !r->mesh || (shadow && !r->castShadows)) continue;
        if (!(layerMask & (1u << (r->node()->layer() & 31)))) continue;
        const Mesh& mesh = *r->mesh;
        if (mesh.indices.empty() || r->sharedMaterials.empty()) continue;
        Bounds world = mesh.bounds().Transformed(r->transform().localToWorldMatrix());
        if (!frustum.Intersects(world)) {
            ++culled_;
            continue;
        }
        ++visible_;
        // Slots pair sub-meshes with materials, and the surplus of either is ignored: 3 sub-meshes
        // with 2 materials draw slots 0 and 1.
        int slots = std::min<int>(mesh.subMeshCount(), static_cast<int>(r->sharedMaterials.size()));
        for (int s = 0; s < slots; ++s) {
            const Material* mat = r->sharedMaterials[s].get();
            if (!mat) continue;
            const Shader* sh = mat->shader().get();
            if (!sh) {
                Log::WarningOnce("render.noshader." + mat->shaderName(), "Renderer: no shader '",
                                 mat->shaderName(), "'; its draws are skipped");
                continue;
            }
            int queue = mat->renderQueue();
            if (shadow && queue >= kTransparentQueue) continue;
            SubMesh sub = mesh.GetSubMesh(s);
            if (sub.indexCount == 0) continue;

            Item it{};
            it.renderer = r;
            it.material = mat;
            it.shader = sh;
            it.slot = s;
            it.subMesh = sub;
            it.overrides[0] = r->slotBlock(s);
            it.overrides[1] = r->rendererBlock().isEmpty() ? nullptr : &r->rendererBlock();
            const auto& inst = sh->instancedIds();
            bool mergeable =
                OnlyInstanced(it.overrides[0], inst) && OnlyInstanced(it.overrides[1], inst);
            std::uint32_t mask = mat->KeywordMask(*sh);
            if (sh->mainTextureKeyword() >= 0) {
                // Looked up through the overrides, so a block that sets or clears the texture also
                // changes the shader variant and with it the batch.
                const PropertyValue* t = Resolve(it.overrides, *mat, kMainTex);
                if (t && t->texture) mask |= 1u << sh->mainTextureKeyword();
            }
            it.keywordMask = mask;
            // Counting starts at 1, so an unmergeable draw has nonzero low bits: slot 2 with the
            // first unique number gives (2 << 56) | 1.
            std::uint64_t slotAndUnique =
                (static_cast<std::uint64_t>(s) << 56) | (mergeable ? 0 : ++unique);
            if (shadow) {
                it.key0 = 0;
                it.key1 = mesh.sortId();
                // Casters sort by mesh, then slot; dropping the unique number lets renderers with
                // differing overrides share a shadow batch.
                it.key2 = slotAndUnique & kSlotBits;
            } else if (queue < kTransparentQueue) {
                // From the top: queue from bit 48, 24 bits of shader serial, 16 bits of keywords
                // from bit 1, shadow receiving in bit 0. Cutting the serial and mask to fit can
                // only cost merges, since the merge test below compares the full values.
                it.key0 = (static_cast<std::uint64_t>(queue) << 48) |
                          ((sh->serial() & 0xFFFFFFull) << 24) | ((mask & 0xFFFFull) << 1) |
                          (r->receiveShadows ? 1 : 0);
                it.key1 = (static_cast<std::uint64_t>(mat->sortId()) << 32) | mesh.sortId();
                it.key2 = slotAndUnique;
            } else {
                it.distance = glm::length(world.center - viewPosition);
                it.key0 = static_cast<std::uint64_t>(queue) << 48;
                // Inverting the bits makes the ascending sort run from far to near: 10.0 has
                // larger bits than 2.0, so its complement is smaller and it draws first.
                it.key1 = ~static_cast<std::uint64_t>(FloatKey(it.distance));
                it.key2 = slotAndUnique;
            }
            items_.push_back(it);
        }
    }

    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return std::tie(a.key0, a.key1, a.key2) < std::tie(b.key0, b.key1, b.key2);
    });

    instances_.reserve(items_.size());
    for (const Item& it : items_) {
        const Mesh* mesh = it.renderer->mesh.get();
        bool merged = false;
        if (!batches_.empty()) {
            DrawBatch& last = batches_.back();
            bool sameDraw = last.mesh == mesh && last.subMesh.firstIndex == it.subMesh.firstIndex &&
                            last.subMesh.indexCount == it.subMesh.indexCount;
            if (shadow) {
                merged = sameDraw;
            } else {
                // A batch that holds overrides came from an unmergeable draw, so nothing may join
                // it, even a draw with no overrides of its own.
                merged = sameDraw && last.material == it.material && last.shader == it.shader &&
                         last.keywordMask == it.keywordMask &&
                         last.receiveShadows == it.renderer->receiveShadows &&
                         last.overrides[0] == nullptr && last.overrides[1] == nullptr &&
                         Mergeable(it.key2);
            }
        }
        if (!merged) {
            DrawBatch b;
            b.mesh = mesh;
            b.subMesh = it.subMesh;
            b.material = it.material;
            b.shader = it.shader;
            b.keywordMask = it.keywordMask;
            // A fixed queue below 2500 keeps shadow batches out of the transparent search at the
            // end.
            b.queue = shadow ? 2000 : it.material->renderQueue();
            b.blend = it.material->blendMode();
            b.receiveShadows = it.renderer->receiveShadows;
            // In the colour pass, a mergeable draw's overrides travel in the instance properties
            // below instead of in the batch.
            if (!Mergeable(it.key2)) {
                b.overrides[0] = it.overrides[0];
                b.overrides[1] = it.overrides[1];
            }
            b.firstInstance = static_cast<std::uint32_t>(instances_.size());
            batches_.push_back(b);
        }
        InstanceData d;
        d.model = it.renderer->transform().localToWorldMatrix();
        const auto& inst = it.shader->instancedIds();
        for (std::size_t k = 0; k < 2; ++k) {
            if (shadow || k >= inst.size()) {
                d.properties[k] = glm::vec4(0);
                continue;
            }
            const PropertyValue* v = Resolve(it.overrides, *it.material, inst[k]);
            d.properties[k] = v && v->type != PropertyType::Texture
                                  ? v->vector
                                  : it.shader->DefaultValue(inst[k]);
        }
        instances_.push_back(d);
        batches_.back().instanceCount++;
    }
    // The queue leads key0, so batches stand in rising queue order and those from the first
    // transparent one on are all transparent; without one, the index equals the batch count.
    firstTransparent_ = batches_.size();
    for (std::size_t i = 0; i < batches_.size(); ++i)
        if (batches_[i].queue >= kTransparentQueue) {
            firstTransparent_ = i;
            break;
        }
}

}  // namespace engine
