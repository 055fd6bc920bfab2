#include "game/level/fallbreak/FallBreakPropBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioUtility.h"
#include "game/level/fallbreak/BarrelController.h"
#include "game/level/fallbreak/BreakableObstacle.h"
#include "game/level/fallbreak/C_Fragments.h"
#include "game/level/fallbreak/C_Obstable.h"
#include "game/level/fallbreak/EnemyController.h"
#include "game/level/fallbreak/ExplosionController.h"
#include "game/level/fallbreak/MeteoriteController.h"
#include "game/level/fallbreak/fallbreak_Effects.h"

namespace game {
namespace {

using engine::Node;
using nlohmann::json;

// No prop may flood the world with bodies, whatever its data says.
constexpr int kMaxPiecesPerProp = 400;
// Pieces are built this far apart so that none touches another before something strikes it.
constexpr float kGap = 0.004f;
// Metres around a breakable obstacle in which approaching bodies are watched.
constexpr float kApproachMargin = 3.5f;

/// Reads the fields of one description through the engine's checked reader; a malformed field
/// keeps its default and is logged once for the prop. Unlike the content files' readers, a
/// number out of range is clamped into it (and logged), and a null field counts as absent.
class Fields {
public:
    Fields(const json& prop, std::string type)
        : type_(std::move(type)),
          sink_([this](const engine::JsonProblem& p) { Bad(p.path.c_str(), 0); }),
          reader_(prop, "", sink_) {}
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    glm::vec3 Vec3(const char* key, glm::vec3 fallback) {
        const json* v = Find(key);
        glm::vec3 out = fallback;
        if (v) reader_.ReadVec<3>(*v, out, -1e5f, 1e5f, key);
        return out;
    }
    glm::vec3 Colour(const char* key, glm::vec3 fallback) {
        return glm::clamp(Vec3(key, fallback), glm::vec3(0), glm::vec3(1));
    }
    float Number(const char* key, float fallback, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return fallback;
        std::optional<double> d = engine::JsonFields::Number(*v);
        if (!d) return Bad(key, fallback);
        if (*d < lo || *d > hi) return Bad(key, static_cast<float>(std::clamp<double>(*d, lo, hi)));
        return static_cast<float>(*d);
    }
    int Integer(const char* key, int fallback, int lo, int hi) {
        const json* v = Find(key);
        if (!v) return fallback;
        std::optional<std::int64_t> n = engine::JsonFields::Integer(*v);
        if (!n) return Bad(key, fallback);
        if (*n < lo || *n > hi) return Bad(key, Clamped(*n, lo, hi));
        return static_cast<int>(*n);
    }
    /// Whole counts along three axes, each lo..hi.
    glm::ivec3 Counts(const char* key, glm::ivec3 fallback, int lo, int hi) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_array() || v->size() != 3) return Bad(key, fallback);
        glm::ivec3 out;
        for (int i = 0; i < 3; ++i) {
            std::optional<std::int64_t> n =
                engine::JsonFields::Integer((*v)[static_cast<std::size_t>(i)]);
            if (!n) return Bad(key, fallback);
            out[i] = Clamped(*n, lo, hi);
            if (*n < lo || *n > hi) Bad(key, 0);
        }
        return out;
    }
    bool Bool(const char* key, bool fallback) {
        bool out = fallback;
        if (Find(key)) reader_.Read(key, out);
        return out;
    }
    std::string String(const char* key, std::string fallback) {
        std::string out = std::move(fallback);
        if (Find(key)) reader_.Read(key, out);
        return out;
    }
    const json* Find(const char* key) const {
        const json* v = reader_.Find(key);
        return v && !v->is_null() ? v : nullptr;
    }
    template <class T>
    T Bad(const char* key, T fallback) {
        if (!logged_) {
            logged_ = true;
            engine::Log::Warning("fall-break prop \"", type_, "\": field \"", key,
                                 "\" is malformed or out of range; using ", "a default");
        }
        return fallback;
    }

private:
    static int Clamped(std::int64_t n, int lo, int hi) {
        return static_cast<int>(std::clamp<std::int64_t>(n, lo, hi));
    }

    std::string type_;
    bool logged_ = false;
    engine::JsonProblemSink sink_;
    engine::JsonFields reader_;
};

