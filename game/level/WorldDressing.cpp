#include "game/level/WorldDressing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture2D.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "game/props/ChainProps.h"
#include "game/visuals/Ambient.h"
#include "game/visuals/MaterialControllers.h"
#include "game/visuals/TrackMeshModifiers.h"
#include "game/visuals/TrackTextures.h"
#include "game/visuals/WaterQuality.h"

namespace game {

using engine::Node;

namespace {

std::shared_ptr<engine::Material> TrackMaterial(const std::string& name, const glm::vec4& tint) {
    auto m = std::make_shared<engine::Material>("Track", name);
    m->EnableKeyword("VERTEX_COLOR");
    m->SetColor(tint);
    return m;
}

void UseNormals(engine::Material& m, const std::shared_ptr<engine::Texture2D>& bump,
                const std::shared_ptr<engine::Texture2D>& normal) {
    m.EnableKeyword("NORMAL_MAP");
    m.SetTexture("_BumpMap", bump ? bump : TrackTextures::FlatNormals());
    m.SetTexture("_NormalMap", normal ? normal : TrackTextures::FlatNormals());
}

std::shared_ptr<engine::Material> Lit(const std::string& name, const glm::vec4& colour) {
    auto m = std::make_shared<engine::Material>("Lit", name);
    m->SetColor(colour);
    return m;
}

Node* Part(Node* parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
           const std::shared_ptr<engine::Material>& material, glm::vec3 at) {
    Node* n = Node::Create(name, parent);
    n->transform().SetLocalPosition(at);
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(material);
    return n;
}

}  // namespace

void WorldDressing::DressTrack(Node& piece, CoursePiece::Kind kind, const glm::vec4& tint,
                               float wallDepth) {
    auto* r = piece.GetComponent<engine::MeshRenderer>();
    auto* generator = piece.GetComponent<engine::SplineMeshGenerator>();
    if (!r || !generator) return;
    auto m = TrackMaterial(piece.name(), tint);
    r->SetSharedMaterial(m);
    switch (kind) {
        case CoursePiece::Kind::Road: {
            // Faint bands every 5 m along the asphalt and its kerbs, a grain on the surface.
            m->SetTexture("_MaskTex", TrackTextures::Bands());
            m->SetMainTexture(TrackTextures::Grain());
            UseNormals(*m, TrackTextures::GrainNormals(), nullptr);
            m->SetVector("_BumpMap_ST", {3, 6, 0, 0});
            m->SetFloat("_NormalStrength", 0.2f);
            m->SetFloat("_Shininess", 0.08f);
            piece.AddComponentWith<MPCTrackAsphaltSurface>([&](MPCTrackAsphaltSurface& c) {
                c.surfRenderer = r;
                c.surfNormalTiling = {3, 6};
            });
            auto* wall = piece.AddComponentWith<MPCTrackAsphaltWall>([&](MPCTrackAsphaltWall& c) {
                c.surfaceRenderer = r;
                c.surfaceColorA = {1, 1, 1, 1};
                c.surfaceColorB = {0.86f, 0.87f, 0.90f, 1};
                c.fillFirstColor = c.fillLastColor = {0.70f, 0.72f, 0.76f, 1};
            });
            if (!std::isfinite(wallDepth)) break;
            // The wall's modifier gives U to the height: the grain goes by the world instead.
            m->EnableKeyword("WORLD_UV");
            m->SetVector("_BumpMap_ST", {1, 1, 0, 0});
            auto* modifier = piece.AddComponent<TrackAsphaltWallMeshModifier>();
            modifier->height = wallDepth;
            modifier->generator = generator;
            auto capMaterial = TrackMaterial(piece.name() + "Cap", {1, 1, 1, 1});
            capMaterial->DisableKeyword("VERTEX_COLOR");
            for (const char* name : {"FillFirst", "FillLast"}) {
                Node* cap = Node::Create(name, &piece);
                auto* capRenderer = cap->AddComponent<engine::MeshRenderer>();
                capRenderer->SetSharedMaterial(capMaterial);
                cap->AddComponent<engine::MeshCollider>();
                if (name[4] == 'F') {
                    modifier->fillFirstMeshHolder = cap;
                    wall->fillFirstRenderer = capRenderer;
                } else {
                    modifier->fillLastMeshHolder = cap;
                    wall->fillLastRenderer = capRenderer;
                }
            }
            generator->overriders.push_back(modifier);
            break;
        }
        case CoursePiece::Kind::Metal:
            piece.AddComponentWith<MPCMetalPlatform>([&](MPCMetalPlatform& c) {
                c.renderer = r;
                c.colorA = {1, 1, 1, 1};
                c.colorB = {0.80f, 0.85f, 0.93f, 1};
                c.maskTexture = TrackTextures::Bands();
                c.maskTexTiling = {1, 2, 0, 0};
                c.normalStrength = 0.8f;
                c.shininess = 0.55f;
            });
            UseNormals(*m, TrackTextures::TreadNormals(), nullptr);
            m->SetVector("_BumpMap_ST", {4, 8, 0, 0});
            break;
        case CoursePiece::Kind::Tube:
            // A gradient round the tube, lighter towards its crown.
            piece.AddComponentWith<MPCGutterTrack>([&](MPCGutterTrack& c) {
                c.surfaceRenderer = r;
                c.maskTexture = TrackTextures::Ramp();
                c.colorA = {0.80f, 0.90f, 1.05f, 1};
                c.colorB = {1.15f, 1.10f, 1.0f, 1};
                c.normalStrength = 0.3f;
                c.shininess = 0.3f;
            });
            UseNormals(*m, nullptr, TrackTextures::GrainNormals());
            break;
        case CoursePiece::Kind::HalfPipe:
            piece.AddComponentWith<TrackMetalRainbowMeshModifier>(
                [&](TrackMetalRainbowMeshModifier& c) {
                    c.surfaceRenderer = r;
                    c.meshGenerator = generator;
                    c.colors = {{0.95f, 0.45f, 0.40f, 1},
                                {0.98f, 0.78f, 0.35f, 1},
                                {0.55f, 0.85f, 0.45f, 1},
                                {0.40f, 0.70f, 0.95f, 1},
                                {0.70f, 0.50f, 0.90f, 1}};
                    c.normalMap = TrackTextures::GrainNormals();
                    c.normalStrength = 0.4f;
                    c.shininess = 0.3f;
                });
            UseNormals(*m, nullptr, TrackTextures::GrainNormals());
            generator->overriders.push_back(piece.GetComponent<TrackMetalRainbowMeshModifier>());
            break;
        case CoursePiece::Kind::Bridge:
            piece.AddComponentWith<MaterialColorControl>([&](MaterialColorControl& c) {
                c.renderers.emplace_back(r);
                c.property = "_ColorB";
                c.color = {1.0f, 0.96f, 0.90f, 1};
            });
            break;
    }
}

bool WorldDressing::DropsWalls(const LevelTemplate& level, const CoursePiece& piece) {
    if (piece.kind != CoursePiece::Kind::Road) return false;
    if (std::find(level.wallDrop.begin(), level.wallDrop.end(), piece.name) != level.wallDrop.end())
        return true;
    if (!level.wallDropAll) return false;
    for (const TrackStep& s : piece.steps)
        if (s.kind == TrackStep::Kind::Loop) return false;
    return true;
}

engine::Node* WorldDressing::AddWater(const WaterLook& water, const glm::vec3& centre, float size,
                                      Node* parent) {
    Node* sea = Node::Create("Ocean", parent);
    sea->transform().SetPosition({centre.x, water.height, centre.z});
    auto* r = sea->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Plane(size, size, 96, 96);
    r->castShadows = false;
    auto m = std::make_shared<engine::Material>("Ocean", "Ocean");
    m->SetColor(water.colour);
    m->SetColor("_DeepColor", water.deep);
    m->SetVector("_WaveParams", {water.waves, 90, 0.9f, 0});
    m->SetMainTexture(TrackTextures::Ripples());
    float tiles = size / 14.0f;
    m->SetMainTextureScale({tiles, tiles});
    r->SetSharedMaterial(m);
    sea->AddComponentWith<OceanRendering>([&](OceanRendering& o) { o.enableDistortion = true; });
    sea->AddComponent<WaterController>();

    Node* capture = Node::Create("FoamCapture", sea);
    capture->SetParent(nullptr);  // it copies the camera's world pose into its local one
    capture->AddComponent<engine::Camera>();
    auto* foam = capture->AddComponentWith<WaterFoamCapture>(
        [&](WaterFoamCapture& f) { f.oceanMaterial = m; });
    capture->SetActive(false);
    sea->AddComponentWith<WaterQuality>([&](WaterQuality& q) {
        q.ocean = sea->GetComponent<OceanRendering>();
        q.foam = foam;
    });
    return sea;
}

engine::Node* WorldDressing::AddTurbine(const TurbinePlace& place, Node* parent,
                                        WaterFoamCapture* foam, float waterHeight) {
    static const auto white = Lit("Turbine", {0.93f, 0.94f, 0.95f, 1});
    static const auto grey = Lit("TurbineHub", {0.72f, 0.74f, 0.78f, 1});
    const float s = place.scale;
    Node* t = Node::Create("WindTurbine", parent);
    t->transform().SetPosition(place.position);
    t->transform().SetEulerAngles({0, place.yaw, 0});
    Part(t, "Tower", engine::MeshBuilder::Cylinder(1.4f * s, 60 * s, 12), white, {0, 30 * s, 0});
    Part(t, "Nacelle", engine::MeshBuilder::Box({2.6f * s, 2.6f * s, 7 * s}), white,
         {0, 61 * s, -1.5f * s});
    // The anemometer on the nacelle spins on its own.
    Node* vane = Part(t, "Anemometer", engine::MeshBuilder::Box({1.6f * s, 0.12f * s, 0.2f * s}),
                      grey, {0, 62.6f * s, -4 * s});
    // Moving parts cast no shadow: a caster that moves makes the sun's map be drawn again
    // every frame, and these stand far off the course.
    vane->GetComponent<engine::MeshRenderer>()->castShadows = false;
    vane->AddComponentWith<AutoRound>([](AutoRound& a) {
        a.speed = 240;
        a.velocity = {0, 1, 0};
    });

    // The rotor is a kinematic body at the nacelle's front, turning about the turbine's
    // forward axis; blades have colliders, so a car that reaches one is knocked about.
    Node* rotor = Node::Create("Rotor", t);
    rotor->transform().SetLocalPosition({0, 61 * s, 2.4f * s});
    Part(rotor, "Hub", engine::MeshBuilder::Sphere(1.5f * s, 10, 8), grey, {0, 0, 0})
        ->GetComponent<engine::MeshRenderer>()
        ->castShadows = false;
    for (int k = 0; k < 3; ++k) {
        Node* arm = Node::Create("BladeArm", rotor);
        arm->transform().SetLocalEulerAngles({0, 0, 120.0f * static_cast<float>(k)});
        Node* blade = Part(arm, "Blade", engine::MeshBuilder::Box({1.6f * s, 24 * s, 0.35f * s}),
                           white, {0, 13 * s, 0});
        blade->GetComponent<engine::MeshRenderer>()->castShadows = false;
        blade->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
            c.size = {1.6f * s, 24 * s, 0.35f * s};
        });
    }
    auto* body = rotor->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
        b.isKinematic = true;
        b.useGravity = false;
        b.mass = 500;
    });
    t->AddComponentWith<WindTurbine>([&](WindTurbine& w) {
        w.speed = place.speed;
        w.bladeBody = body;
    });
    if (foam) {
        static const auto froth = [] {
            auto m = std::make_shared<engine::Material>("Unlit", "Foam");
            m->SetColor({1, 1, 1, 1});
            return m;
        }();
        Node* ring = Part(t, "FoamRing", engine::MeshBuilder::Cylinder(4.5f * s, 0.2f, 20), froth,
                          {0, waterHeight - place.position.y + 0.05f, 0});
        ring->SetLayer(WaterFoamCapture::FoamLayer());
        ring->GetComponent<engine::MeshRenderer>()->castShadows = false;
        ring->AddComponentWith<FoamSource>([&](FoamSource& f) { f.capture = foam; });
    }
    return t;
}

