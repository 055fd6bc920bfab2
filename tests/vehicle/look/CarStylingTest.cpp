#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "vehicle/core/CarBuilder.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarTemplate.h"
#include "vehicle/core/MeshDeformer.h"
#include "vehicle/look/CarHull.h"
#include "vehicle/look/CarLookBuilder.h"
#include "vehicle/look/CarPartMeshes.h"
#include "vehicle/look/CarStyling.h"
#include "vehicle/look/DecalMapping.h"
#include "vehicle/look/DecalPatterns.h"
#include "vehicle/look/WheelStyles.h"

namespace vehicle::test {
namespace {

using engine::Node;

class CarStylingTest : public ::testing::Test {
protected:
    /// A styled car's look only, as the garage's picture tool and the gallery make them.
    CarBodyParts Look(CarStyle style, bool spoiler, Node*& root) {
        root = Node::Create("Car");
        CarLookSettings look;
        look.style = style;
        look.spoiler = spoiler;
        return BuildCarLook(*root, look);
    }
    /// A whole car from the builder: styled or placeholder look, driveable or for show.
    Node* Car(bool styled, bool driveable) {
        CarTemplate t;
        t.id = "TestCar";
        CarBuilder::Options o;
        o.styledLook = styled;
        o.driveable = driveable;
        return CarBuilder::Build(t, {0, 0, 0}, glm::quat(1, 0, 0, 0), o)->node();
    }
    static engine::MeshRenderer* RendererOf(Node* n) {
        return n ? n->GetComponent<engine::MeshRenderer>() : nullptr;
    }

    engine::Engine engine;
};

// ---------------------------------------------------------------- catalogue

TEST_F(CarStylingTest, IdsNamesAndIndicesLineUp) {
    struct List {
        const char* what;
        const std::vector<std::string>& ids;
        const std::vector<std::string>& names;
        int (*index)(std::string_view);
        std::size_t atLeast;
        const char* first;
    };
    const List lists[] = {
        {"rims", CarStyling::RimIds(), CarStyling::RimNames(), &CarStyling::RimIndex, 6, "Rim_010"},
        {"tyres", CarStyling::TyreIds(), CarStyling::TyreNames(), &CarStyling::TyreIndex, 4,
         "Tire_010"},
        {"decals", CarStyling::DecalIds(), CarStyling::DecalNames(), &CarStyling::DecalIndex, 8,
         "Decal_01"},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.what);
        EXPECT_GE(l.ids.size(), l.atLeast);
        EXPECT_EQ(l.names.size(), l.ids.size());
        ASSERT_FALSE(l.ids.empty());
        EXPECT_EQ(l.ids.front(), l.first) << "the stock style comes first";
        EXPECT_EQ(std::set<std::string>(l.ids.begin(), l.ids.end()).size(), l.ids.size());
        EXPECT_EQ(std::set<std::string>(l.names.begin(), l.names.end()).size(), l.names.size());
        for (std::size_t i = 0; i < l.ids.size(); ++i) {
            EXPECT_EQ(l.index(l.ids[i]), static_cast<int>(i)) << l.ids[i];
            EXPECT_FALSE(l.names[i].empty());
        }
    }
    // Old or edited records name styles that do not exist.
    for (const char* unknown :
         {"", "Rim_999", "rim_010", "Rim_01", "Tire_10", "Decal_1", "Decal_01 ", "Five spoke"}) {
        EXPECT_EQ(CarStyling::RimIndex(unknown), -1) << unknown;
        EXPECT_EQ(CarStyling::TyreIndex(unknown), -1) << unknown;
        EXPECT_EQ(CarStyling::DecalIndex(unknown), -1) << unknown;
    }
    EXPECT_EQ(CarStyling::RimIds().size(), static_cast<std::size_t>(WheelStyles::kRimCount));
    EXPECT_EQ(CarStyling::TyreIds().size(), static_cast<std::size_t>(WheelStyles::kTyreCount));
    EXPECT_EQ(CarStyling::DecalIds().size(), static_cast<std::size_t>(DecalPatterns::kCount));
}

// ---------------------------------------------------------------- decals

int Alpha(const engine::Texture2D& t, int x, int row) {
    return t.GetPixel(x, row).a;
}

TEST_F(CarStylingTest, EveryDecalIsAMadeOnceMaskCoveringPartOfTheCar) {
    const int count = static_cast<int>(CarStyling::DecalIds().size());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(CarStyling::DecalIds()[static_cast<std::size_t>(i)]);
        auto t = CarStyling::DecalTexture(i);
        ASSERT_TRUE(t);
        EXPECT_EQ(t, CarStyling::DecalTexture(i)) << "one shared texture per decal";
        EXPECT_EQ(t->width(), DecalPatterns::kWidth);
        EXPECT_EQ(t->height(), DecalPatterns::kHeight);
        EXPECT_TRUE(t->mipmaps);
        int covered = 0, edge = 0;
        for (int row = 0; row < t->height(); ++row)
            for (int x = 0; x < t->width(); ++x) {
                const int a = Alpha(*t, x, row);
                covered += a > 127 ? 1 : 0;
                edge += a > 0 && a < 255 ? 1 : 0;
            }
        const double share = static_cast<double>(covered) / (t->width() * t->height());
        EXPECT_GT(share, 0.004) << "the pattern shows";
        EXPECT_LT(share, 0.5) << "the paint still shows";
        EXPECT_GT(edge, 0) << "edges are smoothed";
    }
    for (int bad : {-2, count, count + 5}) EXPECT_EQ(CarStyling::DecalTexture(bad), nullptr) << bad;
}