std::shared_ptr<engine::Mesh> BoxMesh(const glm::vec3& size) {
    return engine::MeshBuilder::Box(size);
}

engine::MeshRenderer* AddLook(Node* n, std::shared_ptr<engine::Mesh> mesh,
                              const glm::vec3& colour) {
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(fallbreak::ColourMaterial(colour));
    return r;
}

/// A decoration child without physics.
Node* AddTrim(Node* parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
              const glm::vec3& local, const glm::vec3& colour) {
    Node* n = Node::Create(name, parent);
    n->transform().SetLocalPosition(local);
    AddLook(n, std::move(mesh), colour);
    return n;
}

engine::RigidBody* AddBody(Node* n, float mass, bool kinematic = false) {
    return n->AddComponentWith<engine::RigidBody>([&](engine::RigidBody& b) {
        b.mass = std::max(mass, 0.01f);
        b.isKinematic = kinematic;
        b.angularDrag = 0.2f;
    });
}

engine::BoxCollider* AddBox(Node* n, const glm::vec3& size, bool trigger = false,
                            const glm::vec3& centre = glm::vec3(0)) {
    return n->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
        c.size = size;
        c.center = centre;
        c.isTrigger = trigger;
    });
}

// ---- barrels ----

void BuildBarrelStack(Node* root, Fields& f) {
    int rows = f.Integer("rows", 3, 1, 6);
    float radius = f.Number("radius", 0.45f, 0.1f, 3.0f);
    float height = f.Number("height", 1.2f, 0.2f, 5.0f);
    float mass = f.Number("mass", 25, 0.5f, 5000);
    glm::vec3 colour = f.Colour("color", {0.9f, 0.15f, 0.1f});
    auto body = engine::MeshBuilder::Cylinder(radius, height, 10);
    auto band = engine::MeshBuilder::Cylinder(radius * 1.04f, height * 0.12f, 10);
    const glm::vec3 bandColour{1.0f, 0.85f, 0.1f};
    const float pitch = 2 * radius + kGap * 4;
    for (int row = 0; row < rows; ++row) {
        int inRow = rows - row;
        for (int i = 0; i < inRow; ++i) {
            Node* barrel = Node::Create("Barrel", root);
            barrel->SetTag(BarrelController::kTag);
            float x = (i - (inRow - 1) * 0.5f) * pitch;
            barrel->transform().SetLocalPosition(
                {x, height * 0.5f + row * (height + kGap) + kGap, 0});
            AddLook(barrel, body, colour);
            AddTrim(barrel, "BandTop", band, {0, height * 0.28f, 0}, bandColour);
            AddTrim(barrel, "BandBottom", band, {0, -height * 0.28f, 0}, bandColour);
            AddBody(barrel, mass);
            barrel->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& m) {
                m.convex = true;
                m.SetMesh(body);
            });
            barrel->AddComponent<BarrelController>();
        }
    }
}

// ---- figures ----

struct Part {
    const char* name;
    glm::vec3 size;    ///< box size (the head is a sphere of size.x / 2 radius)
    glm::vec3 centre;  ///< local to the figure root
    float massShare;
    int colour;  ///< 0 skin, 1 shirt, 2 pants
};

