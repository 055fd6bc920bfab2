#include "game/level/CourseBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/spline/TrackMaterials.h"
#include "engine/spline/TrackPath.h"
#include "engine/spline/TrackSamples.h"
#include "game/level/LevelTemplate.h"
#include "game/level/WorldDressing.h"

namespace game {

using engine::Node;

std::shared_ptr<engine::Material> CourseBuilder::Lit(const std::string& name,
                                                     const glm::vec4& colour) {
    auto m = std::make_shared<engine::Material>("Lit", name);
    m->SetColor(colour);
    return m;
}

Node* CourseBuilder::AddTrack(const std::string& name, const engine::TrackPath& path,
                              std::shared_ptr<engine::Mesh> sample, int slicesPerMetre,
                              const glm::vec4& tint, Node* parent,
                              const std::function<void(engine::Node&)>& dress) {
    Node* n = Node::Create(name, parent);
    auto* spline = n->AddComponent<engine::SplineComputer>();
    spline->spline = path.ToSpline();
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(engine::TrackMaterials::VertexLit(name, tint));
    auto* generator = n->AddComponent<engine::SplineMeshGenerator>();
    auto& channel = generator->channel(0);
    channel.AddSampleMesh(std::move(sample));
    channel.repeatCount =
        std::max(2, static_cast<int>(spline->spline.length()) * std::max(1, slicesPerMetre));
    auto* collider = n->AddComponent<engine::MeshCollider>();
    if (dress) dress(*n);
    generator->Rebuild();
    collider->SetMesh(generator->generatedMesh());
    return n;
}

void CourseBuilder::Advance(engine::TrackPath& path, const TrackStep& s) {
    // Each kind reads only its own fields of the step. A rise set on a Straight or a bank set on a
    // Loop has no effect.
    switch (s.kind) {
        case TrackStep::Kind::Straight:
            path.Straight(s.length);
            break;
        case TrackStep::Kind::Ramp:
            path.Ramp(s.length, s.rise);
            break;
        case TrackStep::Kind::Turn:
            path.Turn(s.degrees, s.radius, s.bank);
            break;
        case TrackStep::Kind::Loop:
            path.Loop(s.radius, s.shift);
            break;
    }
}

engine::TrackPath CourseBuilder::LayPath(const CoursePiece& piece) {
    engine::TrackPath path(piece.start, piece.heading, piece.spacing);
    // Every step continues from where the one before left the path, so changing one step moves all
    // that follow it, and their order matters.
    for (const TrackStep& s : piece.steps) Advance(path, s);
    return path;
}

Node* CourseBuilder::AddPiece(const CoursePiece& piece, Node* parent, float wallDepth) {
    std::shared_ptr<engine::Mesh> sample;
    switch (piece.kind) {
        case CoursePiece::Kind::Road:
            sample = engine::TrackSamples::RoadWithWalls();
            break;
        case CoursePiece::Kind::Metal:
            sample = engine::TrackSamples::MetalTrack();
            break;
        case CoursePiece::Kind::Tube:
            sample = engine::TrackSamples::Tube();
            break;
        case CoursePiece::Kind::HalfPipe:
            sample = engine::TrackSamples::HalfPipe();
            break;
        case CoursePiece::Kind::Bridge:
            sample = engine::TrackSamples::NarrowBridge();
            break;
    }
    return AddTrack(
        piece.name, LayPath(piece), std::move(sample), piece.slicesPerMetre, piece.tint, parent,
        [&](Node& n) { WorldDressing::DressTrack(n, piece.kind, piece.tint, wallDepth); });
}

Node* CourseBuilder::AddBlock(const std::string& name, const glm::vec3& size,
                              const glm::vec3& position, float yaw,
                              const std::shared_ptr<engine::Material>& material, Node* parent,
                              float mass) {
    Node* n = Node::Create(name, parent);
    n->transform().SetPosition(position);
    n->transform().SetEulerAngles({0, yaw, 0});
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box(size);
    r->SetSharedMaterial(material);
    n->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) { c.size = size; });
    // A mass of zero or less adds no rigid body, which leaves the box as a fixed part of the
    // course.
    if (mass > 0) {
        n->AddComponentWith<engine::RigidBody>([&](engine::RigidBody& b) { b.mass = mass; });
    }
    return n;
}

Node* CourseBuilder::AddBlock(const BlockPiece& block, Node* parent) {
    // Each block gets a material of its own, even when colours are equal, so recolouring one block
    // leaves the others as they are.
    return AddBlock(block.name, block.size, block.position, block.yaw,
                    Lit(block.name, block.colour), parent, block.mass);
}