TEST_F(CarStylingTest, TheEmptyMaskIsPaintEverywhere) {
    auto t = CarStyling::DecalTexture(-1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t, CarStyling::DecalTexture(-1));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) EXPECT_EQ(Alpha(*t, x, y), 0);
}

TEST_F(CarStylingTest, DecalsMirrorFromFlankToFlank) {
    const int number = CarStyling::DecalIndex("Decal_04");
    ASSERT_GE(number, 0);
    for (int i = 0; i < static_cast<int>(CarStyling::DecalIds().size()); ++i) {
        if (i == number) continue;
        SCOPED_TRACE(CarStyling::DecalIds()[static_cast<std::size_t>(i)]);
        auto t = CarStyling::DecalTexture(i);
        ASSERT_TRUE(t);
        // Row r and row h-1-r sit at v and 1 - v.
        int differ = 0, left = 0, right = 0;
        for (int row = 0; row < t->height() / 2; ++row)
            for (int x = 0; x < t->width(); ++x) {
                const int a = Alpha(*t, x, row), b = Alpha(*t, x, t->height() - 1 - row);
                differ += std::abs(a - b) > 40 ? 1 : 0;
                right += a;  // the top rows are v near 1, the right sill
                left += b;
            }
        EXPECT_LT(differ, t->width() * t->height() / 500);
        EXPECT_GT(left, 0);
        EXPECT_NEAR(left, right, 0.01 * left + 255);
    }
}

TEST_F(CarStylingTest, TheRaceNumberReadsTheRightWayRoundOnBothDoors) {
    // Each flank is seen from its own side, so the number on the right door is the left one
    // turned half round about the door's centre line, not mirrored.
    const int number = CarStyling::DecalIndex("Decal_04");
    const float centreU = 2.05f / 4.3f;
    int turnedDiffers = 0, mirroredDiffers = 0, covered = 0, samples = 0;
    for (float u = centreU - 0.08f; u <= centreU + 0.08f; u += 0.0013f)
        for (float v = 0.0f; v < 0.5f; v += 0.0017f) {
            const bool here = DecalPatterns::Covers(number, {u, v});
            covered += here ? 1 : 0;
            ++samples;
            turnedDiffers += here != DecalPatterns::Covers(number, {2 * centreU - u, 1 - v});
            mirroredDiffers += here != DecalPatterns::Covers(number, {u, 1 - v});
        }
    EXPECT_GT(covered, samples / 20) << "a roundel on the left door";
    EXPECT_LT(turnedDiffers, samples / 200);
    EXPECT_GT(mirroredDiffers, samples / 100) << "a mirrored number would read backwards";
}

