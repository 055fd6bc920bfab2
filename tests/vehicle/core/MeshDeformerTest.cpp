#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/core/MeshDeformer.h"
#include "vehicle/core/PlaceholderCarLook.h"

namespace vehicle {
namespace {

// The placeholder body: a divided box with each face's own vertices, 1.8 × 1.2 × 4.3 m.
class MeshDeformerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* root = engine::Node::Create("car");
        parts = PlaceholderCarLook::Build(*root, nlohmann::json::object());
        original = parts.bodyRenderer->mesh;
    }
    glm::vec3 FrontCentre() const {
        engine::Bounds b = mesh().bounds();
        return {b.center.x, b.center.y, b.max().z};
    }

    // Declared before the parts and the mesh pointer, so it is constructed first and destroyed
    // after them.
    engine::Engine engine;
    const engine::Mesh& mesh() const { return *original; }

    CarBodyParts parts;
    std::shared_ptr<engine::Mesh> original;
};

TEST_F(MeshDeformerTest, DentMovesOnlyNearVerticesAndNeverPastTheCap) {
    for (DeformationMode mode : {DeformationMode::Accurate, DeformationMode::Fast}) {
        SCOPED_TRACE(mode == DeformationMode::Fast ? "fast" : "accurate");
        engine::Mesh m(mesh());
        MeshDeformer d;
        d.Bind(m, mode, 16);
        const glm::vec3 at = FrontCentre();
        const float radius = 0.6f;
        // Fast mode measures at cluster centres, which lie up to half a cell from a vertex.
        const float cell = 4.3f / 16;
        const float reach = radius + (mode == DeformationMode::Fast ? cell * 1.75f : 0.0f);
        int moved = 0;
        for (int hit = 0; hit < 10; ++hit) moved = d.Dent(m, at, {0, 0, -1}, 0.1f, radius, 0.25f);
        EXPECT_GT(moved, 0);
        float deepest = 0;
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            glm::vec3 offset = m.positions[i] - mesh().positions[i];
            float len = glm::length(offset);
            deepest = std::max(deepest, len);
            EXPECT_LE(len, 0.25f + 1e-5f);
            if (glm::length(mesh().positions[i] - at) > reach) {
                EXPECT_EQ(len, 0) << i;
            }
            if (len > 0) {
                EXPECT_LT(offset.z, 0) << "pushed along the impact";
            }
        }
        EXPECT_NEAR(deepest, 0.25f, 1e-4f) << "ten hits reach the cap";
        EXPECT_FLOAT_EQ(d.MaxOffset(m), deepest);
    }
}

TEST_F(MeshDeformerTest, VerticesAtOnePlaceMoveAlikeSoSeamsStayClosed) {
    for (DeformationMode mode : {DeformationMode::Accurate, DeformationMode::Fast}) {
        engine::Mesh m(mesh());
        MeshDeformer d;
        d.Bind(m, mode, 6);
        // A corner hit: three faces meet there.
        engine::Bounds b = mesh().bounds();
        d.Dent(m, b.max(), glm::normalize(glm::vec3(-1, -1, -1)), 0.2f, 0.8f, 0.3f);
        for (std::size_t i = 0; i < m.positions.size(); ++i)
            for (std::size_t j = i + 1; j < m.positions.size(); ++j)
                if (mesh().positions[i] == mesh().positions[j]) {
                    // Partners are found by exact equality in the undented mesh and must stay
                    // exactly equal, since a tiny difference would already open a crack between
                    // faces.
                    ASSERT_EQ(m.positions[i], m.positions[j]) << i << " and " << j;
                }
    }
}

TEST_F(MeshDeformerTest, RestoreGivesBackTheOriginalBitForBitAndResolutionSetsClusters) {
    engine::Mesh m(mesh());
    MeshDeformer d;
    d.Bind(m, DeformationMode::Accurate, 8);
    d.Dent(m, FrontCentre(), {0, 0.3f, -1}, 0.2f, 0.9f, 0.3f);
    // Changes the normals as well, so that Restore has both arrays to bring back.
    m.RecalculateNormals();
    ASSERT_NE(m.positions, mesh().positions);
    d.Restore(m);
    EXPECT_EQ(m.positions, mesh().positions);
    EXPECT_EQ(m.normals, mesh().normals);

    int previous = 0;
    for (int resolution : {1, 4, 16, 64}) {
        d.Bind(mesh(), DeformationMode::Fast, resolution);
        // Starting from zero, each finer resolution must give strictly more clusters than the one
        // before.
        EXPECT_GT(d.clusterCount(), previous) << resolution;
        EXPECT_LE(d.clusterCount(), static_cast<int>(mesh().vertexCount()));
        previous = d.clusterCount();
    }
    // Bad hits leave the mesh alone.
    d.Restore(m);
    // The three hits have a direction of zero length, a point that is not a number and a negative
    // depth. Each must report no moved vertices.
    EXPECT_EQ(d.Dent(m, FrontCentre(), {0, 0, 0}, 0.2f, 0.5f, 0.3f), 0);
    EXPECT_EQ(d.Dent(m, {NAN, 0, 0}, {0, 0, -1}, 0.2f, 0.5f, 0.3f), 0);
    EXPECT_EQ(d.Dent(m, FrontCentre(), {0, 0, -1}, -1, 0.5f, 0.3f), 0);
    EXPECT_EQ(m.positions, mesh().positions);
}

TEST_F(MeshDeformerTest, PlaceholderBodyNormalsPointOutwards) {
    // Dents recompute normals from the triangles; the winding must give the outward ones.
    engine::Mesh m(mesh());
    m.RecalculateNormals();
    // A dot product of 0.99 allows about 8 degrees of difference; a triangle wound the wrong way
    // would give a value near -1.
    for (std::size_t i = 0; i < m.normals.size(); ++i)
        EXPECT_GT(glm::dot(m.normals[i], mesh().normals[i]), 0.99f) << i;
}

}  // namespace
}  // namespace vehicle
