/*
 * Breaks simple shapes down into triangles and packs them into one mesh. Boxes, bars and solids of
 * revolution all end in FlatQuad, which drops collapsed faces and gives each remaining one its own
 * vertices and a single normal. Smooth surfaces instead share vertices through AddVertex,
 * AddTriangle and AccumulateNormal. Both ways fill the same three vertex arrays, which grow in
 * step, while each slot keeps a list of indices into them until Finish joins the lists.
 */
#include "vehicle/look/MeshAssembler.h"

#include <algorithm>
#include <cmath>

namespace vehicle {
namespace {

constexpr float kPi = 3.14159265358979f;
// Faces smaller than this (square metres, doubled) are seams of collapsed stations.
constexpr float kMinDoubleArea = 1e-7f;

}  // namespace

// For a (0,0,0), b (0,1,0), c (1,1,0) the result is (0,0,-1): the front looks along -Z, and the
// length 1 is twice the area of 0.5.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::cross(b - a, c - a);
}

MeshAssembler::MeshAssembler(int slotCount) : slots_(static_cast<std::size_t>(slotCount)) {}

std::uint32_t MeshAssembler::AddVertex(const glm::vec3& position, const glm::vec3& normal,
                                       const glm::vec4& color) {
    positions_.push_back(position);
    normals_.push_back(normal);
    colors_.push_back(color);
    return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshAssembler::AddTriangle(int slot, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // A slot outside the constructor's count throws here; a negative one does too, since the cast
    // makes it huge.
    auto& list = slots_.at(static_cast<std::size_t>(slot));
    list.insert(list.end(), {a, b, c});
}

// Passing FaceNormal's result without normalising it lets larger faces weigh more in the shared
// normal.
void MeshAssembler::AccumulateNormal(std::uint32_t vertex, const glm::vec3& normal) {
    normals_.at(vertex) += normal;
}

void MeshAssembler::FlatTriangle(int slot, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c, const glm::vec4& color) {
    glm::vec3 n = FaceNormal(a, b, c);
    // The test comes before normalize, which would divide by zero for a collapsed face.
    if (glm::length(n) < kMinDoubleArea) return;
    n = glm::normalize(n);
    std::uint32_t i = AddVertex(a, n, color);
    AddVertex(b, n, color);
    AddVertex(c, n, color);
    AddTriangle(slot, i, i + 1, i + 2);
}

void MeshAssembler::FlatQuad(int slot, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                             const glm::vec3& d, const glm::vec4& color) {
    // The quad is split along a-c. If d equals a, the second half vanishes and a, b, c remains; if
    // b equals c, the first does and a, c, d remains.
    glm::vec3 n1 = FaceNormal(a, b, c), n2 = FaceNormal(a, c, d);
    bool first = glm::length(n1) >= kMinDoubleArea, second = glm::length(n2) >= kMinDoubleArea;
    if (!first && !second) return;
    if (!first || !second) {
        // One corner collapsed: what is left is a triangle.
        if (first)
            FlatTriangle(slot, a, b, c, color);
        else
            FlatTriangle(slot, a, c, d, color);
        return;
    }
    // Both normals are still scaled by area, so in a slightly bent quad the larger half has more
    // say in the shared normal.
    glm::vec3 n = glm::normalize(n1 + n2);
    std::uint32_t i = AddVertex(a, n, color);
    AddVertex(b, n, color);
    AddVertex(c, n, color);
    AddVertex(d, n, color);
    AddTriangle(slot, i, i + 1, i + 2);
    AddTriangle(slot, i, i + 2, i + 3);
}

void MeshAssembler::FlatQuadFacing(int slot, const glm::vec3& a, const glm::vec3& b,
                                   const glm::vec3& c, const glm::vec3& d, const glm::vec3& outward,
                                   const glm::vec4& color) {
    glm::vec3 n = FaceNormal(a, b, c) + FaceNormal(a, c, d);
    // Swapping b and d reverses the winding but keeps the a-c diagonal, so a bent quad keeps its
    // shape.
    if (glm::dot(n, outward) >= 0)
        FlatQuad(slot, a, b, c, d, color);
    else
        FlatQuad(slot, a, d, c, b, color);
}

void MeshAssembler::Bar(int slot, const glm::vec3& a, const glm::vec3& b, float halfWidth,
                        const glm::vec4& color) {
    glm::vec3 along = b - a;
    float len = glm::length(along);
    if (len < 1e-5f) return;
    glm::vec3 dir = along / len;
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), dir);
    // For a vertical bar the cross product with Y vanishes, so X takes its place.
    if (glm::length(side) < 1e-3f) side = glm::cross(glm::vec3(1, 0, 0), dir);
    side = glm::normalize(side);
    glm::vec3 up = glm::cross(dir, side);
    // The cross product of side and up gives back dir, so the length belongs in the z half size. A
    // bar of length 2 with halfWidth 0.1 gets 1.1 there.
    OrientedBox(slot, (a + b) * 0.5f, {halfWidth, halfWidth, len * 0.5f + halfWidth}, side, up,
                color);
}

