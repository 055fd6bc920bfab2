#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/spline/TrackPath.h"
#include "engine/spline/TrackSamples.h"
#include "game/visuals/TrackMeshModifiers.h"

namespace game {
namespace {

/// A mesh of `n` vertices, each at a place of its own: vertex k at (k, 1 + k / 100, 10 k).
std::shared_ptr<engine::Mesh> Numbered(int n) {
    auto m = std::make_shared<engine::Mesh>("Numbered");
    for (int k = 0; k < n; ++k) {
        float f = static_cast<float>(k);
        m->positions.emplace_back(f, 1 + f / 100, 10 * f);
        m->uvs.emplace_back(0.25f, 0.75f);
    }
    return m;
}

class AsphaltWallTest : public ::testing::Test {
protected:
    engine::Engine engine;
};

TEST_F(AsphaltWallTest, TwoSlicesLowerTheirShellAndCapBothEnds) {
    struct Case {
        bool lower;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower ? "lowering" : "not lowering");
        auto mesh = Numbered(72);
        const auto before = mesh->positions;
        engine::Node* n = engine::Node::Create("Wall");
        auto* w = n->AddComponent<TrackAsphaltWallMeshModifier>();
        w->modifyWallMeshVertex = c.lower;
        ASSERT_TRUE(w->Apply(*mesh));
        const auto& v = mesh->positions;
        if (c.lower) {
            EXPECT_EQ(v[0], glm::vec3(before[3].x, -160, before[3].z));
            EXPECT_EQ(v[1], glm::vec3(before[2].x, -160, before[2].z));
            // r 4..14 drop the odd partner; 16 takes 17's place; 18 drops 21; 20 takes 19's.
            EXPECT_EQ(v[5], glm::vec3(before[4].x, -160, before[4].z));
            EXPECT_EQ(v[16], glm::vec3(before[17].x, -160, before[17].z));
            EXPECT_EQ(v[21], glm::vec3(before[18].x, -160, before[18].z));
            EXPECT_EQ(v[20], glm::vec3(before[19].x, -160, before[19].z));
            EXPECT_EQ(v[22], glm::vec3(before[23].x, -160, before[23].z));
            EXPECT_EQ(v[35], glm::vec3(before[34].x, -160, before[34].z));
            EXPECT_EQ(v[36], glm::vec3(before[39].x, -160, before[39].z)) << "second slice";
            EXPECT_EQ(v[2], before[2]) << "sources stay";
            EXPECT_EQ(v[4], before[4]);
        } else {
            EXPECT_EQ(v, before);
        }
        for (std::size_t k = 0; k < v.size(); ++k)
            EXPECT_FLOAT_EQ(mesh->uvs[k].x, 0.01f * (v[k].y + 160)) << "U by height " << k;
        EXPECT_FLOAT_EQ(mesh->uvs[7].y, 0.75f) << "V untouched";

        struct Cap {
            const std::shared_ptr<engine::Mesh>& mesh;
            std::vector<int> corners;
        } caps[] = {{w->fillFirstMesh, {34, 35, 16, 17}}, {w->fillLastMesh, {38, 37, 56, 55}}};
        const float us[4] = {1, 1, 0, 0};
        for (const Cap& cap : caps) {
            ASSERT_TRUE(cap.mesh);
            EXPECT_EQ(cap.mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
            ASSERT_EQ(cap.mesh->positions.size(), 4u);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(cap.mesh->positions[k], v[cap.corners[k]]) << "corner " << k;
                EXPECT_EQ(cap.mesh->uvs[k], glm::vec2(us[k], v[cap.corners[k]].y + 160));
            }
            EXPECT_EQ(cap.mesh->normals.size(), 4u);
        }
        // A second rebuild empties and refills the same caps.
        const engine::Mesh* first = w->fillFirstMesh.get();
        ASSERT_TRUE(w->Apply(*mesh));
        EXPECT_EQ(w->fillFirstMesh.get(), first);
        EXPECT_EQ(w->fillFirstMesh->positions.size(), 4u);
    }
}

TEST_F(AsphaltWallTest, TooFewVerticesChangeNothing) {
    auto mesh = Numbered(35);
    const auto before = mesh->positions;
    engine::Node* n = engine::Node::Create("Wall");
    auto* w = n->AddComponent<TrackAsphaltWallMeshModifier>();
    EXPECT_FALSE(w->Apply(*mesh));
    EXPECT_EQ(mesh->positions, before);
    EXPECT_FALSE(w->fillFirstMesh);
}

TEST_F(AsphaltWallTest, ARoadOnItsGeneratorStandsOnAWallAndItsCapsCollide) {
    engine::Node* road = engine::Node::Create("Road");
    engine::TrackPath path({0, 30, 0}, 90, 8);
    path.Straight(20);
    road->AddComponent<engine::SplineComputer>()->spline = path.ToSpline();
    road->AddComponent<engine::MeshRenderer>();
    auto* g = road->AddComponent<engine::SplineMeshGenerator>();
    g->channel(0).AddSampleMesh(engine::TrackSamples::RoadWithWalls());
    g->channel(0).repeatCount = 5;
    auto* w = road->AddComponent<TrackAsphaltWallMeshModifier>();
    w->height = -2;
    w->generator = g;
    engine::Node* holder = engine::Node::Create("FillFirst", road);
    holder->AddComponent<engine::MeshRenderer>();
    auto* collider = holder->AddComponent<engine::MeshCollider>();
    w->fillFirstMeshHolder = holder;
    g->overriders.push_back(w);
    g->Rebuild();

    const auto& v = g->generatedMesh()->positions;
    ASSERT_EQ(v.size(), 5u * 36);
    for (int slice = 0; slice < 5; ++slice) {
        const int b = slice * 36;
        EXPECT_FLOAT_EQ(v[b + 14].y, 30) << "the road stays";
        EXPECT_FLOAT_EQ(v[b + 2].y, 30.9f) << "the wall top stays";
        EXPECT_FLOAT_EQ(v[b + 11].y, -2) << "the fascia reaches the ground";
        EXPECT_FLOAT_EQ(v[b + 28].y, -2);
        EXPECT_FLOAT_EQ(v[b + 0].y, -2) << "the underside closes the block";
    }
    EXPECT_EQ(holder->GetComponent<engine::MeshRenderer>()->mesh, w->fillFirstMesh);
    EXPECT_EQ(collider->mesh(), w->fillFirstMesh);
    // The start cap spans the block's whole width below the road.
    float lo = 1e9f, hi = -1e9f;
    for (const glm::vec3& p : w->fillFirstMesh->positions)
        lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    EXPECT_NEAR(hi - lo, 11, 1e-3f);

    // Gone, it takes itself off the generator's list.
    engine::DestroyImmediate(w);
    EXPECT_TRUE(g->overriders.empty());
}

TEST(RainbowTest, EachSliceTakesTheNextColourFromTheStartIndex) {
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, none{0};
    struct Case {
        int start;
        std::vector<glm::vec4> want;  // per slice of two vertices, then the leftover vertex
    } cases[] = {
        {1, {green, blue, red, green, none}},
        {0, {red, green, blue, red, none}},
        {5, {blue, red, green, blue, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto mesh = Numbered(9);  // four slices of two and one vertex past them
        TrackMetalRainbowMeshModifier r;
        r.colors = {red, green, blue};
        r.startColorIndex = c.start;
        r.Paint(*mesh, 2);
        ASSERT_EQ(mesh->colors.size(), 9u);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(mesh->colors[k], c.want[k / 2]) << "vertex " << k;
    }
    auto mesh = Numbered(4);
    mesh->colors.assign(4, glm::vec4(0.5f));
    TrackMetalRainbowMeshModifier empty;
    empty.Paint(*mesh, 2);
    EXPECT_EQ(mesh->colors[0], glm::vec4(0.5f)) << "no colours: the mesh keeps its own";
}

TEST(TubeRingTest, SlicesWalkTheDirectionsByPad) {
    using D = UVDirection;
    struct Case {
        int slices;
        int pad;
        std::vector<D> want;
    } cases[] = {
        {5, 1, {D::A, D::AB, D::BA, D::AB, D::B}},
        {6, 2, {D::A, D::A, D::AB, D::B, D::BA, D::B}},
        {1, 1, {D::A}},
        {2, 3, {D::A, D::B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slices) + " slices, pad " + std::to_string(c.pad));
        TrackTubeRingMeshModifier t;
        t.pad = c.pad;
        EXPECT_EQ(t.SliceDirections(c.slices), c.want);
    }
    struct Map {
        D d;
        float v, want;
    } maps[] = {{D::AB, 0.6f, 0.6f},
                {D::A, 1, 0.49f},
                {D::B, 0, 0.5f},
                {D::B, 1, 0.99f},
                {D::BA, 0.25f, 0.75f}};
    for (const Map& m : maps) EXPECT_FLOAT_EQ(MapV(m.d, m.v), m.want);

    // The remap on a mesh: 5 slices of 2 vertices, V 1 everywhere.
    auto mesh = Numbered(10);
    for (auto& uv : mesh->uvs) uv.y = 1;
    TrackTubeRingMeshModifier t;
    t.Remap(*mesh, 2);
    const float want[5] = {0.49f, 1, 0, 1, 0.99f};
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(mesh->uvs[k].y, want[k / 2]) << k;
}

TEST(ChildAlignerTest, ChildrenLineUpAlongTheObjectsOwnAxes) {
    engine::Engine engine;
    engine::Node* n = engine::Node::Create("Row");
    n->transform().SetPosition({3, 1, 2});
    n->transform().SetEulerAngles({0, 90, 0});
    ASSERT_NEAR(n->transform().forward().x, 1, 1e-5f) << "yaw 90 faces +X";
    for (int k = 0; k < 3; ++k)
        engine::Node::Create("Child", n)->transform().SetPosition({0, 50, 0});
    auto* a = n->AddComponent<ChildAligner>();
    a->padding = {0, 0, 5};
    a->OnValidate();
    for (int k = 0; k < 3; ++k) {
        glm::vec3 p = n->GetChild(k)->transform().position();
        EXPECT_NEAR(glm::distance(p, glm::vec3(3 + 5 * k, 1, 2)), 0, 1e-4f) << "child " << k;
    }
    a->apply = false;
    n->GetChild(1)->transform().SetPosition({0, 0, 0});
    a->OnValidate();
    EXPECT_NEAR(glm::length(n->GetChild(1)->transform().position()), 0, 1e-5f) << "off: left alone";
}

}  // namespace
}  // namespace game
