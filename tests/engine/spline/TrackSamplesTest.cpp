/*
 * Tests road and track meshes at two stages. The road fixture sweeps the walled cross-section
 * along a straight spline, keeps the generated positions as `before` and lowers the outer shell in
 * a copy, `after`; its tests compare the two with the help of the mesh's own normals and indices,
 * which stay as generated. The parameterised test then takes each sample by itself and reads its
 * indices as edge pairs for a flat slice or as triangles for a solid piece. A last test measures
 * the jump pieces at their ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Mesh.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/spline/TrackSamples.h"

namespace engine {
namespace {

// The track modifier's lowering of the road's outer shell, written out from its table: for
// every even generated index i, r = i mod 36, the target takes the source's x and z at the
// skirt depth.
void LowerOuterShell(std::vector<glm::vec3>& v) {
    // Stepping by two visits the even indices; odd vertices are reached only as targets or
    // sources. The sources and targets of the table share no vertex, so no step reads a position
    // that an earlier one lowered, and the order of the steps does not matter. The input must be
    // whole slices of 36, since r = 0 reads i + 3.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        // For example, i = 40 gives r = 4, so vertex 41 takes the x and z of vertex 40 and drops
        // to the skirt depth.
        std::size_t r = i % 36, target, source;
        if (r == 0) {
            target = i, source = i + 3;
        } else if (r == 2) {
            target = i - 1, source = i;
        } else if (r >= 4 && r <= 14) {
            target = i + 1, source = i;
        } else if (r == 16) {
            target = i, source = i + 1;
        } else if (r == 18) {
            // This crosses over the pair at r = 20: vertex 21 follows 18, while vertex 20 follows
            // 19.
            target = i + 3, source = i;
        } else if (r == 20) {
            target = i, source = i - 1;
        } else if (r >= 22 && r <= 32) {
            target = i, source = i + 1;
        } else {
            // Only r = 34 gets here: vertex 35 follows vertex 34, the last pair of the slice.
            target = i + 1, source = i;
        }
        // The x and z come from the source, so the move is straight down only where source and
        // target started at the same x and z. The first test below checks that.
        v[target] = {v[source].x, TrackSamples::kSkirtDepth, v[source].z};
    }
}

// A road of three slices 20 m apart along +Z.
class RoadLoweringTest : public ::testing::Test {
protected:
    // The sample and the repeat count have to be set before Rebuild, which makes the mesh that the
    // copies are taken from.
    void SetUp() override {
        Node* n = Node::Create("road");
        n->AddComponent<SplineComputer>()->spline.SetPoints(
            {{{0, 0, 0}, 0, 1}, {{0, 0, 40}, 0, 1}});
        generator = n->AddComponent<SplineMeshGenerator>();
        generator->channel(0).AddSampleMesh(TrackSamples::RoadWithWalls());
        generator->channel(0).repeatCount = 3;
        generator->Rebuild();
        before = generator->generatedMesh()->positions;
        after = before;
        LowerOuterShell(after);
    }
    // Still the unlowered mesh: lowering changes `after` alone, so normals read from here are
    // those of the original faces.
    const Mesh& mesh() const { return *generator->generatedMesh(); }

    Engine engine;
    SplineMeshGenerator* generator = nullptr;
    std::vector<glm::vec3> before, after;
};

TEST_F(RoadLoweringTest, DropsExactlyTheOuterShellStraightDown) {
    ASSERT_EQ(before.size(), 3u * 36u);
    // The 18 targets of LowerOuterShell as places within a slice, which is half of the slice's 36
    // vertices.
    const std::set<std::size_t> shell = {0,  1,  5,  7,  9,  11, 13, 15, 16,
                                         20, 21, 22, 24, 26, 28, 30, 32, 35};
    const Mesh& m = mesh();
    for (std::size_t i = 0; i < before.size(); ++i) {
        std::size_t k = i % 36;
        bool moved = after[i] != before[i];
        // Checks both directions at once: a shell vertex that stayed put fails just as a moved
        // vertex outside the shell does.
        ASSERT_EQ(moved, shell.count(k) == 1) << "vertex " << k << " of slice " << i / 36;
        if (!moved) continue;
        EXPECT_EQ(after[i].x, before[i].x) << "straight down";
        EXPECT_EQ(after[i].z, before[i].z) << "straight down";
        EXPECT_EQ(after[i].y, TrackSamples::kSkirtDepth);
        // What goes is on the outside of a wall, under the road, or the foot of an inner
        // face (which faces the road from the wall's foot).
        glm::vec3 p = before[i], n = m.normals[i];
        bool outside = std::fabs(std::fabs(p.x) - TrackSamples::kRoadHalfWidth) < 1e-4f;
        bool below = p.y < 0;
        // The product is negative when the normal points back to the centre line: at x = 5 with a
        // normal of x = -1 it is -5. The sign works the same for both walls.
        bool innerFoot = p.y == 0 && n.x * p.x < 0;
        EXPECT_TRUE(outside || below || innerFoot) << "vertex " << k;
        EXPECT_LT(n.y, 0.5f) << "nothing that faces up moves (road, wall tops), vertex " << k;
    }
}

TEST_F(RoadLoweringTest, TheOutsideBecomesOneWallFromTheTopToTheDepth) {
    const Mesh& m = mesh();
    for (float side : {-1.0f, 1.0f}) {
        // The y spans of the faces that face outwards on this side, after lowering.
        std::vector<std::pair<float, float>> spans;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            // Multiplying by side lets one test serve both walls: on the left, a normal of x = -1
            // times -1 gives 1 and passes.
            if (m.normals[a].x * side < 0.99f) continue;
            // The inner face of the opposite wall points the same way, so the normal alone is not
            // enough; the position keeps just the faces at the road's outer edge.
            if (std::fabs(before[a].x - side * TrackSamples::kRoadHalfWidth) > 1e-4f) continue;
            float lo = std::min({after[a].y, after[b].y, after[c].y});
            float hi = std::max({after[a].y, after[b].y, after[c].y});
            spans.emplace_back(lo, hi);
        }
        // Sorted by lower end, the spans can be merged in one pass: each must start no higher than
        // the top reached so far. Spans of 0 to 0.5 and 0.4 to 0.9 would join and reach 0.9, while
        // one starting at 0.6 would leave a gap after the first.
        std::sort(spans.begin(), spans.end());
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans.front().first, TrackSamples::kSkirtDepth) << "the skirt reaches down";
        float reach = spans.front().second;
        for (auto [lo, hi] : spans) {
            EXPECT_LE(lo, reach + 1e-4f) << "no gap in the outside";
            reach = std::max(reach, hi);
        }
        EXPECT_NEAR(reach, 0.9f, 1e-4f) << "up to the wall top";
    }
    // The four end-cap corners span the end of the block below the road.
    const glm::vec3 cap[4] = {after[17], after[16], after[35], after[34]};
    // All four corners are in the first slice, at z = 0. Vertices 17 and 34 are sources and keep y
    // = 0; 16 and 35 are their targets and end at the skirt depth.
    EXPECT_EQ(cap[0], glm::vec3(-5.5f, 0, 0));
    EXPECT_EQ(cap[1], glm::vec3(-5.5f, TrackSamples::kSkirtDepth, 0));
    EXPECT_EQ(cap[2], glm::vec3(5.5f, TrackSamples::kSkirtDepth, 0));
    EXPECT_EQ(cap[3], glm::vec3(5.5f, 0, 0));
}

TEST_F(RoadLoweringTest, WhatADriverSeesStaysPut) {
    // Every face of the road surface, the wall tops and the walls' faces above the road keeps
    // its corners above the road where they were.
    const Mesh& m = mesh();
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int j = 0; j < 3; ++j) {
            std::uint32_t i = m.indices[t + j];
            // At y = 0 the road surface and the foot of a wall's inner face share a height, and
            // only the normal tells them apart: the foot may drop, the surface may not.
            if (before[i].y > 0 || (before[i].y == 0 && m.normals[i].y > 0.5f)) {
                ASSERT_EQ(after[i], before[i]) << "vertex " << i % 36;
            }
        }
    }
}

// ---- every sample ----

struct SampleCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    // True when the mesh is a flat outline at z = 0 whose indices are pairs of edge ends; false
    // when they are triangles.
    bool slice;
    // Both limits are inclusive, so equal values, as for the ramps, demand that exact width.
    float minWidth, maxWidth;
};
// GoogleTest finds this by argument lookup and prints the name of a failing case instead of its
// raw bytes.
void PrintTo(const SampleCase& c, std::ostream* out) {
    *out << c.name;
}

class TrackSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampleTest, IsAWellFormedPieceOfTheRightSize) {
    const SampleCase& c = GetParam();
    auto m = c.make();
    ASSERT_TRUE(m);
    ASSERT_GT(m->vertexCount(), 0u);
    ASSERT_EQ(m->normals.size(), m->vertexCount());
    ASSERT_EQ(m->uvs.size(), m->vertexCount());
    ASSERT_EQ(m->colors.size(), m->vertexCount());
    for (const glm::vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
    float width = m->bounds().size().x;
    EXPECT_GE(width, c.minWidth);
    EXPECT_LE(width, c.maxWidth);

    if (c.slice) {
        ASSERT_EQ(m->indices.size() % 2, 0u);
        for (const glm::vec3& p : m->positions) EXPECT_EQ(p.z, 0);
        // Faces make closed outlines: every corner of a face meets the corner of one other.
        std::map<std::pair<float, float>, int> ends;
        bool floor = false;
        for (std::size_t f = 0; f + 1 < m->indices.size(); f += 2) {
            std::uint32_t a = m->indices[f], b = m->indices[f + 1];
            ASSERT_LT(std::max(a, b), m->vertexCount());
            glm::vec3 d = m->positions[b] - m->positions[a];
            // An edge without length has no direction, and normalizing it would divide by zero.
            if (glm::length(d) < 1e-6f) continue;
            // The front is to the left of a -> b seen from behind, where the normals point.
            glm::vec3 left = glm::normalize(glm::vec3(-d.y, d.x, 0));
            // An edge from (-1, 0) to (1, 0) has d = (2, 0), so left is (0, 1) and its normals
            // have to point up. The 0.5 lets a smoothed normal lean up to 60 degrees away.
            EXPECT_GT(glm::dot(left, m->normals[a]), 0.5f) << "face " << f / 2;
            EXPECT_GT(glm::dot(left, m->normals[b]), 0.5f) << "face " << f / 2;
            // The keys are exact floats, so corners that meet must have identical coordinates.
            // Each edge adds one to both of its ends, which leaves an even count wherever the
            // outline is closed.
            ++ends[{m->positions[a].x, m->positions[a].y}];
            ++ends[{m->positions[b].x, m->positions[b].y}];
            // A floor edge runs from x <= 0 to x >= 0, has its lower end at y = 0 and faces up to
            // within about 18 degrees.
            floor = floor || (std::min(m->positions[a].y, m->positions[b].y) == 0 &&
                              m->positions[a].x <= 0 && m->positions[b].x >= 0 && left.y > 0.95f);
        }
        for (auto [at, count] : ends)
            EXPECT_EQ(count % 2, 0) << "an open corner at " << at.first << ", " << at.second;
        EXPECT_TRUE(floor) << "a floor at y = 0 under the spline";
    } else {
        EXPECT_NEAR(m->bounds().min().z, 0, 1e-5f);
        EXPECT_GE(m->bounds().min().y, -1e-5f) << "nothing below the track it stands on";
        for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            std::uint32_t a = m->indices[t], b = m->indices[t + 1], c2 = m->indices[t + 2];
            ASSERT_LT(std::max({a, b, c2}), m->vertexCount());
            // The cross product gives the side the winding faces, which has to agree with the
            // stored normal of the first corner.
            glm::vec3 face =
                glm::cross(m->positions[b] - m->positions[a], m->positions[c2] - m->positions[a]);
            // Unlike a slice's edges, a triangle without area is a failure here, and stopping also
            // keeps the normalize below from dividing by zero.
            ASSERT_GT(glm::length(face), 1e-8f);
            EXPECT_GT(glm::dot(glm::normalize(face), m->normals[a]), 0.5f) << "triangle " << t / 3;
        }
    }
}

// Lambdas wrap the functions that take sizes, because a pointer to such a function cannot be
// called without arguments even if it has defaults. The case names become part of the test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Samples, TrackSampleTest,
    ::testing::Values(
        SampleCase{"RoadWithWalls", &TrackSamples::RoadWithWalls, true, 10, 12},
        SampleCase{"MetalTrack", &TrackSamples::MetalTrack, true, 9, 12},
        SampleCase{"Tube", [] { return TrackSamples::Tube(); }, true, 12, 13},
        SampleCase{"HalfPipe", [] { return TrackSamples::HalfPipe(); }, true, 12, 13},
        SampleCase{"NarrowBridge", &TrackSamples::NarrowBridge, true, 3, 4},
        SampleCase{"BridgeRail", [] { return TrackSamples::BridgeRail(); }, false, 3, 4},
        SampleCase{"RampWedge", [] { return TrackSamples::RampWedge(); }, false, 10, 10},
        SampleCase{"Kicker", [] { return TrackSamples::Kicker(); }, false, 10, 10},
        SampleCase{"Landing", [] { return TrackSamples::Landing(); }, false, 10, 10}),
    [](const auto& info) { return info.param.name; });

TEST(TrackSamplesTest, JumpPiecesReachTheirHeightsAtTheRightEnds) {
    auto kicker = TrackSamples::Kicker(8, 2.5f);
    auto landing = TrackSamples::Landing(20, 4);
    auto ramp = TrackSamples::RampWedge(12, 3);
    // Gives the highest vertex within 1e-4 of z. The search starts at 0, so a z without vertices
    // also gives 0.
    auto topAt = [](const Mesh& m, float z) {
        float y = 0;
        for (const glm::vec3& p : m.positions)
            if (std::fabs(p.z - z) < 1e-4f) y = std::max(y, p.y);
        return y;
    };
    EXPECT_NEAR(topAt(*kicker, 8), 2.5f, 1e-4f);
    EXPECT_NEAR(topAt(*kicker, 0), 0, 1e-4f);
    EXPECT_NEAR(topAt(*landing, 0), 4, 1e-4f);
    EXPECT_NEAR(topAt(*landing, 20), 0, 1e-4f);
    EXPECT_NEAR(topAt(*ramp, 12), 3, 1e-4f);
    // The kicker gets steeper towards its lip: its last band is steeper than its first.
    EXPECT_GT(topAt(*kicker, 8) - topAt(*kicker, 7.2f), topAt(*kicker, 0.8f) - topAt(*kicker, 0));
    // Nonsense sizes still make pieces.
    EXPECT_GT(TrackSamples::Kicker(NAN, -3)->vertexCount(), 0u);
    EXPECT_GT(TrackSamples::Tube(0, 1000)->vertexCount(), 0u);
}

}  // namespace
}  // namespace engine
