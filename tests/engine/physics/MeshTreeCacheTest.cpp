#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshTreeCache.h"
#include "engine/physics/ShapeFactory.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

using engine::MeshTreeCache;
using engine::Node;

namespace {

/// A flat sheet of 8 x 8 cells, 10 m across, facing up at height `y`.
std::shared_ptr<engine::Mesh> Sheet(float y = 0) {
    auto mesh = engine::MeshBuilder::Plane(10, 10, 8, 8);
    for (glm::vec3& p : mesh->positions) p.y += y;
    mesh->MarkDirty();
    return mesh;
}

/// The cache starts empty, with its default budget, and is left that way.
class MeshTreeCacheTest : public test::PhysicsTest {
protected:
    void SetUp() override {
        budget_ = MeshTreeCache::budgetBytes();
        MeshTreeCache::Clear();
    }
    void TearDown() override {
        MeshTreeCache::SetBudgetBytes(budget_);
        MeshTreeCache::Clear();
    }

    static std::uint64_t Built() { return MeshTreeCache::stats().built; }

    /// A static mesh collider on a node of its own at `x`, in the world after one step.
    Node* Place(const std::string& name, std::shared_ptr<engine::Mesh> mesh, float x = 0,
                glm::vec3 scale = glm::vec3(1)) {
        Node* n = Node::Create(name);
        n->transform().SetPosition({x, 0, 0});
        n->transform().SetLocalScale(scale);
        n->AddComponent<engine::MeshCollider>()->SetMesh(std::move(mesh));
        Step();
        return n;
    }

    /// Height of what a ray straight down from 20 m finds at (x, z); -1 for nothing.
    static float HeightAt(float x, float z = 0) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast({x, 20, z}, {0, -1, 0}, hit, 100)) return -1;
        return hit.point.y;
    }

private:
    std::size_t budget_ = 0;
};

