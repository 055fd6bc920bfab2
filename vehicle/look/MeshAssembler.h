#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace vehicle {

/// Collects triangles for the car meshes, sorted into material slots, and turns them into one
/// engine::Mesh with a sub-mesh per slot. Faces are given with their corners clockwise seen
/// from the front (the engine's convention), and their normals follow from that order.
class MeshAssembler {
public:
    explicit MeshAssembler(int slotCount);

    /// A vertex for shared use; `normal` may be left zero and summed up with AccumulateNormal.
    std::uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal = glm::vec3(0),
                            const glm::vec4& color = glm::vec4(1));
    void AddTriangle(int slot, std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Adds `normal` to a shared vertex's normal; Finish normalises the sums.
    void AccumulateNormal(std::uint32_t vertex, const glm::vec3& normal);

    /// Flat-shaded faces with vertices of their own. Degenerate ones are dropped.
    void FlatTriangle(int slot, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                      const glm::vec4& color = glm::vec4(1));
    void FlatQuad(int slot, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                  const glm::vec3& d, const glm::vec4& color = glm::vec4(1));
    /// A flat quad turned, if need be, so that its front looks along `outward`.
    void FlatQuadFacing(int slot, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                        const glm::vec3& d, const glm::vec3& outward,
                        const glm::vec4& color = glm::vec4(1));
    /// A square bar from `a` to `b`, `halfWidth` either side of the line and reaching that far
    /// past both ends, so bars that meet at a point close the joint.
    void Bar(int slot, const glm::vec3& a, const glm::vec3& b, float halfWidth,
             const glm::vec4& color = glm::vec4(1));
    /// The faces of an axis-aligned box, as bits for Box's `skip`.
    enum BoxFace { kRight = 1, kLeft = 2, kTop = 4, kBottom = 8, kFront = 16, kBack = 32 };
    /// An axis-aligned box seen from outside, flat-shaded; faces in `skip` (a face pressed
    /// against the body, never seen) are left out.
    void Box(int slot, const glm::vec3& min, const glm::vec3& max,
             const glm::vec4& color = glm::vec4(1), int skip = 0);
    /// A box with its own axes: centre, half sizes along `axisX`, `axisY` and their cross
    /// product (both unit length and at right angles).
    void OrientedBox(int slot, const glm::vec3& centre, const glm::vec3& half,
                     const glm::vec3& axisX, const glm::vec3& axisY,
                     const glm::vec4& color = glm::vec4(1));
    /// A solid of revolution about the X axis: `profile` points are (x, radius), walked so that
    /// the solid's outside is on the left seen from above the profile with x to the right and
    /// radius up; `segments` around. Flat-shaded, colour per profile segment when given.
    void Revolve(int slot, const std::vector<glm::vec2>& profile, int segments,
                 const std::vector<glm::vec4>& colors = {}, float angleOffset = 0);

    std::size_t vertexCount() const { return positions_.size(); }
    /// The mesh: sub-mesh i holds slot i's triangles (an empty range when it has none).
    std::shared_ptr<engine::Mesh> Finish(const std::string& name);

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colors_;
    std::vector<std::vector<std::uint32_t>> slots_;
};

/// The front normal of a triangle whose corners run clockwise seen from the front; zero for
/// a degenerate one. Its length is twice the triangle's area.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace vehicle