// ---------------------------------------------------------------- decal UVs

TEST_F(CarStylingTest, TheWrapSpaceRunsNoseToTailAndSillOverRoofToSill) {
    CarLookSettings look;
    const CarHull hull(Sanitized(look));
    const DecalMapping map = DecalMapping::ForHull(hull);
    const CarHull::Station mid = hull.SectionAt(0.5f);
    const glm::vec2 top = mid.p[CarHull::kTopCentre];
    const glm::vec2 bulge = mid.p[CarHull::kBulge];
    struct Case {
        const char* where;
        glm::vec3 at;
        glm::vec2 uv;
        float tolerance;
    };
    const Case cases[] = {
        {"roof centre", {0, top.y, mid.z}, {0.5f, 0.5f}, 0.01f},
        {"left sill", {-bulge.x, hull.floorY(), mid.z}, {0.5f, 0.0f}, 0.02f},
        {"right sill", {bulge.x, hull.floorY(), mid.z}, {0.5f, 1.0f}, 0.02f},
        {"tail", {0, top.y, hull.rearZ()}, {0.0f, 0.5f}, 0.02f},
        {"nose", {0, top.y, hull.frontZ()}, {1.0f, 0.5f}, 0.02f},
        {"past the nose (bumper)", {0, 0.4f, hull.frontZ() + 0.2f}, {1.0f, 0.5f}, 0.2f},
    };
    for (const Case& c : cases) {
        const glm::vec2 uv = map.UV(c.at);
        EXPECT_NEAR(uv.x, c.uv.x, c.tolerance) << c.where;
        if (c.uv.x > 0.0f && c.uv.x < 1.0f) {
            EXPECT_NEAR(uv.y, c.uv.y, c.tolerance) << c.where;
        }
    }
    // Both flanks mirror each other, and v climbs from the sill to the roof.
    float last = -1;
    for (float y = hull.floorY(); y <= top.y; y += 0.05f) {
        const glm::vec3 p(bulge.x * 0.9f, y, mid.z);
        const glm::vec2 r = map.UV(p), l = map.UV({-p.x, p.y, p.z});
        EXPECT_NEAR(r.y + l.y, 1.0f, 1e-5f);
        EXPECT_GE(0.5f - l.y, -1e-5f);
        EXPECT_GT(l.y, last - 1e-5f);
        last = l.y;
    }
}

TEST_F(CarStylingTest, EveryPaintedPartIsMappedAndDentsKeepTheMapping) {
    Node* root = nullptr;
    CarBodyParts parts = Look(CarStyle::Sedan, true, root);
    const auto slots = CarStyling::PaintSlots(*root);
    ASSERT_FALSE(slots.empty());
    for (auto [r, slot] : slots) {
        SCOPED_TRACE(r->node()->name());
        const engine::Mesh& mesh = *r->mesh;
        ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
        const glm::mat4 toCar = glm::inverse(root->transform().localToWorldMatrix()) *
                                r->transform().localToWorldMatrix();
        const engine::SubMesh sub = mesh.GetSubMesh(slot);
        int wrongSide = 0;
        for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i) {
            const std::uint32_t v = mesh.indices[i];
            const glm::vec2 uv = mesh.uvs[v];
            ASSERT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << "," << uv.y;
            const glm::vec3 c = glm::vec3(toCar * glm::vec4(mesh.positions[v], 1));
            if (std::abs(c.x) > 0.02f && (c.x > 0) != (uv.y > 0.5f)) ++wrongSide;
        }
        EXPECT_EQ(wrongSide, 0) << "the right half maps to v above 0.5";
    }
    // A dent moves the body's vertices, never their place in the wrap space.
    auto& mesh = *parts.bodyMesh;
    const std::vector<glm::vec2> before = mesh.uvs;
    MeshDeformer deformer;
    deformer.Bind(mesh, DeformationMode::Accurate, 8);
    const glm::vec3 front(0, 0.6f, parts.bodyBounds.max().z - 0.2f);
    EXPECT_GT(deformer.Dent(mesh, front, {0, 0, -1}, 0.15f, 0.8f, 0.3f), 0);
    EXPECT_EQ(mesh.uvs, before);
    deformer.Restore(mesh);
    EXPECT_EQ(mesh.uvs, before);
}

