#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/spline/SplineMeshChannel.h"

namespace engine {

class Mesh;
class Spline;
class SplineComputer;
class MeshGeneratorOverrider;

/// Builds one Mesh by laying sample meshes along a spline (see SplineMeshChannel), for the
/// MeshRenderer on its node (whose mesh it sets) and for whatever else wants the shape, such
/// as a collider (onMeshBuilt). The mesh is in this node's local space; it is rebuilt at once
/// by Rebuild, when the component wakes, and in LateUpdate after its spline changed.
///
/// A rebuild writes every channel (channel i is sub-mesh i), then calls the overriders in list
/// order, then clears what the clear flags ask for, then recomputes the bounds and tells
/// onMeshBuilt. V grows with distance along the spline (see SplineMeshChannel::UvMode).
class SplineMeshGenerator : public Component {
public:
    SplineMeshGenerator();
    /// A copy (a template's instance) builds its own mesh and starts without onMeshBuilt,
    /// whose captures belong to the original.
    SplineMeshGenerator(const SplineMeshGenerator& other);
    ~SplineMeshGenerator() override;

    /// The spline to follow; null means the SplineComputer on this node.
    Ref<SplineComputer> spline;
    /// Added to every channel's placement (metres: x right, y up, z along the spline).
    glm::vec3 offset{0};
    /// The part of the spline covered, as percents (clipFrom below clipTo).
    double clipFrom = 0;
    double clipTo = 1;
    /// Rebuild in LateUpdate when the spline's version moves.
    bool autoRebuild = true;

    /// Not owned; null entries are skipped. Component overriders in the same template are
    /// pointed at their copies when the template is instantiated.
    std::vector<MeshGeneratorOverrider*> overriders;
    /// Extra UV sets go. Accepted and kept for content written that way, but our Mesh has a
    /// single UV set, so there is nothing for them to clear.
    bool clearUv2 = false;
    bool clearUv3 = false;
    bool clearUv4 = false;
    /// Vertex colours go (the list is emptied, so the mesh draws white).
    bool clearColor = false;
    /// Called after every rebuild with the finished mesh (the same object each time).
    std::function<void(const std::shared_ptr<Mesh>&)> onMeshBuilt;

    /// Channel `index`; a fresh generator has one. Asking past the end adds empty channels up
    /// to it (at most 64 in all; beyond that, and for negative indices, the nearest one).
    SplineMeshChannel& channel(int index);
    int channelCount() const { return static_cast<int>(channels_.size()); }
    SplineMeshChannel& AddChannel(std::string name = {});
    void RemoveChannel(int index);

    /// Builds the mesh now (logged once and left empty without a spline).
    void Rebuild();
    /// The generated mesh, created on the first rebuild and reused after; overriders edit it.
    const std::shared_ptr<Mesh>& generatedMesh() const { return mesh_; }

    /// Where a channel's output sits in the generated mesh.
    struct ChannelSpan {
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        /// Extrude: slices; repeat: copies.
        std::uint32_t count = 0;
        /// Extrude: vertices per slice; repeat: 0.
        std::uint32_t verticesPerSlice = 0;
    };
    /// From the last rebuild, one per channel.
    const std::vector<ChannelSpan>& channelSpans() const { return spans_; }
    /// How many rebuilds have run.
    std::uint64_t buildCount() const { return buildCount_; }

    void Awake() override;
    void LateUpdate() override;
    void DeclareRefs(RefList& refs) override;

private:
    SplineComputer* ResolveSpline() const;
    void WriteChannel(const SplineMeshChannel& channel, const Spline& spline,
                      const glm::mat4* toLocal, ChannelSpan& span);

    std::deque<SplineMeshChannel> channels_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<ChannelSpan> spans_;
    std::uint64_t buildCount_ = 0;
    bool building_ = false;  // an overrider that asks for a rebuild must not recurse
    const SplineComputer* builtFrom_ = nullptr;
    std::uint64_t builtVersion_ = 0;
};

}  // namespace engine