void MeshAssembler::Box(int slot, const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color,
                        int skip) {
    if (skip == 0) {
        OrientedBox(slot, (lo + hi) * 0.5f, (hi - lo) * 0.5f, {1, 0, 0}, {0, 1, 0}, color);
        return;
    }
    // Picks a corner by 0 for lo and 1 for hi on each axis. lo must not exceed hi: a single
    // swapped axis would turn the faces inward.
    auto P = [&](int x, int y, int z) {
        return glm::vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
    };
    if (!(skip & kRight)) FlatQuad(slot, P(1, 0, 0), P(1, 1, 0), P(1, 1, 1), P(1, 0, 1), color);
    if (!(skip & kLeft)) FlatQuad(slot, P(0, 0, 1), P(0, 1, 1), P(0, 1, 0), P(0, 0, 0), color);
    if (!(skip & kTop)) FlatQuad(slot, P(0, 1, 0), P(0, 1, 1), P(1, 1, 1), P(1, 1, 0), color);
    if (!(skip & kBottom)) FlatQuad(slot, P(0, 0, 1), P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), color);
    if (!(skip & kFront)) FlatQuad(slot, P(1, 0, 1), P(1, 1, 1), P(0, 1, 1), P(0, 0, 1), color);
    if (!(skip & kBack)) FlatQuad(slot, P(0, 0, 0), P(0, 1, 0), P(1, 1, 0), P(1, 0, 0), color);
}

void MeshAssembler::OrientedBox(int slot, const glm::vec3& centre, const glm::vec3& half,
                                const glm::vec3& axisX, const glm::vec3& axisY,
                                const glm::vec4& color) {
    // Left-handed like the engine: x right, y up, z = x cross y forward.
    glm::vec3 axisZ = glm::cross(axisX, axisY);
    glm::vec3 x = axisX * half.x, y = axisY * half.y, z = axisZ * half.z;
    // The signs choose a corner. Because z is derived from the other two axes, the corner orders
    // below face outward for any unit pair at right angles.
    auto P = [&](float sx, float sy, float sz) { return centre + sx * x + sy * y + sz * z; };
    FlatQuad(slot, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), color);
    FlatQuad(slot, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), color);
    FlatQuad(slot, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), color);
    FlatQuad(slot, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), color);
    FlatQuad(slot, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), color);
    FlatQuad(slot, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), color);
}

void MeshAssembler::Revolve(int slot, const std::vector<glm::vec2>& profile, int segments,
                            const std::vector<glm::vec4>& colors, float angleOffset) {
    segments = std::clamp(segments, 3, 256);
    auto at = [&](glm::vec2 p, int s) {
        float a = angleOffset + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec3(p.x, p.y * std::cos(a), p.y * std::sin(a));
    };
    // A profile point with radius 0 collapses one edge of its quads, leaving triangles that close
    // the end. The profile (0,0), (0,r), (w,r), (w,0) with 8 segments thus gives a closed drum of
    // 8 + 16 + 8 = 32 triangles.
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        glm::vec4 color = k < colors.size() ? colors[k] : glm::vec4(1);
        for (int s = 0; s < segments; ++s) {
            // Angles grow from +Y towards +Z; with the profile walked with the outside on its
            // left this order is clockwise seen from outside.
            FlatQuad(slot, at(profile[k], s), at(profile[k], s + 1), at(profile[k + 1], s + 1),
                     at(profile[k + 1], s), color);
        }
    }
}

std::shared_ptr<engine::Mesh> MeshAssembler::Finish(const std::string& name) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->positions = positions_;
    mesh->colors = colors_;
    mesh->normals.resize(normals_.size());
    for (std::size_t i = 0; i < normals_.size(); ++i) {
        float len = glm::length(normals_[i]);
        // A vertex whose normal was never summed, or whose sum cancelled out, gets straight up
        // instead of a division by zero.
        mesh->normals[i] = len > 1e-12f ? normals_[i] / len : glm::vec3(0, 1, 0);
    }
    for (const auto& list : slots_) {
        engine::SubMesh sub;
        // Has to be read before the slot's indices are appended. Slots with 6, 0 and 3 indices
        // start at 0, 6 and 6; the empty one still gets its sub-mesh, so later slots keep their
        // numbers.
        sub.firstIndex = static_cast<std::uint32_t>(mesh->indices.size());
        sub.indexCount = static_cast<std::uint32_t>(list.size());
        mesh->indices.insert(mesh->indices.end(), list.begin(), list.end());
        mesh->subMeshes.push_back(sub);
    }
    mesh->MarkDirty();
    return mesh;
}

}  // namespace vehicle
