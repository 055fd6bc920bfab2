#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh;

/// One layer of a SplineMeshGenerator's mesh, drawn with material slot = its index: which
/// sample meshes to lay along the spline, how many times, and how to place and texture them.
///
/// Sample space: x to the right of the spline, y up from it, z along it (metres).
/// - Extrude: each sample is a cross-section slice in the X/Y plane (z is an offset along the
///   spline, normally 0). Its index list is read as pairs, each pair (a, b) one face of the
///   section; seen from behind (looking along +Z) the face's front is to the left of a → b,
///   so the outline of a solid runs clockwise. Without indices, vertices 2k and 2k+1 make face
///   k. Pairs whose two vertices share a place make no face. Slices cycle through the samples
///   that have as many vertices as the first; slice s's vertices are s·n … s·n + n − 1.
/// - Repeat: each sample is a segment of 3D triangles; its Z extent is stretched to one
///   repeatCount-th of the spline and bent along it, copies cycling through the samples.
class SplineMeshChannel {
public:
    enum class Kind { Extrude, Repeat };
    /// Distance: V = metres from the channel's start / tileLength (the sample's V is unused).
    /// Sample: the sample's own UVs, V moved on by one per slice or copy.
    enum class UvMode { Distance, Sample };

    explicit SplineMeshChannel(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    Kind kind = Kind::Extrude;
    /// Extrude: slices, evenly spaced by distance from the start to the end of the spline
    /// (one slice makes no faces). Repeat: copies of the segment, end to end.
    int repeatCount = 2;
    /// Shared with whoever made them; never changed by the generator.
    std::vector<std::shared_ptr<const Mesh>> sampleMeshes;

    /// The sample is turned by `rotation` (Euler degrees), scaled, then moved by `offset` and
    /// the generator's offset (metres, sample space).
    glm::vec3 rotation{0};
    glm::vec3 scale{1};
    glm::vec3 offset{0};
    /// Each axis of the placement scale (scale × the spline's size) is at least this large.
    glm::vec3 minScale{0};
    /// Off: the spline's point sizes do not scale this channel.
    bool useSplineSize = true;

    UvMode uvMode = UvMode::Distance;
    /// Metres of track per unit of V in Distance mode.
    float tileLength = 10.0f;
    /// UVs are multiplied by this, then moved by uvOffset.
    glm::vec2 uvScale{1, 1};
    glm::vec2 uvOffset{0, 0};
    /// Multiplies the samples' vertex colours (white where a sample has none).
    glm::vec4 tint{1, 1, 1, 1};

    void AddSampleMesh(std::shared_ptr<const Mesh> mesh);
    /// Null when `index` is out of range.
    std::shared_ptr<const Mesh> sampleMesh(int index) const;
    int sampleMeshCount() const { return static_cast<int>(sampleMeshes.size()); }

    /// Scales V over the channel's whole length (U stays).
    void SetVTiling(float v) { uvScale.y = v; }
    /// Scales U and V.
    void SetVTiling(const glm::vec2& tiling) { uvScale = tiling; }
    glm::vec2 vTiling() const { return uvScale; }
};

}  // namespace engine