void BuildFigure(Node* figure, float s, float mass, const glm::vec3 colours[3], int index) {
    // A low-poly figure standing with its feet at the root.
    const Part parts[] = {
        {"Torso", {0.5f, 0.62f, 0.28f}, {0, 1.16f, 0}, 0.40f, 1},
        {"Head", {0.3f, 0.3f, 0.3f}, {0, 1.65f, 0}, 0.08f, 0},
        {"ArmL", {0.14f, 0.6f, 0.14f}, {-0.34f, 1.16f, 0}, 0.06f, 1},
        {"ArmR", {0.14f, 0.6f, 0.14f}, {0.34f, 1.16f, 0}, 0.06f, 1},
        {"LegL", {0.18f, 0.84f, 0.2f}, {-0.13f, 0.42f, 0}, 0.20f, 2},
        {"LegR", {0.18f, 0.84f, 0.2f}, {0.13f, 0.42f, 0}, 0.20f, 2},
    };
    engine::RigidBody* torso = nullptr;
    std::vector<engine::RigidBody*> bodies;
    for (const Part& p : parts) {
        Node* n = Node::Create(p.name, figure);
        n->transform().SetLocalPosition(p.centre * s);
        glm::vec3 size = p.size * s;
        bool head = std::string(p.name) == "Head";
        AddLook(n, head ? engine::MeshBuilder::Sphere(size.x * 0.5f, 7, 5) : BoxMesh(size),
                colours[p.colour]);
        if (head) {
            n->AddComponentWith<engine::SphereCollider>(
                [&](engine::SphereCollider& c) { c.radius = size.x * 0.5f; });
            // Eyes, so the figure faces the car.
            auto eye = BoxMesh(glm::vec3(0.05f, 0.05f, 0.02f) * s);
            AddTrim(n, "EyeL", eye, glm::vec3(-0.06f, 0.03f, -0.14f) * s, {0.05f, 0.05f, 0.05f});
            AddTrim(n, "EyeR", eye, glm::vec3(0.06f, 0.03f, -0.14f) * s, {0.05f, 0.05f, 0.05f});
        } else {
            AddBox(n, size);
        }
        engine::RigidBody* b = AddBody(n, mass * p.massShare, true);
        bodies.push_back(b);
        if (!torso) torso = b;
    }
    // Joints from each limb to the torso, at the neck, shoulders and hips.
    auto configurable = [&](engine::RigidBody* limb, glm::vec3 anchor, float swing, float twist) {
        limb->node()->AddComponentWith<engine::ConfigurableJoint>(
            [&](engine::ConfigurableJoint& j) {
                j.connectedBody = torso;
                j.anchor = anchor;
                j.axis = {1, 0, 0};
                j.secondaryAxis = {0, 1, 0};
                j.xMotion = j.yMotion = j.zMotion = engine::ConfigurableJointMotion::Locked;
                j.angularXMotion = j.angularYMotion = j.angularZMotion =
                    engine::ConfigurableJointMotion::Limited;
                j.lowAngularXLimit = {-swing, 0};
                j.highAngularXLimit = {swing, 0};
                j.angularYLimit = {twist, 0};
                j.angularZLimit = {swing * 0.8f, 0};
            });
    };
    auto hinge = [&](engine::RigidBody* leg, glm::vec3 anchor) {
        leg->node()->AddComponentWith<engine::HingeJoint>([&](engine::HingeJoint& j) {
            j.connectedBody = torso;
            j.anchor = anchor;
            j.axis = {1, 0, 0};
            j.useLimits = true;
            j.limits = {-90, 60, 0};
        });
    };
    configurable(bodies[1], glm::vec3(0, -0.15f, 0) * s, 35, 30);
    configurable(bodies[2], glm::vec3(0, 0.27f, 0) * s, 110, 40);
    configurable(bodies[3], glm::vec3(0, 0.27f, 0) * s, 110, 40);
    hinge(bodies[4], glm::vec3(0, 0.42f, 0) * s);
    hinge(bodies[5], glm::vec3(0, 0.42f, 0) * s);

    // Trigger a good step ahead of the body, so the figure goes limp before the car meets it.
    AddBox(figure, glm::vec3(2.2f, 2.1f, 2.2f) * s, true, glm::vec3(0, 1.05f, 0) * s);
    auto* animator = figure->AddComponentWith<EnemyAnimator>([&](EnemyAnimator& a) {
        a.frequency = 0.7f + 0.1f * static_cast<float>(index % 4);
        auto channel = [&](int part, glm::vec3 pivot, glm::vec3 axis, float amplitude,
                           float phase) {
            EnemyAnimator::Channel c;
            c.body = bodies[static_cast<std::size_t>(part)];
            c.restPosition = parts[part].centre * s;
            c.pivot = pivot * s;
            c.swingAxis = axis;
            c.amplitude = amplitude;
            c.phase = phase + static_cast<float>(index) * 1.3f;
            a.channels.push_back(c);
        };
        // Arms waving over the head, a nodding head.
        channel(2, {-0.34f, 1.43f, 0}, {0, 0, 1}, 40, 0);
        channel(3, {0.34f, 1.43f, 0}, {0, 0, 1}, 40, 3.14159f);
        channel(1, {0, 1.5f, 0}, {1, 0, 0}, 8, 1.0f);
    });
    figure->AddComponentWith<EnemyController>([&](EnemyController& e) { e.anim = animator; });
}