Node* CourseBuilder::ApplySky(const SkyLook& sky) {
    auto& look = engine::RenderSettings::Instance();
    look.fogMode = engine::FogMode::Linear;
    look.fogStartDistance = sky.fogStart;
    look.fogEndDistance = sky.fogEnd;
    look.fogColor = sky.fogColour;
    look.ambientLight = sky.ambient;
    look.skyTopColor = sky.top;
    look.skyHorizonColor = sky.horizon;
    // Below the horizon the sky stands for ground far beyond the ground plane, which the fog
    // has swallowed: the fog's colour, so the edge of the plane does not show as a band.
    look.skyGroundColor = sky.fogColour;

    Node* sun = Node::Create("Sun");
    sun->transform().SetEulerAngles({sky.sunEuler.x, sky.sunEuler.y, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->shadows = true;
    light->color = sky.sunColour;
    look.sun = light;
    return sun;
}

Node* CourseBuilder::AddGround(const glm::vec3& centre, float size, float height,
                               const glm::vec4& colour, Node* parent) {
    Node* ground = Node::Create("Ground", parent);
    // The y of `centre` is ignored; `height` takes its place.
    ground->transform().SetPosition({centre.x, height, centre.z});
    auto* gr = ground->AddComponent<engine::MeshRenderer>();
    // One cell covers about 50 m, within 1 to 64 per side: a size of 1000 gives 20, a size of 30
    // gives 0 and is raised to 1, and 5000 gives 100 and is cut to 64.
    int cells = std::clamp(static_cast<int>(size / 50), 1, 64);
    gr->mesh = engine::MeshBuilder::Plane(size, size, cells, cells);
    gr->SetSharedMaterial(Lit("Grass", colour));
    Node* body = Node::Create("GroundCollider", ground);
    // The box is 2 m thick and its centre lies 1 m down, so its top is at -1 + 1 = 0, level with
    // the visible plane. A child node carries it so that the shift does not move the plane.
    body->transform().SetLocalPosition({0, -1, 0});
    body->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
        c.size = {size, 2, size};
    });
    return ground;
}

Node* CourseBuilder::AddScenery(const SceneryItem& item, Node* parent) {
    // These four are created on the first call and shared by all scenery afterwards, so a colour
    // change on one would show on every item that uses it.
    static const auto trunk = Lit("Trunk", {0.42f, 0.29f, 0.18f, 1});
    static const auto leaves = Lit("Leaves", {0.22f, 0.50f, 0.24f, 1});
    static const auto rock = Lit("Rock", {0.55f, 0.54f, 0.52f, 1});
    static const auto tower = Lit("Tower", {0.78f, 0.74f, 0.70f, 1});
    float s = item.scale;
    Node* n = Node::Create("Scenery", parent);
    n->transform().SetPosition(item.position);
    switch (item.kind) {
        case SceneryItem::Kind::Tree: {
            Node* t = Node::Create("Trunk", n);
            // The trunk is raised by half its height to stand on the item's position: at a scale
            // of 2 it is 6 m tall with its centre at 3 m.
            t->transform().SetLocalPosition({0, 1.5f * s, 0});
            auto* r = t->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::MeshBuilder::Cylinder(0.35f * s, 3 * s, 8);
            r->SetSharedMaterial(trunk);
            Node* top = Node::Create("Crown", n);
            top->transform().SetLocalPosition({0, 4.2f * s, 0});
            auto* c = top->AddComponent<engine::MeshRenderer>();
            c->mesh = engine::MeshBuilder::Sphere(2.0f * s, 8, 6);
            c->SetSharedMaterial(leaves);
            break;
        }
        case SceneryItem::Kind::Rock: {
            // The rock's mesh sits on the node itself without being raised, so the lower part lies
            // below the item's position and looks sunk into the ground.
            auto* r = n->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::MeshBuilder::Sphere(1.6f * s, 7, 5);
            r->SetSharedMaterial(rock);
            break;
        }
        case SceneryItem::Kind::Tower: {
            Node* t = Node::Create("Tower", n);
            // Half of the 20 * s height, so the tower's foot is at the item's position.
            t->transform().SetLocalPosition({0, 10 * s, 0});
            auto* r = t->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::MeshBuilder::Box({5 * s, 20 * s, 5 * s});
            r->SetSharedMaterial(tower);
            break;
        }
    }
    return n;
}

}  // namespace game