TEST_F(MeshTreeCacheTest, TheSameTrianglesAtTheSameScaleShareATreeAndAnyChangeBuildsANewOne) {
    struct Case {
        const char* name;
        /// The second mesh, made from the first.
        std::shared_ptr<engine::Mesh> (*second)(const std::shared_ptr<engine::Mesh>& first);
        glm::vec3 scale;
        std::uint64_t built;  // trees the second collider builds
        float height;         // where the ray down the middle meets it
    };
    const Case cases[] = {
        {"the same mesh again", [](const auto& m) { return m; }, glm::vec3(1), 0, 0},
        {"a new mesh with the same triangles", [](const auto&) { return Sheet(); }, glm::vec3(1), 0,
         0},
        {"a copy of the mesh", [](const auto& m) { return std::make_shared<engine::Mesh>(*m); },
         glm::vec3(1), 0, 0},
        {"the same mesh scaled", [](const auto& m) { return m; }, glm::vec3(2, 1, 1), 1, 0},
        {"the sheet raised", [](const auto&) { return Sheet(1.5f); }, glm::vec3(1), 1, 1.5f},
        {"one corner moved",
         [](const auto& m) {
             auto moved = std::make_shared<engine::Mesh>(*m);
             moved->positions.back().y += 0.001f;
             moved->MarkDirty();
             return moved;
         },
         glm::vec3(1), 1, 0},
        {"the triangles' corners in another order",
         [](const auto& m) {
             auto turned = std::make_shared<engine::Mesh>(*m);
             for (std::size_t t = 0; t + 2 < turned->indices.size(); t += 3)
                 std::swap(turned->indices[t + 1], turned->indices[t + 2]);
             turned->MarkDirty();
             return turned;
         },
         glm::vec3(1), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshTreeCache::Clear();
        auto first = Sheet();
        Node* a = Place("First", first);
        engine::DestroyImmediate(a);
        const std::uint64_t before = Built();
        Node* b = Place("Second", c.second(first), 0, c.scale);
        EXPECT_EQ(Built() - before, c.built);
        EXPECT_FLOAT_EQ(HeightAt(1.3f, 0.7f), c.height);
        engine::DestroyImmediate(b);
    }
}

TEST_F(MeshTreeCacheTest, AskingForTrianglesGivesTheirKeptTree) {
    auto sheet = [](float y) { return engine::ShapeFactory::Triangles(*Sheet(y), glm::vec3(1)); };
    const std::uint64_t before = Built();
    auto a = MeshTreeCache::Acquire(sheet(0));
    auto again = MeshTreeCache::Acquire(sheet(0));
    auto other = MeshTreeCache::Acquire(sheet(1));
    const auto together = MeshTreeCache::Prepare({sheet(1), sheet(2), {}, sheet(0), sheet(2)});
    EXPECT_EQ(Built() - before, 3u);
    EXPECT_EQ(again, a);
    EXPECT_NE(other, a);
    ASSERT_EQ(together.size(), 5u);
    EXPECT_EQ(together[0], other);
    EXPECT_EQ(together[2], nullptr) << "no triangles, no tree";
    EXPECT_EQ(together[3], a);
    EXPECT_EQ(together[4], together[1]);
    EXPECT_TRUE(together[1]->triangles() == sheet(2));
}

TEST_F(MeshTreeCacheTest, AMeshEditedInPlaceGetsATreeOfItsNewTriangles) {
    auto mesh = Sheet();
    Place("Sheet", mesh);
    ASSERT_FLOAT_EQ(HeightAt(2), 0);
    const std::uint64_t before = Built();
    // Static colliders are looked at within eight steps.
    for (glm::vec3& p : mesh->positions) p.y = 3;
    mesh->MarkDirty();
    Step(8);
    EXPECT_EQ(Built() - before, 1u);
    EXPECT_FLOAT_EQ(HeightAt(2), 3);
    // Back as it was: the first tree is still kept.
    for (glm::vec3& p : mesh->positions) p.y = 0;
    mesh->MarkDirty();
    Step(8);
    EXPECT_EQ(Built() - before, 1u);
    EXPECT_FLOAT_EQ(HeightAt(2), 0);
}

TEST_F(MeshTreeCacheTest, MeshesArrivingTogetherEachGetTheirOwnTree) {
    // Six colliders at once, four different sheets among them (two pairs alike): each finds
    // its own triangles, wherever its tree was built.
    const float heights[] = {0.5f, 1, 1.5f, 2, 0.5f, 2};
    const std::uint64_t before = Built();
    std::vector<Node*> nodes;
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::Create("Sheet" + std::to_string(i));
        n->transform().SetPosition({20.0f * static_cast<float>(i), 0, 0});
        n->AddComponent<engine::MeshCollider>()->SetMesh(Sheet(heights[i]));
        nodes.push_back(n);
    }
    Step();
    EXPECT_EQ(Built() - before, 4u);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(HeightAt(20.0f * static_cast<float>(i) + 1.1f, 2.3f), heights[i]) << i;
}

