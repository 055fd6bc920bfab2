#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/RefChecks.h"
#include "vehicle/look/CarHull.h"
#include "vehicle/look/CarLookBuilder.h"
#include "vehicle/look/CarPreview.h"
#include "vehicle/look/CarStyling.h"
#include "vehicle/look/MeshAssembler.h"

namespace vehicle {
namespace {

using engine::Node;

/// A headless engine and a car root to build on.
class CarLookTest : public ::testing::Test {
protected:
    CarBodyParts Build(const CarLookSettings& look) {
        root = Node::Create("Car");
        return BuildCarLook(*root, look);
    }
    static CarLookSettings Look(CarStyle style, bool extras) {
        CarLookSettings look;
        look.style = style;
        look.spoiler = extras;
        if (extras) look.stripe = glm::vec4(1, 1, 1, 1);
        return look;
    }
    static std::string Name(const CarLookSettings& look) {
        return std::string(CarStyleName(look.style)) + (look.spoiler ? "+extras" : "");
    }

    engine::Engine engine;
    Node* root = nullptr;
};

TEST_F(CarLookTest, EveryStyleMakesTheDocumentedNodes) {
    for (CarStyle style : kAllCarStyles)
        for (bool extras : {false, true}) {
            CarLookSettings look = Look(style, extras);
            CarBodyParts parts = Build(look);
            SCOPED_TRACE(Name(look));

            ASSERT_TRUE(parts.body);
            // The body carries the parts that come off, and stays where the root is.
            EXPECT_EQ(parts.body->parent(), root);
            EXPECT_EQ(parts.body->transform().localPosition(), glm::vec3(0));
            EXPECT_EQ(parts.body->transform().localRotation(), glm::quat(1, 0, 0, 0));
            EXPECT_EQ(parts.body->name(), "Body");
            ASSERT_TRUE(parts.bodyRenderer);
            EXPECT_EQ(parts.bodyRenderer->node(), parts.body);
            EXPECT_EQ(parts.bodyRenderer->mesh, parts.bodyMesh);

            const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
            for (int i = 0; i < 4; ++i) {
                Node* wheel = parts.wheels[static_cast<std::size_t>(i)];
                ASSERT_TRUE(wheel);
                EXPECT_EQ(wheel->name(), names[i]);
                EXPECT_EQ(root->Find(names[i]), wheel);
                ASSERT_EQ(wheel->childCount(), 2u);
                Node* rim = wheel->GetChild(0);
                Node* tyre = wheel->GetChild(1);
                EXPECT_EQ(rim->name(), "Rim");
                EXPECT_EQ(tyre->name(), "Tyre");
                ASSERT_GE(rim->childCount(), 1u);
                EXPECT_EQ(rim->GetChild(0)->name(), "BrakeDisc");
                for (Node* n : {rim, rim->GetChild(0), tyre}) {
                    auto* r = n->GetComponent<engine::MeshRenderer>();
                    ASSERT_TRUE(r) << n->name();
                    ASSERT_TRUE(r->mesh);
                    EXPECT_GT(r->mesh->triangleCount(), 20u) << n->name();
                }
            }

            std::vector<Node*> expected = {parts.frontBumper, parts.rearBumper, parts.hood};
            if (extras) expected.push_back(parts.spoiler);
            EXPECT_EQ(parts.detachables, expected);
            EXPECT_EQ(parts.spoiler != nullptr, extras);
            for (Node* part : parts.detachables) {
                ASSERT_TRUE(part);
                EXPECT_EQ(part->parent(), parts.body) << part->name();
                auto* r = part->GetComponent<engine::MeshRenderer>();
                ASSERT_TRUE(r) << part->name();
                ASSERT_TRUE(r->mesh);
                EXPECT_GT(r->mesh->triangleCount(), 10u) << part->name();
                // Centred on its node, so it tumbles about its own middle when knocked off.
                EXPECT_LT(glm::length(r->mesh->bounds().center), 0.05f) << part->name();
            }
            DestroyImmediate(root);
        }
}

TEST_F(CarLookTest, WheelsStandWhereWheelBaseAndTrackPutThem) {
    CarLookSettings look;
    look.wheelBase = 2.9f;
    look.track = 1.62f;
    look.wheelRadius = 0.36f;
    look.wheelWidth = 0.27f;
    for (CarStyle style : kAllCarStyles) {
        look.style = style;
        CarBodyParts parts = Build(look);
        SCOPED_TRACE(CarStyleName(style));
        const glm::vec3 expected[4] = {{-0.81f, 0.36f, 1.45f},
                                       {0.81f, 0.36f, 1.45f},
                                       {-0.81f, 0.36f, -1.45f},
                                       {0.81f, 0.36f, -1.45f}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LT(glm::length(parts.wheelPositions[i] - expected[i]), 1e-5f) << i;
            EXPECT_LT(glm::length(parts.wheels[i]->transform().localPosition() - expected[i]),
                      1e-5f)
                << i;
        }
        EXPECT_FLOAT_EQ(parts.wheelRadius, 0.36f);
        EXPECT_FLOAT_EQ(parts.wheelWidth, 0.27f);
        // The tyre mesh is as big as the wheel the physics rolls.
        auto* tyre = parts.wheels[0]->GetChild(1)->GetComponent<engine::MeshRenderer>();
        glm::vec3 size = tyre->mesh->bounds().size();
        EXPECT_NEAR(size.y, 0.72f, 0.01f);
        EXPECT_NEAR(size.z, 0.72f, 0.02f);
        EXPECT_NEAR(size.x, 0.27f, 0.01f);
        DestroyImmediate(root);
    }
}

TEST_F(CarLookTest, LeftWheelsShowTheirRimOnTheOutside) {
    CarBodyParts parts = Build(CarLookSettings{});
    for (std::size_t i = 0; i < 4; ++i) {
        Node* rim = parts.wheels[i]->GetChild(0);
        // The rim's face is along its local +X; in car space it must point away from the car.
        glm::vec3 face = rim->transform().TransformDirection({1, 0, 0});
        float outward = parts.wheelPositions[i].x > 0 ? 1.0f : -1.0f;
        EXPECT_GT(face.x * outward, 0.99f) << i;
    }
}

TEST_F(CarLookTest, TheBodyMeshHasVerticesEnoughToDentAndFacesThatAgreeWithTheirNormals) {
    for (CarStyle style : kAllCarStyles)
        for (bool extras : {false, true}) {
            CarLookSettings look = Look(style, extras);
            CarBodyParts parts = Build(look);
            SCOPED_TRACE(Name(look));
            const engine::Mesh& mesh = *parts.bodyMesh;
            EXPECT_GE(mesh.vertexCount(), 500u);
            EXPECT_LE(mesh.vertexCount(), 1500u);
            ASSERT_EQ(mesh.subMeshCount(), CarHull::kSlotCount);

            int inverted = 0;
            float longestPaintEdge = 0;
            for (int slot = 0; slot < mesh.subMeshCount(); ++slot) {
                engine::SubMesh sub = mesh.GetSubMesh(slot);
                for (std::uint32_t t = sub.firstIndex; t < sub.firstIndex + sub.indexCount;
                     t += 3) {
                    std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1],
                                  ic = mesh.indices[t + 2];
                    const glm::vec3 &a = mesh.positions[ia], &b = mesh.positions[ib],
                                    &c = mesh.positions[ic];
                    glm::vec3 n = FaceNormal(a, b, c);
                    if (glm::length(n) < 1e-6f) continue;
                    // A face whose winding disagrees with its normals is culled from the side
                    // that is lit: a hole in the car.
                    for (std::uint32_t v : {ia, ib, ic})
                        if (glm::dot(n, mesh.normals[v]) <= 0) ++inverted;
                    if (slot == CarHull::kPaint)
                        longestPaintEdge = std::max({longestPaintEdge, glm::length(b - a),
                                                     glm::length(c - b), glm::length(a - c)});
                }
            }
            EXPECT_EQ(inverted, 0);
            // Long edges would make a dent a crease across a whole panel.
            EXPECT_LE(longestPaintEdge, 0.75f);

            auto count = [&](int slot) { return mesh.GetSubMesh(slot).indexCount; };
            EXPECT_GT(count(CarHull::kPaint), 300u);
            EXPECT_GT(count(CarHull::kTrim), 0u);
            EXPECT_GT(count(CarHull::kDark), 0u);
            EXPECT_GT(count(CarHull::kHeadlight), 0u);
            EXPECT_GT(count(CarHull::kTailLight), 0u);
            EXPECT_EQ(count(CarHull::kStripe) > 0, extras);
            EXPECT_EQ(count(CarHull::kGlass) > 0, style != CarStyle::Buggy)
                << "only the buggy has no windows";
            DestroyImmediate(root);
        }
}

TEST_F(CarLookTest, NoPartOfTheBodyReachesIntoATyre) {
    // The wheels must turn freely in their arches at every size the content can give.
    std::vector<CarLookSettings> looks;
    for (CarStyle style : kAllCarStyles) looks.push_back(Look(style, true));
    CarLookSettings big = Look(CarStyle::Suv, true);
    big.wheelRadius = 0.48f;
    big.wheelWidth = 0.34f;
    big.wheelBase = 2.8f;
    big.track = 1.7f;
    big.width = 2.0f;
    looks.push_back(big);
    CarLookSettings low = Look(CarStyle::Sport, true);
    low.height = 1.05f;
    low.wheelRadius = 0.36f;
    looks.push_back(low);
    for (const CarLookSettings& look : looks) {
        CarBodyParts parts = Build(look);
        SCOPED_TRACE(Name(look));
        std::vector<const engine::Mesh*> meshes = {parts.bodyMesh.get()};
        std::vector<glm::vec3> offsets = {glm::vec3(0)};
        for (Node* part : parts.detachables) {
            meshes.push_back(part->GetComponent<engine::MeshRenderer>()->mesh.get());
            offsets.push_back(part->transform().localPosition());
        }
        int inside = 0;
        for (std::size_t m = 0; m < meshes.size(); ++m)
            for (const glm::vec3& local : meshes[m]->positions) {
                glm::vec3 p = local + offsets[m];
                for (const glm::vec3& w : parts.wheelPositions) {
                    bool across = std::abs(p.x - w.x) < parts.wheelWidth * 0.5f;
                    float r = std::hypot(p.y - w.y, p.z - w.z);
                    if (across && r < parts.wheelRadius) ++inside;
                }
            }
        EXPECT_EQ(inside, 0);
        DestroyImmediate(root);
    }
}

TEST_F(CarLookTest, PaintIsOneSharedMaterialAcrossThePaintedParts) {
    CarBodyParts parts = Build(Look(CarStyle::Sedan, true));
    ASSERT_TRUE(parts.mainMaterial);
    EXPECT_EQ(parts.bodyRenderer->sharedMaterials[CarHull::kPaint], parts.mainMaterial);
    for (Node* part : {parts.hood, parts.spoiler, parts.frontBumper, parts.rearBumper})
        EXPECT_EQ(part->GetComponent<engine::MeshRenderer>()->sharedMaterials[0],
                  parts.mainMaterial)
            << part->name() << ": a sedan's bumpers are body coloured";
    EXPECT_EQ(parts.bodyRenderer->sharedMaterials[CarHull::kStripe], parts.stripeMaterial);
    EXPECT_EQ(parts.hood->GetComponent<engine::MeshRenderer>()->sharedMaterials[1],
              parts.stripeMaterial);

    // A garage swatch recolours the whole car through the one material.
    parts.mainMaterial->SetColor(CarStyling::kMainColor, {0.1f, 0.8f, 0.2f, 1});
    EXPECT_EQ(parts.hood->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->GetColor(
                  CarStyling::kMainColor),
              glm::vec4(0.1f, 0.8f, 0.2f, 1));

    // Each car gets its own paint.
    Node* other = Node::Create("Other");
    CarBodyParts second = BuildCarLook(*other, Look(CarStyle::Sedan, true));
    EXPECT_NE(second.mainMaterial, parts.mainMaterial);

    // Rugged styles wear trim-coloured bumpers.
    Node* truck = Node::Create("Truck");
    CarBodyParts pickup = BuildCarLook(*truck, Look(CarStyle::Pickup, false));
    EXPECT_EQ(pickup.frontBumper->GetComponent<engine::MeshRenderer>()->sharedMaterials[0],
              pickup.trimMaterial);
}

TEST_F(CarLookTest, GlassIsDarkAndSeeThroughAndLampsLightUp) {
    CarBodyParts parts = Build(CarLookSettings{});
    glm::vec4 glass = parts.glassMaterial->color();
    EXPECT_LT(glass.r + glass.g + glass.b, 0.5f);
    EXPECT_LT(glass.a, 1.0f);
    EXPECT_EQ(parts.glassMaterial->blendMode(), engine::BlendMode::Alpha);
    EXPECT_GE(parts.glassMaterial->renderQueue(), 2500) << "drawn after what is behind it";

    auto emission = [](const std::shared_ptr<engine::Material>& m) {
        glm::vec4 e = m->GetColor("_EmissionColor");
        return e.r + e.g + e.b;
    };
    const float dim = emission(parts.headlightMaterial);
    EXPECT_GT(dim, 0.3f) << "lamps read as lamps even when off";
    CarLookBuilder::SetHeadlights(parts, true);
    EXPECT_GT(emission(parts.headlightMaterial), dim * 2);
    CarLookBuilder::SetHeadlights(parts, false);
    EXPECT_FLOAT_EQ(emission(parts.headlightMaterial), dim);

    const float tail = emission(parts.tailLightMaterial);
    CarLookBuilder::SetBrakeLights(parts, true);
    EXPECT_GT(emission(parts.tailLightMaterial), tail * 2);
}

TEST_F(CarLookTest, BodyBoundsCoverHullAndBumpersButNotTheWheels) {
    for (CarStyle style : kAllCarStyles) {
        CarLookSettings look = Look(style, false);
        CarBodyParts parts = Build(look);
        SCOPED_TRACE(CarStyleName(style));
        const engine::Bounds& b = parts.bodyBounds;
        EXPECT_NEAR(b.max().y, look.height, 0.02f);
        EXPECT_GT(b.min().y, 0.05f) << "the floor clears the ground";
        EXPECT_NEAR(b.size().z, look.length + 0.14f, 0.05f) << "body plus both bumpers' reach";
        if (style == CarStyle::Buggy) {
            EXPECT_LE(b.size().x, look.track - look.wheelWidth) << "a tub between the wheels";
        } else {
            EXPECT_GE(b.size().x, look.width - 0.01f);
            EXPECT_LE(b.size().x, look.width + 0.14f) << "arch flares at most";
        }
        // Every part of the body mesh lies in the box, mirrors aside.
        engine::Bounds hull = parts.bodyMesh->bounds();
        EXPECT_LE(hull.max().y, b.max().y + 0.15f);
        EXPECT_GE(hull.min().z, b.min().z - 0.12f);
        EXPECT_LE(hull.max().z, b.max().z + 0.01f);
        DestroyImmediate(root);
    }
}

TEST_F(CarLookTest, SizesThatDoNotFitTogetherStillMakeACar) {
    struct Case {
        const char* what;
        CarLookSettings look;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        for (CarStyle s : {CarStyle::Sedan, CarStyle::Pickup, CarStyle::Buggy, CarStyle::Van}) {
            CarLookSettings l;
            l.style = s;
            l.spoiler = true;
            change(l);
            cases.push_back({what, l});
        }
    };
    add("wheelbase longer than the body", [](CarLookSettings& l) {
        l.length = 2.2f;
        l.wheelBase = 4.0f;
    });
    add("huge wheels on a low car", [](CarLookSettings& l) {
        l.height = 0.8f;
        l.wheelRadius = 0.8f;
    });
    add("track wider than the body", [](CarLookSettings& l) {
        l.width = 1.1f;
        l.track = 2.8f;
        l.wheelWidth = 0.7f;
    });
    add("out of every range", [](CarLookSettings& l) {
        l.length = -3;
        l.width = 1e6f;
        l.wheelRadius = 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " / " + std::string(CarStyleName(c.look.style)));
        CarBodyParts parts = Build(c.look);
        ASSERT_TRUE(parts.bodyMesh);
        EXPECT_GT(parts.bodyMesh->triangleCount(), 100u);
        bool finite = true;
        for (Node* n : std::vector<Node*>{parts.body, parts.hood, parts.frontBumper})
            for (const glm::vec3& p : n->GetComponent<engine::MeshRenderer>()->mesh->positions)
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        EXPECT_TRUE(finite);
        CarLookSettings clamped = Sanitized(c.look);
        EXPECT_FLOAT_EQ(parts.wheelPositions[0].z, clamped.wheelBase * 0.5f)
            << "the wheels stay where the settings say; the body makes room";
        EXPECT_LE(parts.bodyBounds.min().z, -clamped.wheelBase * 0.5f - clamped.wheelRadius);
        EXPECT_GE(parts.bodyBounds.max().z, clamped.wheelBase * 0.5f + clamped.wheelRadius);
        DestroyImmediate(root);
    }
}

TEST_F(CarLookTest, ThePreviewTurntableSwapsCarsAndTurns) {
    Node* table = Node::Create("Turntable");
    auto* preview = table->AddComponent<CarPreview>();
    preview->spinSpeed = 90;
    preview->Show(Look(CarStyle::Coupe, false));
    // A reference that turns false once its node is destroyed, so the old car can be asked about
    // after the swap. A raw pointer could not tell.
    engine::Ref<Node> first(preview->car());
    ASSERT_TRUE(first);
    preview->Show(Look(CarStyle::Van, true));
    // One call serves both checks: it gives the old car time to go and turns the table by 90 × 0.5
    // = 45 degrees.
    engine.Step(0.5);
    EXPECT_FALSE(first) << "the old car goes";
    // Exactly one child means that the old car has left the table and the new one was added once.
    ASSERT_EQ(table->childCount(), 1u);
    EXPECT_EQ(table->GetChild(0), preview->car());
    // The coupe had no spoiler and the van has one, so this shows that the parts were replaced
    // together with the car.
    EXPECT_TRUE(preview->parts().spoiler);
    EXPECT_NEAR(table->transform().localEulerAngles().y, 45.0f, 0.5f) << "90°/s for half a second";
}

TEST_F(CarLookTest, ACopiedTurntablesPartsAreItsOwnCar) {
    Node* table = Node::Create("Turntable");
    auto* preview = table->AddComponent<CarPreview>();
    preview->Show(Look(CarStyle::Van, true));
    Node* copy = engine::Instantiate(*table);
    auto* copied = copy->GetComponent<CarPreview>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->car(), copy->GetChild(0));
    engine::test::RefsOutside refs(copy);
    copied->DeclareRefs(refs);
    EXPECT_GE(refs.set, 8) << "the car, its body, renderer, driver and four wheels at least";
    EXPECT_EQ(refs.outside, 0) << "no part of the copy points at the original's car";
}

}  // namespace
}  // namespace vehicle
