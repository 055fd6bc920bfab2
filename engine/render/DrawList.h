#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace engine {

class Material;
class MeshRenderer;
class PropertySheet;

/// What one instance of a batch sends to the GPU: its model matrix and the shader's
/// instanced properties.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 properties[2];
};

/// Draws that share mesh, sub-mesh, material and program, sent as one instanced call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    SubMesh subMesh;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    std::uint32_t keywordMask = 0;  ///< bit i: the shader's keyword i is on
    /// Overrides of the batch's one renderer: its slot block, then its renderer block. Null
    /// in merged batches, whose overrides are instanced properties only.
    const PropertySheet* overrides[2] = {nullptr, nullptr};
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    int queue = 2000;
    BlendMode blend = BlendMode::Opaque;
    bool receiveShadows = true;
};

/// The visible renderers of one camera (or the shadow casters of one light), culled against
/// a frustum, sorted and merged into batches: opaque ones by program, material and mesh so
/// that repeated pieces become one call, transparent ones from far to near.
class DrawList {
public:
    enum class Purpose { Colour, ShadowCasters };

    void Build(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum,
               unsigned layerMask, const glm::vec3& viewPosition, Purpose purpose);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<InstanceData>& instances() const { return instances_; }
    /// Renderers that passed the frustum, and those that did not.
    int visibleCount() const { return visible_; }
    int culledCount() const { return culled_; }
    /// Index of the first transparent batch (queue 2500 and above).
    std::size_t firstTransparent() const { return firstTransparent_; }

private:
    struct Item {
        std::uint64_t key0;
        std::uint64_t key1;
        std::uint64_t key2;
        float distance;
        MeshRenderer* renderer;
        const Material* material;
        const Shader* shader;
        std::uint32_t keywordMask;
        int slot;
        SubMesh subMesh;
        const PropertySheet* overrides[2];
    };

    std::vector<Item> items_;
    std::vector<DrawBatch> batches_;
    std::vector<InstanceData> instances_;
    int visible_ = 0;
    int culled_ = 0;
    std::size_t firstTransparent_ = 0;
};

}  // namespace engine