void BuildFigures(Node* root, Fields& f) {
    int count = f.Integer("count", 1, 1, 12);
    float spacing = f.Number("spacing", 1.6f, 0.5f, 50);
    float s = f.Number("scale", 1, 0.5f, 3);
    float mass = f.Number("mass", 70, 5, 1000);
    const glm::vec3 colours[3] = {f.Colour("skin", {0.95f, 0.75f, 0.55f}),
                                  f.Colour("shirt", {0.1f, 0.5f, 0.95f}),
                                  f.Colour("pants", {0.15f, 0.15f, 0.2f})};
    for (int i = 0; i < count; ++i) {
        Node* figure = Node::Create("Figure", root);
        figure->transform().SetLocalPosition({(i - (count - 1) * 0.5f) * spacing, 0, 0});
        BuildFigure(figure, s, mass, colours, i);
    }
}

// ---- explosives ----

void BuildExplosive(Node* root, Fields& f) {
    float radius = f.Number("radius", 8, 0.5f, 100);
    float power = f.Number("power", 60000, 0, 1e7f);
    float e = f.Number("size", 1.2f, 0.2f, 10);
    glm::vec3 colour = f.Colour("color", {0.95f, 0.8f, 0.1f});
    Node* crate = Node::Create("Explosive", root);
    crate->transform().SetLocalPosition({0, e * 0.5f, 0});
    AddLook(crate, BoxMesh(glm::vec3(e)), colour);
    // Red dynamite sticks on top and a dark band: reads as "do not touch" from afar.
    auto stick = engine::MeshBuilder::Cylinder(e * 0.08f, e * 0.35f, 6);
    for (int i = 0; i < 3; ++i)
        AddTrim(crate, "Stick", stick, {(i - 1) * e * 0.2f, e * 0.6f, 0}, {0.85f, 0.08f, 0.05f});
    AddTrim(crate, "Band", BoxMesh({e * 1.02f, e * 0.18f, e * 1.02f}), {0, 0, 0},
            {0.15f, 0.1f, 0.1f});
    AddBox(crate, glm::vec3(e));
    crate->AddComponentWith<ExplosionController>([&](ExplosionController& x) {
        x.radius = radius;
        x.power = power;
    });
}

// ---- meteorites ----

void BuildMeteorites(Node* root, Fields& f) {
    glm::vec3 triggerSize = glm::max(f.Vec3("triggerSize", {12, 6, 4}), glm::vec3(0.5f));
    float rockRadius = f.Number("rockRadius", 1.5f, 0.2f, 10);
    float mass = f.Number("mass", 400, 1, 1e5f);
    glm::vec3 colour = f.Colour("color", {0.45f, 0.3f, 0.25f});
    std::vector<glm::vec3> offsets;
    if (const json* rocks = f.Find("rocks"); rocks && rocks->is_array()) {
        for (const json& r : *rocks) {
            json one = {{"p", r}};
            Fields rf(one, "meteorites");
            glm::vec3 p = rf.Vec3("p", glm::vec3(NAN));
            if (std::isnan(p.x)) {
                f.Bad("rocks", 0);
                continue;
            }
            offsets.push_back(p);
            if (offsets.size() >= 16) break;
        }
    } else {
        if (f.Find("rocks")) f.Bad("rocks", 0);
        offsets = {{0, 30, 45}, {-5, 34, 55}, {5, 38, 65}};
    }

    Node* trigger = Node::Create("MeteoriteTrigger", root);
    trigger->transform().SetLocalPosition({0, triggerSize.y * 0.5f, 0});
    AddBox(trigger, triggerSize, true);
    auto* t = trigger->AddComponent<MeteoriteTrigger>();

    auto mesh = engine::MeshBuilder::Sphere(rockRadius, 7, 5);
    for (const glm::vec3& offset : offsets) {
        Node* rock = Node::Create("Meteorite", root);
        rock->SetActive(false);
        rock->transform().SetLocalPosition(offset);
        rock->transform().SetLocalEulerAngles({offset.x * 13, offset.y * 7, offset.z * 3});
        AddLook(rock, mesh, colour);
        auto* body = AddBody(rock, mass);
        body->useGravity = false;
        body->collisionDetection = engine::CollisionDetectionMode::Continuous;
        rock->AddComponentWith<engine::SphereCollider>(
            [&](engine::SphereCollider& c) { c.radius = rockRadius; });
        rock->AddComponent<MeteoriteController>();
        Node* flames = Node::Create("Flames", rock);
        flames->AddComponentWith<engine::ParticleSystem>([&](engine::ParticleSystem& p) {
            engine::ParticlePresets::Fire(p);
            p.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
            p.shapeRadius = rockRadius * 0.8f;
            p.startSize = {rockRadius * 0.8f, rockRadius * 1.6f};
        });
        t->meteorites.emplace_back(rock);
    }
}

