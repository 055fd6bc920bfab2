/*
 * Builds each shape by appending vertices and clockwise index triples to a new mesh, then passing
 * it through Finish for colours and bounds. Flat-sided shapes are made from AddQuad and
 * AddTriangle, while curved ones and the plane lay out rows of vertices and compute indices from
 * the row length. FromData is the exception: it takes finished lists and relies on Mesh::Validate
 * to make them consistent.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The index the next added vertex will get, so it must be read before adding the vertices it is
// meant for.
std::uint32_t Base(const Mesh& m) {
    return static_cast<std::uint32_t>(m.positions.size());
}

// Growing the three lists together keeps them at one entry per position.
void AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

// Corners a, b, c, d run clockwise seen from the side the normal points to.
void AddQuad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
             const glm::vec3& d, const glm::vec3& n) {
    std::uint32_t i = Base(m);
    AddVertex(m, a, n, {0, 0});
    AddVertex(m, b, n, {0, 1});
    AddVertex(m, c, n, {1, 1});
    AddVertex(m, d, n, {1, 0});
    // Splits the quad along a–c. With i = 4 the triangles are 4, 5, 6 and 4, 6, 7. The four
    // vertices belong to this quad alone, so its normal is not blended with a neighbour's.
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void AddTriangle(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& n, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
    std::uint32_t i = Base(m);
    AddVertex(m, a, n, ua);
    AddVertex(m, b, n, ub);
    AddVertex(m, c, n, uc);
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
}

// Has to come last: the colour count and the bounds are both taken from the finished positions.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->colors.assign(m->positions.size(), glm::vec4(1));
    m->MarkDirty();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>("Box");
    glm::vec3 h = size * 0.5f;
    // Each face seen from outside: bottom-left, top-left, top-right, bottom-right.
    AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
            {-1, 0, 0});
    AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
            {0, -1, 0});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
            {0, 0, -1});
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Ramp(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>("Ramp");
    glm::vec3 h = size * 0.5f;
    // Floor at y = -h.y; the top edge runs along x at (y = +h.y, z = +h.z).
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
            {0, -1, 0});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    // Perpendicular to the slope's rise (0, size.y, size.z), as their dot product is zero. A unit
    // cube gives about (0, 0.707, -0.707), which is up and back.
    glm::vec3 slope = glm::normalize(glm::vec3(0, size.z, -size.y));
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, -h.y, -h.z}, slope);
    AddTriangle(*m, {h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0}, {0, 0}, {1, 1},
                {1, 0});
    // The UVs mirror those of the other side, so u runs left to right on both when seen from
    // outside.
    AddTriangle(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0}, {0, 0},
                {0, 1}, {1, 0});
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("Cylinder");
    // Fewer than three segments enclose no volume; the upper limit bounds the vertex count.
    segments = std::clamp(segments, 3, 1024);
    float hy = height * 0.5f;
    // Side: a ring of vertices top and bottom, the seam doubled so the UVs wrap cleanly.
    for (int i = 0; i <= segments; ++i) {
        // Runs from 0 to 1 inclusive: the first and last columns share a place but have u = 0 and
        // u = 1. Sixteen segments therefore make 17 columns, or 34 side vertices.
        float u = static_cast<float>(i) / segments;
        float a = u * 2.0f * kPi;
        glm::vec3 n(std::sin(a), 0, std::cos(a));
        AddVertex(*m, n * radius + glm::vec3(0, -hy, 0), n, {u, 0});
        AddVertex(*m, n * radius + glm::vec3(0, hy, 0), n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Column i stores its bottom vertex at 2i and its top at 2i + 1. For i = 1 the triangles
        // are 2, 5, 3 and 2, 4, 5, both clockwise from outside.
        std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m->indices.insert(m->indices.end(), {b0, t1, t0, b0, b1, t1});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? hy : -hy;
        glm::vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        // The caps get their own rim vertices because their normals point along Y, while those of
        // the side point outwards.
        std::uint32_t centre = Base(*m);
        AddVertex(*m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            float a = static_cast<float>(i) / segments * 2.0f * kPi;
            // A unit direction, so the UV disc fills the image whatever the radius: d.x = 1 gives
            // u = 1 and d.x = -1 gives u = 0.
            glm::vec3 d(std::sin(a), 0, std::cos(a));
            AddVertex(*m, d * radius + glm::vec3(0, y, 0), n,
                      {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            // The cap's rim has no doubled seam, so the modulo joins the last vertex to the first:
            // with 16 segments, i = 15 gives b = centre + 1.
            std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % segments;
            // Angles grow clockwise seen from +Y, so the top keeps that order and the bottom
            // turns it round.
            if (cap == 0)
                m->indices.insert(m->indices.end(), {centre, a, b});
            else
                m->indices.insert(m->indices.end(), {centre, b, a});
        }
    }
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int meridians, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    meridians = std::clamp(meridians, 3, 1024);
    rings = std::clamp(rings, 2, 1024);
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float polar = v * kPi;  // 0 at the north pole
        for (int s = 0; s <= meridians; ++s) {
            float u = static_cast<float>(s) / meridians;
            float a = u * 2.0f * kPi;
            // At the poles sin(polar) is practically zero, so a whole row falls on one point, yet
            // each of its vertices keeps its own u.
            glm::vec3 n(std::sin(polar) * std::sin(a), std::cos(polar),
                        std::sin(polar) * std::cos(a));
            // v counts down from the north pole while image coordinates count up from the bottom,
            // hence the flip.
            AddVertex(*m, n * radius, n, {u, 1.0f - v});
        }
    }
    // One more than the meridians, because each ring repeats its first vertex at the seam.
    std::uint32_t row = meridians + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < meridians; ++s) {
            // a and b lie on the upper ring, c and d below them. With 16 meridians, r = 1 and s =
            // 2 give a = 19, b = 20, c = 36, d = 37.
            std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // The triangle that would collapse onto a pole is left out.
            if (r != 0) m->indices.insert(m->indices.end(), {a, d, b});
            // In the last band c and d are both the south pole, just as a and b are the north pole
            // in the first. With 16 meridians and 12 rings, 16 × (2 × 12 - 2) = 352 triangles
            // remain.
            if (r != rings - 1) m->indices.insert(m->indices.end(), {a, c, d});
        }
    }
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int cellsX, int cellsZ) {
    auto m = std::make_shared<Mesh>("Plane");
    // At least one cell keeps the divisions below valid; at most 4096 per side keeps vertex
    // numbers well within 32 bits.
    cellsX = std::clamp(cellsX, 1, 4096);
    cellsZ = std::clamp(cellsZ, 1, 4096);
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            float u = static_cast<float>(x) / cellsX, v = static_cast<float>(z) / cellsZ;
            AddVertex(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    std::uint32_t row = cellsX + 1;
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            // With two cells across, a row holds 3 vertices, so cell (1, 1) has a = 4, b = 5, c =
            // 7, d = 8. The order a, c, d runs clockwise seen from above.
            std::uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>("Quad");
    float hx = width * 0.5f, hy = height * 0.5f;
    AddQuad(*m, {-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, {0, 0, -1});
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::FromData(std::vector<glm::vec3> positions,
                                            std::vector<std::uint32_t> indices,
                                            std::vector<glm::vec3> normals,
                                            std::vector<glm::vec2> uvs,
                                            std::vector<glm::vec4> colors) {
    auto m = std::make_shared<Mesh>("Mesh");
    m->positions = std::move(positions);
    m->indices = std::move(indices);
    m->normals = std::move(normals);
    m->uvs = std::move(uvs);
    m->colors = std::move(colors);
    m->Validate();
    // Validate has already emptied a normal list of the wrong length, so this one test covers both
    // missing and mismatched normals. It must run after the bad triangles are gone.
    if (m->normals.size() != m->positions.size()) m->RecalculateNormals();
    // Needed even after Validate, which marks the mesh only when it dropped indices and cannot
    // know about normals computed since.
    m->MarkDirty();
    return m;
}

}  // namespace engine
