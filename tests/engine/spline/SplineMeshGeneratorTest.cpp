/*
 * Builds meshes along splines with SplineMeshGenerator and compares them with positions worked out
 * from the spline. The fixture's Make puts a spline, a renderer and a generator on one node; a
 * test then gives a channel its sample mesh, kind and repeat count, calls Rebuild and reads
 * generatedMesh. Extrude channels join cross-sections into faces, while Repeat channels bend whole
 * copies of the sample. Other tests cover the overriders and callbacks run by a rebuild, broken
 * input, several channels and copies of a prefab.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/MeshGeneratorOverrider.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/spline/TrackSamples.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

std::vector<SplinePoint> Points(const std::vector<glm::vec3>& positions) {
    std::vector<SplinePoint> out;
    // The last value is the point's size; 1 leaves the cross-section at its own scale.
    for (const glm::vec3& p : positions) out.push_back({p, 0, 1});
    return out;
}

// A flat 2 m strip, one face from left to right, facing up.
std::shared_ptr<Mesh> Strip() {
    // No indices are set: the faces of an extruded strip run from one slice to the next, so a
    // single slice has no triangle of its own.
    auto m = std::make_shared<Mesh>("strip");
    m->positions = {{-1, 0, 0}, {1, 0, 0}};
    m->normals = {{0, 1, 0}, {0, 1, 0}};
    m->uvs = {{0, 0}, {1, 0}};
    m->colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    return m;
}

// A flat segment 2 m wide and 1 m long in four rows, facing up.
std::shared_ptr<Mesh> Plate() {
    auto m = MeshBuilder::Plane(2, 1, 1, 4);
    // Plane is centred on the origin, so its z runs from -0.5 to 0.5 before this shift.
    for (glm::vec3& p : m->positions) p.z += 0.5f;  // z from 0 to 1
    m->MarkDirty();
    return m;
}

// Every triangle has an area and runs clockwise seen from the side its vertex normals face.
void ExpectFacesAgreeWithNormals(const Mesh& m) {
    // An ASSERT in here leaves this helper alone, so the calling test goes on after a failure. A
    // mesh without triangles passes, so a caller that needs some has to check for them itself.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        ASSERT_LT(std::max({a, b, c}), m.vertexCount());
        glm::vec3 face =
            glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // Rules out zero-area triangles before normalize divides by the length.
        ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << t / 3;
        glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        ASSERT_GT(glm::dot(glm::normalize(face), glm::normalize(n)), 0.5f) << "triangle " << t / 3;
    }
}

// An overrider that notes the state of the mesh it is handed and can then change it. It is a
// Component too, so it can sit on a prefab and be copied with it; log and edit may both be left
// unset.
struct Recorder : Component, MeshGeneratorOverrider {
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void(Mesh&)> edit;
    void ModifyMesh(SplineMeshGenerator& g) override {
        // Logged before the edit, so the entry shows the mesh as it arrived, in the form
        // name:vertices:colours, such as "first:12:12".
        if (log)
            log->push_back(name + ":" + std::to_string(g.generatedMesh()->vertexCount()) + ":" +
                           std::to_string(g.generatedMesh()->colors.size()));
        if (edit) edit(*g.generatedMesh());
    }
};

class SplineMeshGeneratorTest : public ::testing::Test {
protected:
    // The generator is added last, when the spline and the renderer are already on its node. The
    // node owns all three, so the pointers kept in the fixture are valid just as long as those
    // components exist.
    SplineMeshGenerator* Make(const std::vector<glm::vec3>& points, bool closed = false) {
        node = Node::Create("track");
        computer = node->AddComponent<SplineComputer>();
        computer->spline.SetPoints(Points(points));
        computer->spline.SetClosed(closed);
        renderer = node->AddComponent<MeshRenderer>();
        return node->AddComponent<SplineMeshGenerator>();
    }

    Engine engine;
    Node* node = nullptr;
    SplineComputer* computer = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(SplineMeshGeneratorTest, ExtrudeLaysSliceAfterSliceAlongTheSpline) {
    auto* g = Make({{0, 0, 0}, {0, 0, 100}});
    auto road = TrackSamples::RoadWithWalls();
    g->channel(0).AddSampleMesh(road);
    // Eleven slices leave ten gaps, so on a 100 m spline they lie 10 m apart.
    g->channel(0).repeatCount = 11;
    g->Rebuild();

    const Mesh& m = *g->generatedMesh();
    ASSERT_EQ(g->channel(0).sampleMesh(0)->vertexCount(), 36u);
    ASSERT_EQ(m.vertexCount(), 11u * 36u);
    ASSERT_EQ(g->channelSpans().size(), 1u);
    EXPECT_EQ(g->channelSpans()[0].count, 11u);
    EXPECT_EQ(g->channelSpans()[0].verticesPerSlice, 36u);
    // Slice s is laid 10 m further on; vertex s * 36 + k is the sample's vertex k there.
    for (int s = 0; s < 11; ++s)
        for (int k = 0; k < 36; ++k) {
            std::size_t i = static_cast<std::size_t>(s * 36 + k);
            // A straight spline along +Z has the same axes as the world, so the sample is just
            // moved and not turned.
            glm::vec3 want = road->positions[k] + glm::vec3(0, 0, 10.0f * s);
            ASSERT_NEAR(glm::length(m.positions[i] - want), 0, 1e-4f)
                << "slice " << s << " k " << k;
            ASSERT_NEAR(glm::length(m.normals[i] - road->normals[k]), 0, 1e-5f);
            ASSERT_EQ(m.colors[i], road->colors[k]);
        }
    ExpectFacesAgreeWithNormals(m);
    // Faces only join neighbouring slices.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        // Dividing a vertex number by 36 gives its slice: vertex 75 is in slice 2. A triangle
        // whose lowest and highest slices differ by exactly one neither stays inside a slice nor
        // skips over one.
        std::uint32_t lo = std::min({m.indices[t], m.indices[t + 1], m.indices[t + 2]}) / 36;
        std::uint32_t hi = std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}) / 36;
        ASSERT_EQ(hi, lo + 1);
    }
    EXPECT_EQ(renderer->mesh, g->generatedMesh()) << "the node's renderer draws it";
    EXPECT_NEAR(m.bounds().size().z, 100, 1e-3f);
}

struct Tiling {
    float tileLength;
    float vTiling;
};

// Combines the spline fixture with a parameter; WithParamInterface is used because the base is
// already a ::testing::Test.
class SplineMeshGeneratorUvTest : public SplineMeshGeneratorTest,
                                  public ::testing::WithParamInterface<Tiling> {};

TEST_P(SplineMeshGeneratorUvTest, VGrowsWithDistanceTimesTheTiling) {
    // A bend: slices are a set distance apart along the curve, not along a straight line.
    auto* g = Make({{0, 0, 0}, {0, 0, 30}, {30, 0, 60}, {60, 0, 60}});
    SplineMeshChannel& c = g->channel(0);
    c.AddSampleMesh(Strip());
    c.repeatCount = 25;
    c.tileLength = GetParam().tileLength;
    c.SetVTiling(GetParam().vTiling);
    g->Rebuild();

    const Mesh& m = *g->generatedMesh();
    float length = computer->spline.length();
    for (int s = 0; s < 25; ++s) {
        // 25 slices have 24 gaps, so slice 24 lies at the full length.
        float d = length * s / 24.0f;
        // With a tile of 10 m and a tiling of 3, a slice 20 m along has v = 20 / 10 * 3 = 6.
        float v = d / GetParam().tileLength * GetParam().vTiling;
        // The allowance grows with v, because float error grows with the size of the number.
        EXPECT_NEAR(m.uvs[2 * s].y, v, 1e-3f * std::max(1.0f, v)) << "slice " << s;
        EXPECT_NEAR(m.uvs[2 * s + 1].y, v, 1e-3f * std::max(1.0f, v));
        EXPECT_EQ(m.uvs[2 * s].x, 0);
        EXPECT_EQ(m.uvs[2 * s + 1].x, 1);
        // The midpoint of a slice's two vertices lies on the spline. Projecting it back gives
        // where the slice really sits, which shows that the slices themselves, and not just their
        // UVs, are evenly spaced by distance.
        EXPECT_NEAR(
            computer->spline.Project(m.positions[2 * s] * 0.5f + m.positions[2 * s + 1] * 0.5f),
            computer->spline.DistanceToPercent(d), 1e-4);
    }
    // The references c and m stay in use across this second build, since a rebuild refills the
    // same mesh object.
    c.SetVTiling(glm::vec2(2, 1));
    g->Rebuild();
    EXPECT_EQ(m.uvs[1].x, 2) << "the vec2 form scales U too";
}

INSTANTIATE_TEST_SUITE_P(Tilings, SplineMeshGeneratorUvTest,
                         ::testing::Values(Tiling{10, 1}, Tiling{10, 3}, Tiling{4, 0.5f}));

TEST_F(SplineMeshGeneratorTest, RepeatLaysTheSegmentRepeatCountTimesBentAlongTheSpline) {
    // A quarter circle of radius 50 round the origin.
    std::vector<glm::vec3> arc;
    // Nine points, both ends included, cover the quarter circle from +X round to +Z.
    for (int i = 0; i <= 8; ++i) {
        float a = kPi / 2 * i / 8;
        arc.push_back({50 * std::cos(a), 0, 50 * std::sin(a)});
    }
    auto* g = Make(arc);
    auto plate = Plate();
    SplineMeshChannel& c = g->channel(0);
    c.kind = SplineMeshChannel::Kind::Repeat;
    c.AddSampleMesh(plate);
    // The arc is about 50 * pi / 2 = 78.5 m long, so each 1 m plate is stretched to about 15.7 m.
    c.repeatCount = 5;
    g->Rebuild();

    const Mesh& m = *g->generatedMesh();
    std::size_t n = plate->vertexCount();
    // Copies share no vertices, so both counts are exactly five times the sample's.
    ASSERT_EQ(m.vertexCount(), 5 * n);
    EXPECT_EQ(m.indices.size(), 5 * plate->indices.size());
    EXPECT_EQ(g->channelSpans()[0].count, 5u);
    const Spline& path = computer->spline;
    float length = path.length();
    for (int k = 0; k < 5; ++k)
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec3 p = m.positions[k * n + i];
            const glm::vec3& s = plate->positions[i];
            // Sample z 0..1 is a fifth of the way along; sample x is across the curve.
            SplineSample f = path.EvaluateAtDistance(length * (k + s.z) / 5);
            // A vertex's x is laid along the spline's right vector at that distance. This path
            // starts along +Z at (50, 0, 0), where right is +X and so points away from the ring's
            // centre; that is why x adds to the radius below.
            EXPECT_NEAR(glm::length(p - (f.position + f.right * s.x)), 0, 1e-3f)
                << "copy " << k << " vertex " << i;
            EXPECT_NEAR(glm::dot(m.normals[k * n + i], f.up), 1, 1e-4f);
            // Bent, not merely placed: every vertex sits on the ring, a metre in or out.
            EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 50 + s.x, 0.2f);
        }
    ExpectFacesAgreeWithNormals(m);
}

TEST_F(SplineMeshGeneratorTest, OverridersRunInOrderThenColoursGoAndBoundsFollow) {
    auto* g = Make({{0, 0, 0}, {0, 0, 50}});
    g->channel(0).AddSampleMesh(Strip());
    // Six slices of two vertices give the 12 in the log entries.
    g->channel(0).repeatCount = 6;
    std::vector<std::string> log;
    Recorder first, second;
    first.log = second.log = &log;
    first.name = "first";
    second.name = "second";
    // Lifts one vertex far above the flat strip, so that both the second overrider and the final
    // bounds can show whether they saw the edit.
    first.edit = [](Mesh& m) { m.positions[0].y = 500; };
    second.edit = [&](Mesh& m) {
        log.push_back("second sees " + std::to_string(m.positions[0].y));
    };
    // Asks for a rebuild from inside a rebuild, which would never end if the generator followed
    // it.
    struct Again : MeshGeneratorOverrider {
        void ModifyMesh(SplineMeshGenerator& g) override { g.Rebuild(); }
    } again;
    // The empty entry has to be passed over without stopping the ones after it.
    g->overriders = {&first, nullptr, &second, &again};
    g->clearColor = true;
    g->clearUv2 = g->clearUv3 = g->clearUv4 = true;
    auto builds = g->buildCount();
    g->Rebuild();
    EXPECT_EQ(g->buildCount(), builds + 1) << "a rebuild asked for by an overrider is ignored";

    EXPECT_EQ(log,
              (std::vector<std::string>{"first:12:12", "second:12:12", "second sees 500.000000"}))
        << "both see the written mesh, colours still on, in list order";
    const Mesh& m = *g->generatedMesh();
    // The log shows 12 colours during the overriders, so the colours are cleared after they have
    // run.
    EXPECT_TRUE(m.colors.empty());
    EXPECT_EQ(m.uvs.size(), m.vertexCount()) << "the one UV set stays";
    EXPECT_NEAR(m.bounds().max().y, 500, 1e-4f) << "bounds are taken after the overriders";
}

TEST_F(SplineMeshGeneratorTest, OnMeshBuiltFollowsEveryRebuildIncludingSplineChanges) {
    auto* g = Make({{0, 0, 0}, {0, 0, 50}});
    g->channel(0).AddSampleMesh(Strip());
    int calls = 0;
    std::shared_ptr<Mesh> seen;
    g->onMeshBuilt = [&](const std::shared_ptr<Mesh>& m) {
        ++calls;
        seen = m;
    };
    g->Rebuild();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, g->generatedMesh());
    // Kept to show further down that a rebuild refills this object and does not replace it, so
    // whoever holds the mesh sees the new shape.
    auto mesh = g->generatedMesh();

    engine.Step(0.02);
    EXPECT_EQ(calls, 1) << "nothing changed";
    // Just the spline is touched here; the rebuild has to come from the engine step, without a
    // call to Rebuild.
    computer->spline.SetPoint(1, {{0, 0, 80}, 0, 1});
    engine.Step(0.02);
    EXPECT_EQ(calls, 2) << "a spline change rebuilds before the frame is drawn";
    EXPECT_EQ(g->generatedMesh(), mesh) << "the same mesh object, refilled";
    EXPECT_NEAR(mesh->bounds().size().z, 80, 1e-3f);

    // With this off, a changed spline leaves the mesh as it is until someone calls Rebuild.
    g->autoRebuild = false;
    computer->spline.SetPoint(1, {{0, 0, 90}, 0, 1});
    engine.Step(0.02);
    EXPECT_EQ(calls, 2);
}

TEST_F(SplineMeshGeneratorTest, ASplineOnAnotherNodeIsSeenFromTheGeneratorsNode) {
    Node* track = Node::Create("spline");
    track->transform().SetPosition({0, 10, 0});
    auto* c = track->AddComponent<SplineComputer>();
    c->spline.SetPoints(Points({{0, 0, 0}, {0, 0, 20}}));
    Node* piece = Node::Create("piece");
    piece->transform().SetPosition({5, 0, 0});
    // The generator's node is both moved and turned, so vertices written in the spline's own
    // coordinates would miss the wanted places.
    piece->transform().SetRotation(math::Euler(0, 90, 0));
    auto* g = piece->AddComponent<SplineMeshGenerator>();
    g->spline = c;
    g->channel(0).AddSampleMesh(Strip());
    g->Rebuild();

    const Mesh& m = *g->generatedMesh();
    // repeatCount keeps its default here, which gives two slices of two vertices, one slice at
    // each end of the spline.
    ASSERT_EQ(m.vertexCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The mesh is stored in the coordinates of the generator's node, so taking it through that
        // node's transform must land on the spline in the world.
        glm::vec3 world = piece->transform().TransformPoint(m.positions[i]);
        // Odd vertices are the right edge and the first two are the near slice, so vertex 3 is
        // wanted at (1, 10, 20).
        glm::vec3 want = glm::vec3(i % 2 ? 1.0f : -1.0f, 10, i < 2 ? 0.0f : 20.0f);
        EXPECT_NEAR(glm::length(world - want), 0, 1e-4f) << i;
        EXPECT_NEAR(
            glm::length(piece->transform().TransformDirection(m.normals[i]) - glm::vec3(0, 1, 0)),
            0, 1e-4f);
    }
}

TEST_F(SplineMeshGeneratorTest, AClosedSplineEndsOnItsFirstSlice) {
    std::vector<glm::vec3> ring;
    // Ten points stop one step short of the full turn; the closed spline adds the last stretch
    // back to the first point itself.
    for (int i = 0; i < 10; ++i) {
        float a = 2 * kPi * i / 10;
        ring.push_back({40 * std::sin(a), 0, 40 * std::cos(a)});
    }
    auto* g = Make(ring, true);
    g->channel(0).AddSampleMesh(TrackSamples::MetalTrack());
    // 61 slices make 60 equal gaps, so slice 60 falls on slice 0. It has vertices of its own at
    // the same places, starting at 60 * n.
    g->channel(0).repeatCount = 61;
    g->Rebuild();
    const Mesh& m = *g->generatedMesh();
    std::size_t n = g->channelSpans()[0].verticesPerSlice;
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(glm::length(m.positions[k] - m.positions[60 * n + k]), 0, 1e-3f);
        EXPECT_NEAR(glm::length(m.normals[k] - m.normals[60 * n + k]), 0, 1e-3f);
    }
    ExpectFacesAgreeWithNormals(m);
}

// One way to break a sound setup of four two-vertex slices, with the vertex count that must come
// out: 8 means all slices were still laid, 0 that nothing could be built.
struct BadCase {
    std::string name;
    std::function<void(SplineMeshGenerator&, SplineComputer&)> spoil;
    std::size_t vertices;
};
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class SplineMeshGeneratorBadInputTest : public SplineMeshGeneratorTest,
                                        public ::testing::WithParamInterface<BadCase> {};

TEST_P(SplineMeshGeneratorBadInputTest, BuildsWhatItCanAndNeverCrashes) {
    auto* g = Make({{0, 0, 0}, {0, 0, 50}});
    g->channel(0).AddSampleMesh(Strip());
    g->channel(0).repeatCount = 4;
    // Runs on a finished setup and before the build, so a case spoils just the part it names.
    GetParam().spoil(*g, *computer);
    g->Rebuild();
    Mesh& m = *g->generatedMesh();
    EXPECT_EQ(m.vertexCount(), GetParam().vertices);
    EXPECT_EQ(m.Validate(), 0u) << "whatever was built can be drawn";
    // One NaN or infinity in any component makes the sum non-finite, so a single test covers all
    // three.
    for (const glm::vec3& p : m.positions) ASSERT_TRUE(std::isfinite(p.x + p.y + p.z));
    for (const glm::vec2& uv : m.uvs) ASSERT_TRUE(std::isfinite(uv.x + uv.y));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplineMeshGeneratorBadInputTest,
    ::testing::Values(
        BadCase{"no_spline",
                [](auto& g, auto& c) {
                    // From here on the fixture's computer pointer is dangling, so the test body
                    // must not use it after the spoiling.
                    DestroyImmediate(&c);
                    (void)g;
                },
                0},
        BadCase{"null_sample", [](auto& g, auto&) { g.channel(0).sampleMeshes = {nullptr}; }, 0},
        BadCase{"negative_count", [](auto& g, auto&) { g.channel(0).repeatCount = -5; }, 0},
        BadCase{"one_slice", [](auto& g, auto&) { g.channel(0).repeatCount = 1; }, 2},
        BadCase{"nan_tile_and_scale",
                [](auto& g, auto&) {
                    g.channel(0).tileLength = std::nanf("");
                    g.channel(0).scale = glm::vec3(NAN);
                    g.channel(0).uvScale = glm::vec2(INFINITY);
                    g.offset = glm::vec3(NAN);
                },
                8},
        BadCase{"slices_of_other_sizes",
                [](auto& g, auto&) { g.channel(0).AddSampleMesh(TrackSamples::MetalTrack()); }, 8},
        BadCase{"face_past_the_slice",
                [](auto& g, auto&) {
                    auto bad = Strip();
                    // Index 7 is past the strip's two vertices, and five indices do not divide
                    // into whole triangles.
                    bad->indices = {0, 7, 0, 1, 1};
                    g.channel(0).sampleMeshes = {bad};
                },
                8},
        BadCase{"clip_backwards_and_nan",
                [](auto& g, auto&) {
                    g.clipFrom = 0.8;
                    g.clipTo = NAN;
                },
                8},
        BadCase{"single_point_spline",
                [](auto&, auto& c) {
                    // All slices fall on one spot, which still has to give finite positions.
                    c.spline.SetPoints({{{3, 3, 3}, 0, 1}});
                },
                8},
        BadCase{"far_channel",
                [](auto& g, auto&) {
                    // The expected 4 vertices come from this strip at the default two slices. That
                    // total needs index -1 to land on channel 0, where a count of 0 removes the 8
                    // vertices laid otherwise.
                    g.channel(500).AddSampleMesh(Strip());
                    g.channel(-1).repeatCount = 0;
                },
                4}),
    [](const auto& info) { return info.param.name; });

TEST_F(SplineMeshGeneratorTest, ChannelsBecomeSubMeshesAndTheFirstChannelLeadsTheLayout) {
    auto* g = Make({{0, 0, 0}, {0, 0, 40}});
    g->channel(0).AddSampleMesh(TrackSamples::RoadWithWalls());
    g->channel(0).repeatCount = 5;
    SplineMeshChannel& rails = g->AddChannel("rails");
    rails.kind = SplineMeshChannel::Kind::Repeat;
    rails.AddSampleMesh(TrackSamples::BridgeRail());
    rails.repeatCount = 3;
    g->Rebuild();
    const Mesh& m = *g->generatedMesh();
    ASSERT_EQ(m.subMeshCount(), 2);
    // The second channel's vertices start right after the 5 * 36 = 180 of the first.
    EXPECT_EQ(g->channelSpans()[1].firstVertex, 5u * 36u);
    EXPECT_EQ(m.vertexCount(), 5u * 36u + 3u * TrackSamples::BridgeRail()->vertexCount());
    // Indices count from the start of the whole mesh, so the two submeshes must stay on their own
    // sides of vertex 180: the road below it, the rails from there on.
    for (std::size_t i = 0; i < m.GetSubMesh(0).indexCount; ++i)
        ASSERT_LT(m.indices[m.GetSubMesh(0).firstIndex + i], 5u * 36u);
    for (std::size_t i = 0; i < m.GetSubMesh(1).indexCount; ++i)
        ASSERT_GE(m.indices[m.GetSubMesh(1).firstIndex + i], 5u * 36u);
}

struct Placement {
    std::string name;
    SplineMeshChannel::Kind kind;
    glm::vec3 rotation, scale;
};
void PrintTo(const Placement& p, std::ostream* out) {
    *out << p.name;
}

class SplineMeshGeneratorPlacementTest : public SplineMeshGeneratorTest,
                                         public ::testing::WithParamInterface<Placement> {};

// Mirroring along one axis reverses the order of a triangle's corners as seen from outside, so the
// faces agree with the normals only if the generator turns that order back. Half turns about Y
// must come out right as well.
TEST_P(SplineMeshGeneratorPlacementTest, TurnedOrMirroredSamplesKeepTheirFacesOutward) {
    auto* g = Make({{0, 0, 0}, {10, 2, 30}, {0, 0, 60}});
    SplineMeshChannel& c = g->channel(0);
    c.kind = GetParam().kind;
    c.AddSampleMesh(c.kind == SplineMeshChannel::Kind::Extrude ? TrackSamples::RoadWithWalls()
                                                               : TrackSamples::Kicker());
    // An extrusion needs many slices to follow the bend, while a repeated piece is bent along its
    // own length and needs few copies.
    c.repeatCount = c.kind == SplineMeshChannel::Kind::Extrude ? 30 : 3;
    c.rotation = GetParam().rotation;
    c.scale = GetParam().scale;
    g->Rebuild();
    // The helper below would pass on a mesh without triangles.
    ASSERT_GT(g->generatedMesh()->triangleCount(), 0u);
    ExpectFacesAgreeWithNormals(*g->generatedMesh());
}

INSTANTIATE_TEST_SUITE_P(
    Placements, SplineMeshGeneratorPlacementTest,
    ::testing::Values(
        Placement{"extrude_plain", SplineMeshChannel::Kind::Extrude, {0, 0, 0}, {1, 1, 1}},
        Placement{"extrude_mirrored", SplineMeshChannel::Kind::Extrude, {0, 0, 0}, {-1, 1, 1}},
        Placement{"extrude_turned_round", SplineMeshChannel::Kind::Extrude, {0, 180, 0}, {1, 1, 1}},
        Placement{"extrude_on_its_side", SplineMeshChannel::Kind::Extrude, {0, 0, 90}, {1, 2, 1}},
        Placement{"repeat_plain", SplineMeshChannel::Kind::Repeat, {0, 0, 0}, {1, 1, 1}},
        Placement{"repeat_mirrored", SplineMeshChannel::Kind::Repeat, {0, 0, 0}, {1, -1, 1}},
        Placement{"repeat_turned_round", SplineMeshChannel::Kind::Repeat, {0, 180, 0}, {1, 1, 1}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SplineMeshGeneratorTest, SizeScalesTheSectionDownToMinScale) {
    // Built without points, because Points() fixes the size at 1 and this test needs its own
    // sizes.
    auto* g = Make({});
    computer->spline.SetPoints({{{0, 0, 0}, 0, 2}, {{0, 0, 40}, 0, 0}});
    g->channel(0).AddSampleMesh(Strip());
    g->channel(0).repeatCount = 2;
    // The strip is 2 m wide: size 2 makes it 4 m, and size 0 is held at 0.25, which leaves 0.5 m.
    g->channel(0).minScale = glm::vec3(0.25f);
    g->Rebuild();
    const Mesh& m = *g->generatedMesh();
    EXPECT_NEAR(m.positions[1].x - m.positions[0].x, 4.0f, 1e-4f) << "size 2 doubles the strip";
    EXPECT_NEAR(m.positions[3].x - m.positions[2].x, 0.5f, 1e-4f) << "size 0 stops at minScale";
}

TEST(SplineMeshGeneratorCopyTest, AnInstanceBuildsItsOwnMeshAndKeepsItsOverriders) {
    // Declared first so that it is destroyed last, after the prefab and its nodes.
    Engine engine;
    Prefab piece("Piece");
    Node* root = piece.root();
    root->AddComponent<SplineComputer>()->spline.SetPoints(Points({{0, 0, 0}, {0, 0, 30}}));
    root->AddComponent<MeshRenderer>();
    auto* overrider = root->AddComponent<Recorder>();
    overrider->name = "template";
    auto* g = root->AddComponent<SplineMeshGenerator>();
    g->channel(0).AddSampleMesh(Strip());
    // Points at a component of the same root, so in a copy it has to be redirected to the copy's
    // own Recorder; otherwise the copy would go on calling the template's.
    g->overriders = {overrider};
    int templateCalls = 0;
    g->onMeshBuilt = [&](const std::shared_ptr<Mesh>&) { ++templateCalls; };
    g->Rebuild();  // a template can be built by hand
    EXPECT_EQ(templateCalls, 1);

    Node* copy = Instantiate(*root);
    // The copy has built a mesh of its own by now, yet the count stays at 1 because the callback
    // was not carried over.
    EXPECT_EQ(templateCalls, 1) << "the callback's captures belong to the template";
    auto* cg = copy->GetComponent<SplineMeshGenerator>();
    auto* co = copy->GetComponent<Recorder>();
    ASSERT_TRUE(cg && co);
    ASSERT_EQ(cg->overriders.size(), 1u);
    // The overrider is the second base of Recorder, so the pointer has to be converted to that
    // type before the two can be compared.
    EXPECT_EQ(cg->overriders[0], static_cast<MeshGeneratorOverrider*>(co));
    ASSERT_TRUE(cg->generatedMesh()) << "built when it woke";
    EXPECT_NE(cg->generatedMesh(), g->generatedMesh());
    EXPECT_EQ(cg->generatedMesh()->vertexCount(), 4u);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, cg->generatedMesh());
}

}  // namespace
}  // namespace engine