TEST_F(MeshTreeCacheTest, ABigStaticMeshStartsItsTreeWhenItIsSet) {
    struct Case {
        const char* name;
        int cells;     // the sheet's cells a side (two triangles each)
        bool dynamic;  // on a body of its own
        bool editedBeforeStep;
        std::uint64_t atSet;   // trees started by SetMesh
        std::uint64_t atStep;  // trees built when it joins the world
        float height;          // under the ray, after the step
    };
    const Case cases[] = {
        {"a big sheet", 40, false, false, 1, 0, 0},
        {"a big sheet edited before it joins", 40, false, true, 1, 1, 2},
        {"a small sheet", 8, false, false, 0, 1, 0},
        {"a big sheet on a dynamic body", 40, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshTreeCache::Clear();
        auto mesh = engine::MeshBuilder::Plane(10, 10, c.cells, c.cells);
        Node* n = Node::Create("Sheet");
        if (c.dynamic)
            n->AddComponentWith<engine::RigidBody>(
                [](engine::RigidBody& b) { b.useGravity = false; });
        std::uint64_t before = Built();
        n->AddComponent<engine::MeshCollider>()->SetMesh(mesh);
        EXPECT_EQ(Built() - before, c.atSet);
        if (c.editedBeforeStep) {
            for (glm::vec3& p : mesh->positions) p.y = 2;
            mesh->MarkDirty();
        }
        before = Built();
        Step();
        EXPECT_EQ(Built() - before, c.atStep);
        // A dynamic body's hull keeps a thin margin round the sheet.
        EXPECT_NEAR(HeightAt(1.3f, 0.7f), c.height, 0.02f);
        engine::DestroyImmediate(n);
    }
}

TEST_F(MeshTreeCacheTest, ATreeStartedAheadThatNobodyAsksForCanBeLetGo) {
    auto big = engine::MeshBuilder::Plane(10, 10, 40, 40);
    MeshTreeCache::Prefetch(engine::ShapeFactory::Triangles(*big, glm::vec3(1)));
    EXPECT_EQ(MeshTreeCache::stats().trees, 1u);
    MeshTreeCache::Clear();
    EXPECT_EQ(MeshTreeCache::stats().trees, 0u);
    EXPECT_EQ(MeshTreeCache::stats().bytes, 0u);
    // Asked for afterwards, it is built again.
    const std::uint64_t before = Built();
    Place("Big", big);
    EXPECT_EQ(Built() - before, 1u);
}

TEST_F(MeshTreeCacheTest, PastTheBudgetTheLeastRecentlyUsedUnheldTreeGoes) {
    auto a = Sheet(1), b = Sheet(2), c = Sheet(3);
    engine::DestroyImmediate(Place("A", a));
    const std::size_t one = MeshTreeCache::stats().bytes;
    ASSERT_GT(one, 0u);
    MeshTreeCache::SetBudgetBytes(2 * one);
    engine::DestroyImmediate(Place("B", b));
    engine::DestroyImmediate(Place("A again", a));  // B is now the longest unused
    Node* held = Place("C", c);                     // three kept: one must go
    EXPECT_EQ(MeshTreeCache::stats().trees, 2u);
    std::uint64_t before = Built();
    engine::DestroyImmediate(Place("A once more", a));
    EXPECT_EQ(Built() - before, 0u) << "A was used after B";
    // Without any budget every tree no collider holds goes, and the held one stays.
    MeshTreeCache::SetBudgetBytes(0);
    EXPECT_EQ(MeshTreeCache::stats().trees, 1u);
    before = Built();
    Place("C beside", c, 20);
    EXPECT_EQ(Built() - before, 0u) << "C is held";
    engine::DestroyImmediate(Place("B again", b, 40));
    EXPECT_EQ(Built() - before, 1u) << "B went";
    EXPECT_FLOAT_EQ(HeightAt(1), 3);
    EXPECT_FLOAT_EQ(HeightAt(21), 3);
    engine::DestroyImmediate(held);
}

// The tree shared among colliders is node for node the one Bullet's own build makes, so
// contacts and queries meet the triangles in the same order as before it was shared.
TEST(MeshTree, IsTheTreeBulletsOwnBuildMakes) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        glm::vec3 scale;
    };
    auto bumpy = [](int cells, float size, float height) {
        auto m = engine::MeshBuilder::Plane(size, size, cells, cells);
        std::uint32_t seed = 12345;
        for (glm::vec3& p : m->positions) {
            seed = seed * 1664525u + 1013904223u;
            p.y = height * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        }
        return m;
    };
    auto strip = [] {
        // A road winding up a spiral, four triangles across: long and thin like a course.
        std::vector<glm::vec3> positions;
        std::vector<std::uint32_t> indices;
        const int rows = 3000;
        for (int r = 0; r < rows; ++r) {
            const float a = static_cast<float>(r) * 0.01f;
            const glm::vec3 centre{std::cos(a) * 80, static_cast<float>(r) * 0.02f,
                                   std::sin(a) * 80};
            const glm::vec3 across{std::cos(a), 0, std::sin(a)};
            for (int k = 0; k < 3; ++k)
                positions.push_back(centre + across * (static_cast<float>(k) - 1) * 4.0f);
            if (r == 0) continue;
            const auto b = static_cast<std::uint32_t>(3 * r), p = b - 3;
            indices.insert(indices.end(), {p, b, p + 1, p + 1, b, b + 1});
            indices.insert(indices.end(), {p + 1, b + 1, p + 2, p + 2, b + 1, b + 2});
        }
        return engine::MeshBuilder::FromData(std::move(positions), std::move(indices));
    };
    auto flat = [] {
        // Every triangle on one line: boxes Bullet has to thicken, many equal centres.
        std::vector<glm::vec3> positions;
        std::vector<std::uint32_t> indices;
        for (std::uint32_t i = 0; i < 6000; ++i) {
            positions.push_back({static_cast<float>(i % 7), 0, 0});
            if (i >= 2) indices.insert(indices.end(), {i - 2, i - 1, i});
        }
        return engine::MeshBuilder::FromData(std::move(positions), std::move(indices));
    };
    const Case cases[] = {
        {"a small sheet, built in one go", engine::MeshBuilder::Plane(10, 10, 8, 8), glm::vec3(1)},
        {"a big bumpy field, built in parts", bumpy(80, 400, 6), glm::vec3(1)},
        {"the field scaled", bumpy(80, 400, 6), glm::vec3(2, 0.5f, 3)},
        {"a long winding strip", strip(), glm::vec3(1)},
        {"triangles on a line", flat(), glm::vec3(1)},
        {"far from the origin", bumpy(70, 50, 1), glm::vec3(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MeshTriangles triangles = engine::ShapeFactory::Triangles(*c.mesh, c.scale);
        engine::MeshTriangles copy = triangles;
        const engine::MeshTree shared(std::move(triangles));
        btTriangleIndexVertexArray own(static_cast<int>(copy.triangleCount()), copy.indices.data(),
                                       3 * sizeof(int), static_cast<int>(copy.vertices.size() / 3),
                                       copy.vertices.data(), 3 * sizeof(btScalar));
        btBvhTriangleMeshShape bullets(&own, true);
        btOptimizedBvh& want = *bullets.getOptimizedBvh();
        // Bullet's getters are not const; nothing is changed through them.
        auto& got = const_cast<btOptimizedBvh&>(shared.tree());

        auto leaf = shared.NewShape();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(leaf->getLocalAabbMin()[k], bullets.getLocalAabbMin()[k]) << k;
            EXPECT_EQ(leaf->getLocalAabbMax()[k], bullets.getLocalAabbMax()[k]) << k;
        }
        ASSERT_TRUE(got.isQuantized());
        // The same quantization: points across the box quantize alike.
        for (float t : {0.0f, 0.37f, 1.0f}) {
            const btVector3 p = bullets.getLocalAabbMin().lerp(bullets.getLocalAabbMax(), t);
            unsigned short a[3], b[3];
            want.quantize(a, p, 1);
            got.quantize(b, p, 1);
            EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << t;
        }
        const auto& wantNodes = want.getQuantizedNodeArray();
        const auto& gotNodes = got.getQuantizedNodeArray();
        ASSERT_EQ(gotNodes.size(), wantNodes.size());
        int differ = 0, first = -1;
        for (int i = 0; i < wantNodes.size(); ++i) {
            const btQuantizedBvhNode& w = wantNodes[i];
            const btQuantizedBvhNode& g = gotNodes[i];
            bool same = w.m_escapeIndexOrTriangleIndex == g.m_escapeIndexOrTriangleIndex;
            for (int k = 0; k < 3; ++k)
                same = same && w.m_quantizedAabbMin[k] == g.m_quantizedAabbMin[k] &&
                       w.m_quantizedAabbMax[k] == g.m_quantizedAabbMax[k];
            if (!same && differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0) << "first at node " << first << " of " << wantNodes.size();
        const auto& wantHeaders = want.getSubtreeInfoArray();
        const auto& gotHeaders = got.getSubtreeInfoArray();
        ASSERT_EQ(gotHeaders.size(), wantHeaders.size());
        for (int i = 0; i < wantHeaders.size(); ++i) {
            const btBvhSubtreeInfo& w = wantHeaders[i];
            const btBvhSubtreeInfo& g = gotHeaders[i];
            bool same =
                w.m_rootNodeIndex == g.m_rootNodeIndex && w.m_subtreeSize == g.m_subtreeSize;
            for (int k = 0; k < 3; ++k)
                same = same && w.m_quantizedAabbMin[k] == g.m_quantizedAabbMin[k] &&
                       w.m_quantizedAabbMax[k] == g.m_quantizedAabbMax[k];
            EXPECT_TRUE(same) << "header " << i;
        }
    }
}

}  // namespace