// ---- breakable obstacles and fragments ----

/// One loose piece under `parent`, asleep once it wakes.
Node* AddPiece(Node* parent, const std::shared_ptr<engine::Mesh>& mesh, const glm::vec3& size,
               const glm::vec3& local, float mass, const glm::vec3& colour, bool kinematic) {
    Node* n = Node::Create("Fragment", parent);
    n->transform().SetLocalPosition(local);
    AddLook(n, mesh, colour);
    AddBox(n, size);
    AddBody(n, mass, kinematic);
    n->AddComponent<C_Fragments>();
    return n;
}

void BuildBreakable(Node* root, Fields& f) {
    glm::vec3 size = glm::max(f.Vec3("size", {4, 3, 0.6f}), glm::vec3(0.1f));
    glm::ivec3 pieces = f.Counts("pieces", {4, 3, 1}, 1, 8);
    float threshold = f.Number("threshold", 25, 0, 1000);
    float mass = f.Number("mass", 300, 1, 1e5f);
    glm::vec3 colour = f.Colour("color", {0.55f, 0.55f, 0.6f});

    Node* whole = Node::Create("Obstacle", root);
    whole->transform().SetLocalPosition({0, size.y * 0.5f, 0});
    AddLook(whole, BoxMesh(size), colour);
    AddTrim(whole, "Stripe", BoxMesh({size.x * 1.01f, size.y * 0.15f, size.z * 1.01f}),
            {0, size.y * 0.2f, 0}, {0.95f, 0.35f, 0.1f});
    AddBox(whole, size);

    Node* container = Node::Create("Pieces", root);
    container->SetActive(false);
    container->transform().SetLocalPosition({0, size.y * 0.5f, 0});
    glm::vec3 cell = size / glm::vec3(pieces);
    glm::vec3 pieceSize = glm::max(cell - glm::vec3(kGap), glm::vec3(0.02f));
    auto mesh = BoxMesh(pieceSize);
    float pieceMass = mass / static_cast<float>(pieces.x * pieces.y * pieces.z);
    for (int y = 0; y < pieces.y; ++y)
        for (int z = 0; z < pieces.z; ++z)
            for (int x = 0; x < pieces.x; ++x) {
                glm::vec3 local = (glm::vec3(x, y, z) + 0.5f) * cell - size * 0.5f;
                glm::vec3 tone = ((x + y + z) % 2) ? colour * 0.82f : colour;
                AddPiece(container, mesh, pieceSize, local, pieceMass, tone, false);
            }

    auto* sfx = root->AddComponentWith<engine::AudioSource>(
        [](engine::AudioSource& a) { a.playOnAwake = false; });
    sfx->SetClip(engine::AudioSynth::Get(engine::SynthClip::ImpactHeavy));
    AudioUtility::SetAudioGroup(sfx, AudioGroup::Effect);
    auto* breakable = whole->AddComponentWith<BreakableObstacle>([&](BreakableObstacle& b) {
        b.relativeSpeedThreshold = threshold;
        b.pieceContainer = container;
        b.sfx = sfx;
    });
    // Wide enough that a car at 150 km/h is sampled for a few steps before it arrives.
    Node* approach = Node::Create("Approach", whole);
    AddBox(approach, size + glm::vec3(kApproachMargin * 2), true);
    approach->AddComponentWith<BreakableApproachSensor>(
        [&](BreakableApproachSensor& a) { a.obstacle = breakable; });
}