engine::Node* WorldDressing::AddGantry(const glm::vec3& from, const glm::vec3& to, Node* parent) {
    static const auto paint = Lit("Gantry", {0.85f, 0.62f, 0.16f, 1});
    Node* g = Node::Create("Gantry", parent);
    const glm::vec3 mid = (from + to) * 0.5f;
    g->transform().SetPosition(mid);
    const float span = glm::length(to - from);
    const float yaw = glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
    g->transform().SetEulerAngles({0, yaw, 0});
    Part(g, "Beam", engine::MeshBuilder::Box({0.5f, 0.6f, span + 0.5f}), paint, {0, 0.3f, 0});
    for (float end : {-0.5f, 0.5f}) {
        Node* post = Part(g, "Post", engine::MeshBuilder::Box({0.5f, 9, 0.5f}), paint,
                          {0, -4.2f, end * span});
        post->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
            c.size = {0.5f, 9, 0.5f};
        });
    }
    return g;
}

engine::Node* WorldDressing::AddBoat(const TurbinePlace& around, const WaterLook& water,
                                     Node* parent, WaterFoamCapture* foam) {
    static const auto hull = Lit("BoatHull", {0.92f, 0.30f, 0.22f, 1});
    static const auto deck = Lit("BoatDeck", {0.95f, 0.95f, 0.92f, 1});
    Node* boat = Node::Create("Boat", parent);
    Part(boat, "Hull", engine::MeshBuilder::Box({1.8f, 0.8f, 5}), hull, {0, 0.2f, 0});
    Part(boat, "Cabin", engine::MeshBuilder::Box({1.4f, 1.0f, 1.8f}), deck, {0, 1.1f, -0.4f});
    // The wake: spray thrown up by distance sailed, in the world where it was left.
    Node* spray = Node::Create("Wake", parent);
    auto* ps = spray->AddComponentWith<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        p.rateOverTime = 0;
        p.startLifetime = {1.2f, 2.0f};
        p.startSpeed = {0.5f, 1.5f};
        p.startSize = {0.6f, 1.2f};
        p.startColorA = {1, 1, 1, 0.8f};
        p.startColorB = {0.85f, 0.92f, 1, 0.6f};
        p.gravityModifier = 0.15f;
        p.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
        p.maxParticles = 200;
        p.shapeAngle = 60;
        p.shapeRadius = 0.6f;
    });
    spray->transform().SetEulerAngles({-90, 0, 0});
    auto* emitter =
        spray->AddComponentWith<ParticleDistanceEmitter>([&](ParticleDistanceEmitter& e) {
            e.ps = ps;
            e.rateOverDistance = 1.5f;
        });
    if (foam) {
        static const auto froth = [] {
            auto m = std::make_shared<engine::Material>("Unlit", "Wake");
            m->SetColor({1, 1, 1, 1});
            return m;
        }();
        Node* trail = Part(boat, "WakeFoam", engine::MeshBuilder::Box({2.6f, 0.05f, 9}), froth,
                           {0, -0.1f, -5});
        trail->SetLayer(WaterFoamCapture::FoamLayer());
        trail->GetComponent<engine::MeshRenderer>()->castShadows = false;
        trail->AddComponentWith<FoamSource>([&](FoamSource& f) { f.capture = foam; });
    }
    boat->AddComponentWith<BoatCruise>([&](BoatCruise& b) {
        b.centre = {around.position.x, water.height, around.position.z};
        b.radius = 22 * std::max(around.scale, 0.5f);
        b.wake = emitter;
    });
    return boat;
}

