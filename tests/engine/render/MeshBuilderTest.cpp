/*
 * Builds the primitive shapes of MeshBuilder and checks that they can be drawn: counts, bounds,
 * normals and triangle winding. One parameterised test runs a table of shapes through the same
 * checks, building each mesh from a function stored in the table. The single tests after it cover
 * what differs by shape or concerns Mesh itself: slope direction, facing, bad input, submesh
 * ranges and the refresh after an edit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/MeshBuilder.h"

namespace engine {
namespace {

struct Shape {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> build;
    std::size_t vertices;
    std::size_t indices;
    glm::vec3 size;
    bool convex;  // every normal points away from the centre
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape;
// without it a failing case is printed as raw bytes.
void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.name;
}

class RenderMeshBuilderTest : public ::testing::TestWithParam<Shape> {};

TEST_P(RenderMeshBuilderTest, CountsBoundsAndOutwardFaces) {
    const Shape& shape = GetParam();
    auto m = shape.build();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertexCount(), shape.vertices);
    EXPECT_EQ(m->indices.size(), shape.indices);
    // Asserted, not just expected, because the loops below use vertex numbers as indices into the
    // normals.
    ASSERT_EQ(m->normals.size(), m->vertexCount());
    ASSERT_EQ(m->uvs.size(), m->vertexCount());
    ASSERT_EQ(m->colors.size(), m->vertexCount());
    EXPECT_NEAR(m->bounds().size().x, shape.size.x, 1e-5f);
    EXPECT_NEAR(m->bounds().size().y, shape.size.y, 1e-5f);
    EXPECT_NEAR(m->bounds().size().z, shape.size.z, 1e-5f);
    EXPECT_NEAR(glm::length(m->bounds().center), 0.0f, 1e-5f) << "centred on the origin";

    for (const glm::vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    if (shape.convex) {
        // The centre was checked to be the origin, so a position doubles as the outward direction:
        // box corner (1, 2, 3) with normal (1, 0, 0) gives 1.
        for (std::size_t i = 0; i < m->vertexCount(); ++i)
            EXPECT_GT(glm::dot(m->normals[i], m->positions[i]), 0.0f) << "vertex " << i;
    }

    // Each triangle runs clockwise seen from where its normals point, which is what the
    // renderer culls by: the geometric normal must agree with the vertex normals.
    for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        std::uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
        ASSERT_LT(std::max({a, b, c}), m->vertexCount());
        glm::vec3 face =
            glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        // Has to come before the normalize below, which would turn a zero-length vector into NaN.
        ASSERT_GT(glm::length(face), 1e-8f) << "degenerate triangle " << t / 3;
        glm::vec3 avg = m->normals[a] + m->normals[b] + m->normals[c];
        // A cosine of 0.5 allows 60 degrees between the two, so smooth vertex normals may lean
        // away from the flat face while a reversed triangle still fails.
        EXPECT_GT(glm::dot(glm::normalize(face), glm::normalize(avg)), 0.5f)
            << "triangle " << t / 3;
    }
}

// The counts can be worked out by hand. The ramp has two triangles and three quads that share no
// corners: 2 * 3 + 3 * 4 = 18 vertices and 2 * 3 + 3 * 6 = 24 indices. The 8 by 6 sphere is a grid
// of 9 * 7 = 63 vertices.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderMeshBuilderTest,
    ::testing::Values(
        Shape{"box",
              [] {
                  return MeshBuilder::Box({2, 4, 6});
              },
              24,
              36,
              {2, 4, 6},
              true},
        Shape{"ramp",
              [] {
                  return MeshBuilder::Ramp({2, 1, 4});
              },
              18,
              24,
              {2, 1, 4},
              false},
        Shape{"cylinder",
              [] { return MeshBuilder::Cylinder(0.5f, 2, 12); },
              52,
              144,
              {1, 2, 1},
              true},
        Shape{"sphere", [] { return MeshBuilder::Sphere(1, 8, 6); }, 63, 240, {2, 2, 2}, true},
        Shape{"plane", [] { return MeshBuilder::Plane(10, 6, 2, 3); }, 12, 36, {10, 0, 6}, false},
        Shape{"quad", [] { return MeshBuilder::Quad(2, 1); }, 4, 6, {2, 1, 0}, false}),
    [](const auto& info) { return info.param.name; });

TEST(RenderMeshBuilder, TheRampRisesTowardsPlusZ) {
    auto m = MeshBuilder::Ramp({2, 1, 4});
    for (const glm::vec3& p : m->positions) {
        if (p.y > 0) {
            EXPECT_FLOAT_EQ(p.z, 2.0f) << "the high edge is at the +Z end";
        }
    }
    int slope = 0;
    for (const glm::vec3& n : m->normals) {
        if (n.y > 0) {
            EXPECT_LT(n.z, 0.0f) << "the slope faces back, towards a car driving up it";
            // The slope runs along (0, 1, 4), so its normal lies along (0, 4, -1) and the ratio is
            // 4.
            EXPECT_NEAR(n.y / -n.z, 4.0f, 1e-4f) << "perpendicular to a rise of 1 over 4";
            ++slope;
        }
    }
    // Proves that the loop found the four slope corners; with no match its checks would have
    // passed without running.
    EXPECT_EQ(slope, 4);
}

TEST(RenderMeshBuilder, FlatShapesFaceTheirDocumentedWay) {
    auto plane = MeshBuilder::Plane(), quad = MeshBuilder::Quad();
    for (const glm::vec3& n : plane->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const glm::vec3& n : quad->normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(RenderMeshBuilder, OutsideDataIsMadeSafeToDraw) {
    // The second triangle points past the vertices; the last index is half a triangle.
    auto m = MeshBuilder::FromData({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 7, 1, 2}, {},
                                   {{0, 0}});
    EXPECT_EQ(m->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(m->uvs.empty()) << "a UV list of the wrong length is dropped";
    // For these corners cross((0, 1, 0), (1, 0, 0)) is (0, 0, -1).
    ASSERT_EQ(m->normals.size(), 3u);
    // Clockwise seen from -Z (left-handed), so the computed normal faces -Z.
    for (const glm::vec3& n : m->normals) EXPECT_NEAR(n.z, -1.0f, 1e-6f);
    EXPECT_EQ(m->bounds().size(), glm::vec3(1, 1, 0));
}

TEST(RenderMeshBuilder, SubMeshesAreClampedToTheIndexList) {
    auto m = MeshBuilder::Box();
    // The box has 36 indices, so the second range, which asks for 100 from index 12, is cut to 24.
    m->subMeshes = {{0, 12}, {12, 100}};
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->GetSubMesh(1).indexCount, 24u);
    EXPECT_EQ(m->GetSubMesh(2).indexCount, 0u);
    EXPECT_EQ(m->GetSubMesh(-1).indexCount, 0u);
}

TEST(RenderMeshBuilder, MarkDirtyRefreshesBoundsAndVersion) {
    auto m = MeshBuilder::Box();
    auto before = m->version();
    for (glm::vec3& p : m->positions) p *= 3.0f;
    // The positions were edited in place, so the cached bounds and the version stay as they were
    // until this call.
    m->MarkDirty();
    EXPECT_GT(m->version(), before);
    EXPECT_EQ(m->bounds().size(), glm::vec3(3));
}

}  // namespace
}  // namespace engine
