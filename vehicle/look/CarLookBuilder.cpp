#include "vehicle/look/CarLookBuilder.h"

#include <algorithm>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/look/CarHull.h"
#include "vehicle/look/CarPartMeshes.h"
#include "vehicle/look/CarStyling.h"
#include "vehicle/look/DecalMapping.h"
#include "vehicle/rig/DriverRig.h"

namespace vehicle {
namespace {

using engine::Material;
using engine::Node;
using Zone = CarBodyShape::Zone;

// The Color values are fixed base colours; switching a lamp swaps only its emission, between Dim
// and Beam or Brake.
const glm::vec4 kHeadlightColor{1.0f, 0.96f, 0.84f, 1.0f};
const glm::vec4 kHeadlightDim{0.42f, 0.40f, 0.34f, 1.0f};
const glm::vec4 kHeadlightBeam{1.1f, 1.05f, 0.9f, 1.0f};
const glm::vec4 kTailLightColor{0.78f, 0.04f, 0.04f, 1.0f};
const glm::vec4 kTailLightDim{0.28f, 0.01f, 0.01f, 1.0f};
const glm::vec4 kTailLightBrake{0.95f, 0.06f, 0.04f, 1.0f};

std::shared_ptr<Material> MakeMaterial(const std::string& name, const glm::vec4& color,
                                       bool vertexColors = false) {
    auto m = std::make_shared<Material>("Lit", name);
    m->SetColor(color);
    if (vertexColors) m->EnableKeyword("VERTEX_COLOR");
    return m;
}

// Materials pair with sub-meshes by position, so each caller's list must follow the order in which
// its mesh was built.
engine::MeshRenderer* AddRenderer(Node* node, std::shared_ptr<engine::Mesh> mesh,
                                  std::vector<std::shared_ptr<Material>> materials) {
    auto* r = node->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = std::move(materials);
    return r;
}

// The position is local to the node passed as root, which for a rim or brake disc is another part
// and not the car.
Node* AddPart(Node& root, const std::string& name, const glm::vec3& position,
              std::shared_ptr<engine::Mesh> mesh, std::vector<std::shared_ptr<Material>> mats) {
    Node* n = Node::Create(name, &root);
    n->transform().SetLocalPosition(position);
    AddRenderer(n, std::move(mesh), std::move(mats));
    return n;
}

/// Moves a mesh's vertices so its bounds' centre is its origin, and `position` with it, so a
/// part knocked off tumbles about its own middle.
void CentreOnBounds(engine::Mesh& mesh, glm::vec3& position) {
    // The centre is copied before the loop moves anything. Taking c from each vertex and adding it
    // to the position cancels out: with c.y = 0.1, a vertex at 0.3 on a part at 1.0 becomes 0.2 on
    // a part at 1.1, still 1.3 overall.
    const glm::vec3 c = mesh.bounds().center;
    for (auto& p : mesh.positions) p -= c;
    mesh.MarkDirty();
    position += c;
}

/// The spoiler's place: a wing on the boot deck, on a pickup's bed rails, or a lip at the back
/// of the roof.
Node* AddSpoiler(Node& root, const CarHull& hull, const CarBodyParts& parts,
                 const DecalMapping& decals) {
    const CarBodyShape& shape = hull.shape();
    const float span = hull.roofY() - hull.floorY();
    const Zone rear = shape.ZoneAt(0.04f);
    std::shared_ptr<engine::Mesh> mesh;
    glm::vec3 at(0);
    if (rear == Zone::Boot || rear == Zone::Well) {
        const float u = rear == Zone::Well ? 0.02f : 0.06f;
        CarHull::Station s = hull.SectionAt(u);
        const bool rails = rear == Zone::Well;
        float deck = rails ? hull.beltY() : hull.floorY() + shape.TopAt(u) * span;
        float upright = shape.cage ? 0.34f : 0.16f;
        float width = rails ? 2.0f * s.p[CarHull::kBelt].x : 2.0f * s.p[CarHull::kBelt].x * 0.9f;
        float spread = rails ? 1.0f - 0.05f / (width * 0.5f) : 0.6f;
        mesh = CarPartMeshes::Spoiler(width, 0.22f, upright, spread);
        at = {0, deck + upright, hull.ZAt(u) + (rails ? 0.06f : 0.0f)};
    } else {
        const float u = std::max(0.0f, shape.ZoneStart(Zone::Roof));
        CarHull::Station s = hull.SectionAt(u);
        const float chord = 0.2f;
        mesh = CarPartMeshes::Spoiler(2.0f * s.p[CarHull::kRoofEdge].x * 1.02f, chord, 0.0f);
        at = {0, s.p[CarHull::kTopCentre].y + 0.005f, hull.ZAt(u) - chord * 0.35f};
    }
    CentreOnBounds(*mesh, at);
    decals.Apply(*mesh, 0, at);
    return AddPart(root, "Spoiler", at, std::move(mesh), {parts.mainMaterial, parts.trimMaterial});
}

}  // namespace

CarBodyParts CarLookBuilder::Build(Node& carRoot, const CarLookSettings& settings) {
    const CarLookSettings look = Sanitized(settings);
    const CarHull hull(look);
    const CarBodyShape& shape = hull.shape();
    CarBodyParts parts;

    parts.mainMaterial = CarStyling::MakePaint(look.paint);
    const DecalMapping decals = DecalMapping::ForHull(hull);
    parts.stripeMaterial = MakeMaterial("Stripe", look.stripe.value_or(look.paint));
    parts.trimMaterial = MakeMaterial("Trim", look.trim);
    parts.glassMaterial = MakeMaterial("Glass", {0.05f, 0.07f, 0.1f, 0.8f});
    parts.glassMaterial->SetBlendMode(engine::BlendMode::Alpha);
    parts.glassMaterial->SetRenderQueue(3000);
    parts.glassMaterial->SetColor("_EmissionColor", {0.03f, 0.05f, 0.08f, 0});
    parts.headlightMaterial = MakeMaterial("Headlight", kHeadlightColor);
    parts.tailLightMaterial = MakeMaterial("TailLight", kTailLightColor);
    parts.rimMaterial = MakeMaterial("Rim", look.rim, true);
    parts.tyreMaterial = MakeMaterial("Tyre", {0.15f, 0.15f, 0.16f, 1}, true);
    SetHeadlights(parts, false);
    SetBrakeLights(parts, false);
    auto dark = MakeMaterial("Underbody", {0.12f, 0.12f, 0.13f, 1});

    // Body and driver.
    DriverRig* driver = nullptr;
    // The body carries the parts that come off too, so a display car's body can rise and sway
    // on its wheels as one; it stays where the root is.
    parts.body = Node::Create(CarStyling::kChassis, &carRoot);
    parts.bodyMesh = hull.BuildBody();
    decals.Apply(*parts.bodyMesh, CarHull::kPaint);
    parts.bodyRenderer =
        AddRenderer(parts.body, parts.bodyMesh,
                    {parts.mainMaterial, parts.stripeMaterial, parts.glassMaterial,
                     parts.trimMaterial, parts.headlightMaterial, parts.tailLightMaterial, dark});
    {
        float u = shape.cage ? (shape.ZoneStart(Zone::Well) + shape.ZoneEnd(Zone::Well)) * 0.5f
                             : shape.ZoneEnd(Zone::Roof) - 0.3f / hull.length();
        if (!(u > 0 && u < 1)) u = 0.5f;
        CarHull::Station s = hull.SectionAt(u);
        const float head = 0.12f;
        float top = shape.cage ? hull.roofY() - 0.16f : s.p[CarHull::kRoofEdge].y - 0.07f;
        top = std::max(top, hull.beltY() + 2.0f * head);
        float x = -0.45f * s.p[CarHull::kRoofEdge].x;
        driver = DriverRig::Build(*parts.body, {x, top - head, hull.ZAt(u)}, look.driver, nullptr);
        parts.driver = driver->node();
    }

    // Wheels.
    parts.wheelRadius = look.wheelRadius;
    parts.wheelWidth = look.wheelWidth;
    const float rimRadius = CarPartMeshes::RimRadius(look.wheelRadius);
    auto tyre = CarPartMeshes::Tyre(look.wheelRadius, look.wheelWidth);
    auto rim = CarPartMeshes::Rim(rimRadius, look.wheelWidth);
    auto disc = CarPartMeshes::BrakeDisc(rimRadius, look.wheelWidth);
    auto discMaterial = MakeMaterial("BrakeDisc", {0.6f, 0.6f, 0.63f, 1}, true);
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        const bool left = i == CarBodyParts::kFrontLeft || i == CarBodyParts::kRearLeft;
        const bool frontWheel = i == CarBodyParts::kFrontLeft || i == CarBodyParts::kFrontRight;
        glm::vec3 at((left ? -0.5f : 0.5f) * look.track, look.wheelRadius,
                     (frontWheel ? 0.5f : -0.5f) * look.wheelBase);
        Node* wheel = Node::Create(names[i], &carRoot);
        wheel->transform().SetLocalPosition(at);
        Node* rimNode = AddPart(*wheel, "Rim", glm::vec3(0), rim, {parts.rimMaterial});
        AddPart(*rimNode, "BrakeDisc", glm::vec3(0), disc, {discMaterial});
        Node* tyreNode = AddPart(*wheel, "Tyre", glm::vec3(0), tyre, {parts.tyreMaterial});
        if (left) {
            // The meshes show their outer face along +X; the left wheels turn theirs round.
            const glm::quat half = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
            rimNode->transform().SetLocalRotation(half);
            tyreNode->transform().SetLocalRotation(half);
        }
        parts.wheels[static_cast<std::size_t>(i)] = wheel;
        if (i == CarBodyParts::kFrontLeft) driver->steeredWheel = wheel;
        parts.wheelPositions[static_cast<std::size_t>(i)] = at;
    }