int WorldDressing::ChainLayer() {
    static const int layer = [] {
        int found = engine::Layers::NameToLayer("Chain");
        if (found >= 0) return found;
        for (int i = 8; i < engine::Layers::kCount; ++i)
            if (engine::Layers::LayerToName(i).empty() && engine::Layers::SetLayerName(i, "Chain"))
                return i;
        return engine::Layers::kDefault;
    }();
    return layer;
}

engine::Node* WorldDressing::AddChain(const ChainPlace& place, Node* parent) {
    static const auto steel = Lit("ChainLink", {0.78f, 0.80f, 0.86f, 1});
    static const auto beam = Lit("Gantry", {0.85f, 0.62f, 0.16f, 1});
    static const auto weight = Lit("ChainWeight", {0.95f, 0.42f, 0.10f, 1});
    const float d = place.spacing;
    Node* chain = Node::Create("Chain", parent);
    chain->transform().SetPosition(place.anchor);
    Part(chain, "Hook", engine::MeshBuilder::Box({0.5f, 0.5f, 0.5f}), beam, {0, 0.25f, 0});

    // One link template, inactive, under the chain; the generator copies it.
    Node* link = Node::Create("LinkTemplate", chain);
    link->SetActive(false);
    link->SetLayer(ChainLayer());
    auto* r = link->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box({d * 0.95f, 0.14f, 0.32f});
    r->SetSharedMaterial(steel);
    link->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
        c.size = {d * 0.95f, 0.14f, 0.32f};
    });
    link->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
        b.mass = 4;
        b.angularDrag = 0.4f;
        b.drag = 0.1f;
    });
    link->AddComponentWith<engine::ConfigurableJoint>([](engine::ConfigurableJoint& j) {
        j.xMotion = j.yMotion = j.zMotion = engine::ConfigurableJointMotion::Locked;
        j.autoConfigureConnectedAnchor = false;
        // A hit that tears at the chain hard enough breaks it.
        j.breakForce = 3500;
    });

    auto* generator = chain->AddComponentWith<ChainGenerator>([&](ChainGenerator& g) {
        g.count = place.links;
        g.offset = d;
        g.startIsKinematic = true;
        g.endIsKinematic = false;
        g.linkTemplates.emplace_back(link);
    });
    generator->Build();
    if (place.weight > 0 && !generator->chains.empty()) {
        Node* last = generator->chains.back().get();
        Node* w = Node::Create("Weight", chain);
        w->transform().SetPosition(last->transform().position() - glm::vec3(0, d * 0.5f + 0.6f, 0));
        w->SetLayer(ChainLayer());
        auto* wr = w->AddComponent<engine::MeshRenderer>();
        wr->mesh = engine::MeshBuilder::Box({1.2f, 1.2f, 1.2f});
        wr->SetSharedMaterial(weight);
        w->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
            c.size = {1.2f, 1.2f, 1.2f};
        });
        w->AddComponentWith<engine::RigidBody>(
            [&](engine::RigidBody& b) { b.mass = place.weight; });
        w->AddComponentWith<engine::ConfigurableJoint>([&](engine::ConfigurableJoint& j) {
            j.xMotion = j.yMotion = j.zMotion = engine::ConfigurableJointMotion::Locked;
            j.connectedBody = last->GetComponent<engine::RigidBody>();
            j.breakForce = 4500;
        });
        // Still until something comes by: a hanging weight needs no simulation.
        w->AddComponentWith<ForceBodySleep>([](ForceBodySleep& f) { f.sleepFrame = 20; });
    }
    return chain;
}