// ---------------------------------------------------------------- paint slots

TEST_F(CarStylingTest, PaintSlotsFindThePaintOnEveryPart) {
    Node* root = nullptr;
    CarBodyParts parts = Look(CarStyle::Sedan, true, root);
    const auto slots = CarStyling::PaintSlots(*root);
    std::set<std::pair<engine::MeshRenderer*, int>> found(slots.begin(), slots.end());
    const std::pair<engine::MeshRenderer*, int> expected[] = {
        {parts.bodyRenderer, CarHull::kPaint}, {RendererOf(parts.hood), 0},
        {RendererOf(parts.spoiler), 0},        {RendererOf(parts.frontBumper), 0},
        {RendererOf(parts.rearBumper), 0},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(found.count(e)) << e.first->node()->name() << " slot " << e.second;
    EXPECT_EQ(found.size(), std::size(expected)) << "stripe, trim and glass are not paint";
    for (auto [r, slot] : slots)
        EXPECT_EQ(r->sharedMaterials[static_cast<std::size_t>(slot)], parts.mainMaterial);

    // A pickup's bumpers are trim; the placeholder's paint is its body.
    Node* truck = nullptr;
    CarBodyParts pickup = Look(CarStyle::Pickup, false, truck);
    for (auto [r, slot] : CarStyling::PaintSlots(*truck))
        EXPECT_NE(r->node(), pickup.frontBumper) << slot;
    Node* plain = Car(false, false);
    const auto plainSlots = CarStyling::PaintSlots(*plain);
    ASSERT_EQ(plainSlots.size(), 1u);
    EXPECT_EQ(plainSlots[0].first->node()->name(), "Body");
}

TEST_F(CarStylingTest, SetPaintOverridesEverySlotAndLeavesTheMaterial) {
    Node* root = nullptr;
    CarBodyParts parts = Look(CarStyle::Coupe, true, root);
    const glm::vec4 stock = parts.mainMaterial->GetColor(CarStyling::kMainColor);
    EXPECT_EQ(parts.mainMaterial->GetTexture(CarStyling::kMainTex), CarStyling::DecalTexture(-1));
    EXPECT_EQ(parts.mainMaterial->shaderName(), CarStyling::kPaintShader);

    const glm::vec4 blue(0.1f, 0.2f, 0.9f, 1), white(1, 1, 1, 1);
    CarStyling::SetPaint(*root, blue, 2, white);
    const auto slots = CarStyling::PaintSlots(*root);
    ASSERT_GE(slots.size(), 4u);
    for (auto [r, slot] : slots) {
        engine::MaterialPropertyBlock b;
        r->GetPropertyBlock(b, slot);
        EXPECT_EQ(b.GetColor(CarStyling::kMainColor), blue) << r->node()->name();
        EXPECT_EQ(b.GetColor(CarStyling::kDecalColor), white);
        EXPECT_EQ(b.GetTexture(CarStyling::kMainTex), CarStyling::DecalTexture(2));
    }
    EXPECT_EQ(parts.mainMaterial->GetColor(CarStyling::kMainColor), stock);

    // No decal, or one that does not exist, is the empty mask.
    for (int none : {-1, 999}) {
        CarStyling::SetPaint(*root, blue, none, white);
        engine::MaterialPropertyBlock b;
        slots[0].first->GetPropertyBlock(b, slots[0].second);
        EXPECT_EQ(b.GetTexture(CarStyling::kMainTex), CarStyling::DecalTexture(-1)) << none;
    }
}

// ---------------------------------------------------------------- wheels

struct WheelCase {
    int rim, tyre;
    int expectRim, expectTyre;
};

TEST_F(CarStylingTest, SetWheelsPutsTheChosenModelsOnEveryWheelOfEitherLook) {
    const WheelCase cases[] = {
        {1, 2, 1, 2}, {6, 4, 6, 4}, {3, 3, 3, 3}, {0, 0, 0, 0}, {-1, 99, 0, 0}, {5, 1, 5, 1},
    };
    for (bool styled : {true, false}) {
        SCOPED_TRACE(styled ? "styled look" : "placeholder look");
        Node* root = Car(styled, false);
        auto* car = root->GetComponent<CarController>();
        ASSERT_TRUE(car);
        const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        std::vector<std::shared_ptr<engine::Material>> rimMats, tyreMats, discMats;
        for (const char* n : names) {
            Node* w = root->Find(n);
            ASSERT_TRUE(w);
            rimMats.push_back(RendererOf(w->GetChild(0))->sharedMaterial());
            discMats.push_back(RendererOf(w->GetChild(0)->GetChild(0))->sharedMaterial());
            tyreMats.push_back(RendererOf(w->GetChild(1))->sharedMaterial());
        }
        EXPECT_EQ(CarStyling::Wheels(*root), std::make_pair(0, 0));
        for (const WheelCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "rim " << c.rim << " tyre " << c.tyre);
            CarStyling::SetWheels(*root, c.rim, c.tyre);
            EXPECT_EQ(CarStyling::Wheels(*root), std::make_pair(c.expectRim, c.expectTyre));
            const float radius = car->wheels[0].radius, width = car->wheels[0].width;
            auto rimModel = WheelStyles::Rim(c.expectRim, CarPartMeshes::RimRadius(radius), width);
            auto tyreModel = WheelStyles::Tyre(c.expectTyre, radius, width);
            for (int i = 0; i < 4; ++i) {
                Node* w = root->Find(names[i]);
                ASSERT_EQ(w->childCount(), 2u) << "replaced, not added";
                Node* rim = w->GetChild(0);
                Node* tyre = w->GetChild(1);
                ASSERT_EQ(rim->childCount(), 1u);
                auto* rr = RendererOf(rim);
                auto* tr = RendererOf(tyre);
                auto* dr = RendererOf(rim->GetChild(0));
                ASSERT_TRUE(rr && tr && dr && rr->mesh && tr->mesh && dr->mesh);
                EXPECT_EQ(rr->mesh->name(), rimModel->name());
                EXPECT_EQ(rr->mesh->triangleCount(), rimModel->triangleCount());
                EXPECT_EQ(tr->mesh->name(), tyreModel->name());
                EXPECT_EQ(tr->mesh->triangleCount(), tyreModel->triangleCount());
                EXPECT_EQ(rr->sharedMaterial(), rimMats[static_cast<std::size_t>(i)]);
                EXPECT_EQ(dr->sharedMaterial(), discMats[static_cast<std::size_t>(i)]);
                EXPECT_EQ(tr->sharedMaterial(), tyreMats[static_cast<std::size_t>(i)]);
                EXPECT_EQ(tr->sharedMaterials.size(),
                          WheelStyles::TyreHasBand(c.expectTyre) ? 2u : 1u);
                // Outer faces look away from the car on both sides.
                const glm::vec3 out = glm::inverse(root->transform().rotation()) *
                                      rim->transform().rotation() * glm::vec3(1, 0, 0);
                EXPECT_GT(out.x * (i % 2 == 0 ? -1.0f : 1.0f), 0.99f) << names[i];
                EXPECT_EQ(tyre->transform().localRotation(), rim->transform().localRotation());
            }
        }
    }
}