void BuildFragments(Node* root, Fields& f) {
    std::string shape = f.String("shape", "wall");
    if (shape != "wall" && shape != "pyramid" && shape != "grid")
        shape = f.Bad("shape", std::string("wall"));
    glm::ivec3 count = f.Counts("count", {5, 4, 1}, 1, 20);
    glm::vec3 piece = glm::max(f.Vec3("pieceSize", {1, 1, 1}), glm::vec3(0.05f));
    float mass = f.Number("mass", 20, 0.1f, 1e4f);
    glm::vec3 colour = f.Colour("color", {0.85f, 0.5f, 0.2f});
    bool kinematic = f.Bool("kinematic", false);

    auto mesh = BoxMesh(piece);
    const glm::vec3 pitch = piece + glm::vec3(kGap);
    int built = 0;
    for (int y = 0; y < count.y && built < kMaxPiecesPerProp; ++y) {
        int nx = count.x, nz = count.z;
        float shift = 0;
        if (shape == "pyramid") {
            nx = count.x - y;
            nz = std::max(1, count.z - y);
            if (nx < 1) break;
        } else if (shape == "wall" && y % 2 == 1 && count.x > 1) {
            // Running bond: every other course sits over the joints of the one below.
            nx = count.x - 1;
        }
        for (int z = 0; z < nz && built < kMaxPiecesPerProp; ++z)
            for (int x = 0; x < nx && built < kMaxPiecesPerProp; ++x) {
                glm::vec3 local{(x - (nx - 1) * 0.5f) * pitch.x + shift,
                                piece.y * 0.5f + y * pitch.y + kGap,
                                (z - (nz - 1) * 0.5f) * pitch.z};
                glm::vec3 tone = ((x + y + z) % 2) ? colour * 0.8f : colour;
                AddPiece(root, mesh, piece, local, mass, tone, kinematic);
                ++built;
            }
    }
}

void BuildObstacle(Node* root, Fields& f) {
    glm::vec3 size = glm::max(f.Vec3("size", {2, 2, 2}), glm::vec3(0.1f));
    float mass = f.Number("mass", 500, 1, 1e6f);
    bool sleeping = f.Bool("isSleeping", true);
    int points = f.Integer("points", 10, 0, 1000000);
    std::string obstacleName = f.String("obstacleName", "Obstacle");
    glm::vec3 colour = f.Colour("color", {0.2f, 0.7f, 0.3f});

    Node* block = Node::Create(obstacleName, root);
    block->transform().SetLocalPosition({0, size.y * 0.5f + kGap, 0});
    AddLook(block, BoxMesh(size), colour);
    AddTrim(block, "Cap", BoxMesh({size.x * 1.02f, size.y * 0.12f, size.z * 1.02f}),
            {0, size.y * 0.44f, 0}, {0.95f, 0.95f, 0.95f});
    AddBox(block, size);
    AddBody(block, mass);
    block->AddComponentWith<C_Obstable>([&](C_Obstable& o) {
        o.obstacleName = obstacleName;
        o.points = points;
        o.isSleeping = sleeping;
    });
}

using BuildFn = void (*)(Node*, Fields&);

BuildFn Builder(const std::string& type) {
    static const std::map<std::string, BuildFn> builders = {
        {"barrelStack", &BuildBarrelStack}, {"figure", &BuildFigures},
        {"explosive", &BuildExplosive},     {"meteorites", &BuildMeteorites},
        {"breakable", &BuildBreakable},     {"fragments", &BuildFragments},
        {"obstacle", &BuildObstacle},
    };
    auto it = builders.find(type);
    return it == builders.end() ? nullptr : it->second;
}

}  // namespace

engine::Node* BuildFallBreakProp(const nlohmann::json& prop, engine::Node* parent) {
    if (!prop.is_object()) {
        engine::Log::Warning("fall-break prop skipped: not an object");
        return nullptr;
    }
    auto type = prop.find("type");
    if (type == prop.end() || !type->is_string()) {
        engine::Log::Warning("fall-break prop skipped: no \"type\" string");
        return nullptr;
    }
    const std::string kind = type->get<std::string>();
    BuildFn build = Builder(kind);
    if (!build) {
        engine::Log::Warning("fall-break prop skipped: unknown type \"", kind, "\"");
        return nullptr;
    }
    Fields f(prop, kind);
    Node* root = Node::Create(f.String("name", kind), parent);
    root->transform().SetLocalPosition(f.Vec3("position", glm::vec3(0)));
    root->transform().SetLocalEulerAngles({0, f.Number("yaw", 0, -1e5f, 1e5f), 0});
    build(root, f);
    return root;
}

}  // namespace game