bool WorldDressing::UnderTheSea(const LevelTemplate& level, const SceneryItem& item) {
    return level.water.enabled && item.kind == SceneryItem::Kind::Tree &&
           item.position.y < level.water.height;
}

void WorldDressing::AddWorld(const LevelTemplate& level, Node* root) {
    WaterFoamCapture* foam = nullptr;
    if (level.water.enabled) {
        Node* sea = AddWater(level.water, level.spawn, 4000, root);
        if (auto* q = sea->GetComponent<WaterQuality>()) foam = q->foam.get();
        // The sea covers the ground plane: the ground keeps its collider, not its drawing.
        if (level.water.height >= level.groundHeight)
            if (Node* ground = root->Find("Ground"))
                if (auto* r = ground->GetComponent<engine::MeshRenderer>()) r->SetEnabled(false);
    }
    if (level.water.enabled && !level.turbines.empty())
        AddBoat(level.turbines.front(), level.water, root, foam);
    if (!level.turbines.empty()) {
        Node* farm = Node::Create("WindFarm", root);
        for (const TurbinePlace& t : level.turbines) {
            bool inWater = level.water.enabled && t.position.y <= level.water.height + 0.5f;
            AddTurbine(t, farm, inWater ? foam : nullptr, level.water.height);
        }
    }
    if (!level.chains.empty()) {
        Node* chains = Node::Create("Chains", root);
        for (const ChainPlace& c : level.chains) AddChain(c, chains);
        // One gantry over each row of chains hung at the same place along the road.
        std::vector<const ChainPlace*> done;
        for (const ChainPlace& c : level.chains) {
            bool seen = false;
            for (const ChainPlace* d : done)
                seen = seen || (std::abs(d->anchor.x - c.anchor.x) < 0.5f &&
                                std::abs(d->anchor.y - c.anchor.y) < 0.5f);
            if (seen) continue;
            done.push_back(&c);
            float lo = c.anchor.z, hi = c.anchor.z;
            for (const ChainPlace& o : level.chains) {
                if (std::abs(o.anchor.x - c.anchor.x) >= 0.5f ||
                    std::abs(o.anchor.y - c.anchor.y) >= 0.5f)
                    continue;
                lo = std::min(lo, o.anchor.z);
                hi = std::max(hi, o.anchor.z);
            }
            AddGantry({c.anchor.x, c.anchor.y, lo - 6.5f}, {c.anchor.x, c.anchor.y, hi + 6.5f},
                      chains);
        }
    }
}

}  // namespace game