TEST_F(CarStylingTest, TyreStylesKeepTheWheelsSizeAndRimsFitInside) {
    const float radius = 0.34f, width = 0.25f;
    const float rimRadius = CarPartMeshes::RimRadius(radius);
    for (int t = 0; t < WheelStyles::kTyreCount; ++t) {
        auto m = WheelStyles::Tyre(t, radius, width);
        const engine::Bounds& b = m->bounds();
        EXPECT_NEAR(b.max().y, radius, 0.004f) << "tyre " << t;
        EXPECT_NEAR(b.min().y, -radius, 0.004f) << "tyre " << t;
        EXPECT_NEAR(b.size().x, width, 0.01f) << "tyre " << t;
        EXPECT_EQ(m->subMeshCount(), WheelStyles::TyreHasBand(t) ? 2 : 1);
        ASSERT_EQ(m->colors.size(), m->positions.size()) << "tinted by vertex colour";
    }
    for (int r = 0; r < WheelStyles::kRimCount; ++r) {
        auto m = WheelStyles::Rim(r, rimRadius, width);
        const engine::Bounds& b = m->bounds();
        EXPECT_LE(b.max().y, rimRadius + 1e-4f) << "rim " << r;
        EXPECT_LE(b.size().x, width + 1e-4f) << "rim " << r;
        EXPECT_GT(m->triangleCount(), 40u) << "rim " << r;
        ASSERT_EQ(m->colors.size(), m->positions.size());
    }
    // The stock style is the builder's own wheel.
    EXPECT_EQ(WheelStyles::Rim(0, rimRadius, width)->positions,
              CarPartMeshes::Rim(rimRadius, width)->positions);
    EXPECT_EQ(WheelStyles::Tyre(0, radius, width)->positions,
              CarPartMeshes::Tyre(radius, width)->positions);
}