    // Parts that come off.
    engine::Bounds bounds = hull.bounds();
    auto bumperMaterial = shape.paintedBumpers ? parts.mainMaterial : parts.trimMaterial;
    for (bool front : {true, false}) {
        const CarHull::Station& end = front ? hull.stations().back() : hull.stations().front();
        CarHull::Station near =
            hull.SectionAt(front ? 1.0f - 0.1f / hull.length() : 0.1f / hull.length());
        const float sign = front ? 1.0f : -1.0f;
        const float reach = 0.07f;
        // Bumper and its curving ends keep clear of the wheels, however short the overhang.
        const float room =
            sign * (end.z + sign * reach) - (look.wheelBase * 0.5f + look.wheelRadius + 0.03f);
        const float depth = std::clamp(room, 0.06f, 0.18f);
        const float bend = std::clamp(room - depth, 0.0f, 0.1f);
        glm::vec3 size(2.0f * (near.p[CarHull::kBulge].x + 0.015f), hull.bumperHeight(), depth);
        glm::vec3 at(0, end.p[CarHull::kFloorCentre].y - 0.03f + size.y * 0.5f,
                     end.z + sign * (reach - depth * 0.5f));
        auto bumperMesh = CarPartMeshes::Bumper(size, front, bend);
        if (shape.paintedBumpers) decals.Apply(*bumperMesh, 0, at);
        Node* bumper = AddPart(*parts.body, front ? "FrontBumper" : "RearBumper", at,
                               std::move(bumperMesh), {bumperMaterial, parts.trimMaterial});
        (front ? parts.frontBumper : parts.rearBumper) = bumper;
        parts.detachables.push_back(bumper);
        bounds.Encapsulate(engine::Bounds(at, size));
    }
    {
        glm::vec3 centre;
        auto hood = hull.BuildHood(centre);
        decals.Apply(*hood, 0, centre);
        parts.hood = AddPart(*parts.body, "Hood", centre, hood,
                             {parts.mainMaterial, parts.stripeMaterial, parts.trimMaterial});
        parts.detachables.push_back(parts.hood);
    }
    if (look.spoiler) {
        parts.spoiler = AddSpoiler(*parts.body, hull, parts, decals);
        parts.detachables.push_back(parts.spoiler);
    }
    parts.bodyBounds = bounds;
    return parts;
}

void CarLookBuilder::SetHeadlights(const CarBodyParts& parts, bool on) {
    if (parts.headlightMaterial)
        parts.headlightMaterial->SetColor("_EmissionColor", on ? kHeadlightBeam : kHeadlightDim);
}

void CarLookBuilder::SetBrakeLights(const CarBodyParts& parts, bool on) {
    if (parts.tailLightMaterial)
        parts.tailLightMaterial->SetColor("_EmissionColor", on ? kTailLightBrake : kTailLightDim);
}

CarBodyParts BuildCarLook(engine::Node& carRoot, const CarLookSettings& look) {
    return CarLookBuilder::Build(carRoot, look);
}

}  // namespace vehicle