// ---------------------------------------------------------------- lift

TEST_F(CarStylingTest, LiftRaisesADisplayCarsChassisAndZeroPutsItBack) {
    for (bool styled : {true, false}) {
        SCOPED_TRACE(styled ? "styled look" : "placeholder look");
        Node* root = Car(styled, false);
        Node* chassis = CarStyling::Chassis(*root);
        ASSERT_TRUE(chassis);
        EXPECT_EQ(chassis, root->Find("Body"));
        for (const char* part : {"Driver", "Hood", "FrontBumper", "BumperFront"})
            if (Node* n = root->FindDeep(part)) {
                EXPECT_TRUE(n->IsChildOf(chassis)) << part;
            }
        const glm::vec3 wheel = root->Find("WheelFL")->transform().localPosition();
        struct Case {
            float set, expect;
        };
        const Case cases[] = {{0.05f, 0.05f}, {0.5f, 0.1f},
                              {-1.0f, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                              {0.08f, 0.08f}, {0.0f, 0.0f}};
        for (const Case& c : cases) {
            CarStyling::SetLift(*root, c.set);
            EXPECT_FLOAT_EQ(chassis->transform().localPosition().y, c.expect) << c.set;
            EXPECT_FLOAT_EQ(CarStyling::Lift(*root), c.expect);
            EXPECT_EQ(root->Find("WheelFL")->transform().localPosition(), wheel);
        }
        EXPECT_EQ(chassis->transform().localPosition(), glm::vec3(0));
    }
}

TEST_F(CarStylingTest, LiftLowersADriveableCarsWheelsOnTheirSprings) {
    Node* root = Car(true, true);
    auto* car = root->GetComponent<CarController>();
    ASSERT_TRUE(car);
    std::vector<glm::vec3> rest, mount;
    for (const RaycastWheel& w : car->wheels) {
        rest.push_back(w.restPosition);
        mount.push_back(w.mount);
    }
    for (float lift : {0.06f, 0.03f, 0.0f}) {
        CarStyling::SetLift(*root, lift);
        for (std::size_t i = 0; i < car->wheels.size(); ++i) {
            EXPECT_FLOAT_EQ(car->wheels[i].restPosition.y, rest[i].y - lift) << i;
            EXPECT_FLOAT_EQ(car->wheels[i].mount.y, mount[i].y - lift) << i;
            EXPECT_EQ(car->wheels[i].restPosition.x, rest[i].x);
            EXPECT_EQ(car->wheels[i].restPosition.z, rest[i].z);
        }
        EXPECT_EQ(CarStyling::Chassis(*root)->transform().localPosition(), glm::vec3(0))
            << "the physics lifts a driveable body";
    }
    for (std::size_t i = 0; i < car->wheels.size(); ++i) {
        EXPECT_EQ(car->wheels[i].restPosition, rest[i]);
        EXPECT_EQ(car->wheels[i].mount, mount[i]);
    }
}

}  // namespace
}  // namespace vehicle::test
