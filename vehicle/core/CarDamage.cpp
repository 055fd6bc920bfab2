#include "vehicle/core/CarDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/core/CarController.h"

namespace vehicle {

namespace {

// Hits reach wheels and parts this far (metres) beyond their own size.
constexpr float kPoolReach = 0.7f;
// Distances along the face that was hit count this share (see FeedPools).
constexpr float kAcrossShare = 0.5f;
// Contacts pushing the car up from below (the road under a hard landing) count this much of
// their strength for dents and nothing for the pools, so rough landings do not shed wheels.
constexpr float kFromBelowShare = 0.5f;
// Compared with the dot product of hit normal and car up, so normals within about 45 degrees of
// straight up count as from below.
constexpr float kFromBelowCos = 0.7f;
// Kilograms, given to every detached part whatever its size.
constexpr float kPartMass = 8;
// Sliding along something faster than this (m/s) throws sparks without denting.
constexpr float kScrapeSpeed = 6;

// Share of a hit's strength that reaches a piece `distance` metres away.
float Reach(float distance, float reach) {
    // The falloff is quadratic, so it is gentle near the hit and steep at the rim: at half the
    // reach 1 - 0.25 = 75% still arrives, at 90% of it only 19%, and from the full reach on
    // nothing.
    float t = distance / reach;
    return t >= 1 ? 0.0f : 1 - t * t;
}

std::shared_ptr<engine::Mesh> WheelHull(float radius, float width) {
    // The built-in cylinder stands along Y; the wheel turns about its X axis.
    auto mesh = engine::MeshBuilder::Cylinder(radius, width, 12);
    // A quarter turn about Z: the cylinder's axis point (0, h, 0) becomes (h, 0, 0). It is a pure
    // rotation, not a mirroring, so the triangles keep their winding.
    for (glm::vec3& p : mesh->positions) p = glm::vec3(p.y, -p.x, p.z);
    // The normals still describe the upright cylinder, so they are dropped rather than left wrong.
    mesh->normals.clear();
    mesh->MarkDirty();
    return mesh;
}

}  // namespace

// Damage already stored is left alone. A wheel or part whose pool is above a lowered strength
// stays on until the next hit that reaches it, because the limit is tested only when damage is
// added.
void CarDamage::ApplySettings(const CarSettings& s) {
    damageThreshold = s.damageThreshold;
    deformRadius = s.deformRadius;
    deformPerSpeed = s.deformPerSpeed;
    maxDeformation = s.maxDeformation;
    wheelStrength = s.wheelStrength;
    partStrength = s.partStrength;
}

std::vector<engine::Collider*> CarDamage::chassisColliders() const {
    std::vector<engine::Collider*> out;
    for (const auto& c : chassis)
        if (c) out.push_back(c.get());
    return out;
}

void CarDamage::Awake() {
    car_ = GetComponent<CarController>();
    // Needs the controller's wheel list to be filled already; FeedPools resizes the states if the
    // count changes later.
    if (CarController* car = car_.get()) wheels_.assign(car->wheels.size(), WheelState{});
    BindMesh();
    engine::Node* fx = engine::Node::Create("CollisionSparks", node());
    sparks_ = fx->AddComponentWith<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        engine::ParticlePresets::Sparks(p);
        // With autoplay, looping and the steady rate off, particles come from the explicit Emit
        // calls in Sparks.
        p.playOnAwake = false;
        p.loop = false;
        p.rateOverTime = 0;
    });
}

// Runs at wake and again before each dent, so a body mesh swapped in later, or a changed mode or
// resolution, is picked up without a separate call.
void CarDamage::BindMesh() {
    engine::MeshRenderer* r = bodyRenderer.get();
    if (!r || !r->mesh) return;
    if (r->mesh != mesh_) {
        // Looks may share one mesh between cars; dents go into this car's own copy.
        mesh_ = std::make_shared<engine::Mesh>(*r->mesh);
        // The renderer now shows the copy, so the comparison above fails on later calls and the
        // copy is made once per assigned mesh.
        r->mesh = mesh_;
        deformer_ = MeshDeformer();
    }
    if (!deformer_.bound() || boundMode_ != deformationMode ||
        boundResolution_ != damageResolution) {
        // Restoring before binding makes the undented shape the new rest shape; otherwise old
        // dents would become permanent. It also means that changing the mode or resolution clears
        // the dents so far.
        deformer_.Restore(*mesh_);
        deformer_.Bind(*mesh_, deformationMode, damageResolution);
        boundMode_ = deformationMode;
        boundResolution_ = damageResolution;
        mesh_->MarkDirty();
    }
}

const engine::Mesh* CarDamage::bodyMesh() const {
    return mesh_.get();
}

// Limits each collider pair to one damaging hit per physics step, since the enter and stay
// callbacks both lead to Handle. The list is emptied lazily, on the first query of a new step, and
// the order of the pair matters.
bool CarDamage::FirstThisStep(const engine::Collider* a, const engine::Collider* b) {
    std::uint64_t step = 0;
    if (engine::PhysicsWorld* w = engine::PhysicsWorld::Find()) step = w->stepCount();
    if (step != pairStep_) {
        pairStep_ = step;
        pairsThisStep_.clear();
    }
    for (const auto& p : pairsThisStep_)
        if (p.first == a && p.second == b) return false;
    pairsThisStep_.emplace_back(a, b);
    return true;
}

void CarDamage::OnCollisionEnter(const engine::Collision& collision) {
    Handle(collision, false);
}

// A lasting contact can still do damage if it is strong enough; the flag matters only for scrape
// sparks.
void CarDamage::OnCollisionStay(const engine::Collision& collision) {
    Handle(collision, true);
}

void CarDamage::Handle(const engine::Collision& c, bool stay) {
    if (c.contacts.empty()) return;
    // Only the chassis dents; a loose piece of this car hitting it is not a crash.
    bool ours = chassis.empty();
    for (const auto& ref : chassis) ours = ours || ref.get() == c.thisCollider;
    if (!ours) return;
    glm::vec3 point(0), normal(0);
    for (const engine::ContactPoint& p : c.contacts) {
        point += p.point;
        normal += p.normal;
    }
    point /= static_cast<float>(c.contacts.size());
    normal = engine::math::Normalized(normal);
    if (normal == glm::vec3(0)) return;

    engine::RigidBody* body = car_ ? car_->body() : GetComponent<engine::RigidBody>();
    float mass = body ? std::max(1.0f, body->mass) : 1000.0f;
    float closing = std::max(0.0f, -glm::dot(c.relativeVelocity, normal));
    float strength = std::max(closing, glm::length(c.impulse) / mass);

    if (strength < damageThreshold) {
        // Grinding along a wall or the road on the roof.
        glm::vec3 along = c.relativeVelocity - normal * glm::dot(c.relativeVelocity, normal);
        if (stay && useCollisionParticles && glm::length(along) > kScrapeSpeed)
            Sparks(point, normal, 2);
        return;
    }
    if (!FirstThisStep(c.thisCollider, c.collider)) return;
    touches_.clear();
    for (const engine::ContactPoint& p : c.contacts) touches_.push_back(p.point);
    Apply(point, touches_.data(), static_cast<int>(touches_.size()), normal, strength, c.collider,
          c.impulse, c.relativeVelocity);
}

// Entry for hits that do not come from a physics callback. It skips the chassis filter and the
// once-per-step check, so the caller decides how often a hit counts. Strength is in m/s, as in
// Handle, and the result tells whether the hit did count.
bool CarDamage::ApplyHit(const glm::vec3& point, const glm::vec3& normal, float strength,
                         engine::Collider* other, const glm::vec3& impulse,
                         const glm::vec3& relativeVelocity) {
    return Apply(point, &point, 1, normal, strength, other, impulse, relativeVelocity);
}

bool CarDamage::Apply(const glm::vec3& point, const glm::vec3* touches, int touchCount,
                      const glm::vec3& normal, float strength, engine::Collider* other,
                      const glm::vec3& impulse, const glm::vec3& relativeVelocity) {
    // NaN compares false with everything and would slip past the threshold test alone, then spoil
    // the mesh and the damage sums for good.
    if (!std::isfinite(strength) || strength < damageThreshold) return false;
    glm::vec3 n = engine::math::Normalized(normal);
    if (n == glm::vec3(0)) return false;
    bool fromBelow = glm::dot(n, transform().up()) > kFromBelowCos;
    // With a threshold of 4, a strength of 10 leaves an excess of 6 for the dent, or 3 when it
    // comes from below.
    float excess = (strength - damageThreshold) * (fromBelow ? kFromBelowShare : 1.0f);
    ++hits_;
    Dent(point, n, excess);
    if (!fromBelow) FeedPools(touches, touchCount, n, strength);
    // One spark per m/s within limits: 12.7 gives 12, 2 gives 4 and 90 gives 40.
    if (useCollisionParticles) Sparks(point, n, std::clamp(static_cast<int>(strength), 4, 40));
    if (onDamagingHit) {
        DamageHit hit;
        hit.point = point;
        hit.normal = n;
        hit.impulse = impulse;
        hit.relativeVelocity = relativeVelocity;
        hit.strength = strength;
        hit.other = other;
        // Called last, so any wheel or part this hit tore off has already been reported through
        // its own callback.
        onDamagingHit(hit);
    }
    return true;
}

void CarDamage::Dent(const glm::vec3& point, const glm::vec3& normal, float excess) {
    BindMesh();
    engine::MeshRenderer* r = bodyRenderer.get();
    if (!r || !mesh_ || !deformer_.bound()) return;
    const engine::Transform& t = r->transform();
    // The deformer works on the mesh's own vertices, so the world point and normal are taken into
    // the renderer's space first.
    glm::vec3 p = t.InverseTransformPoint(point);
    glm::vec3 dir = t.InverseTransformDirection(normal);
    // The cap limits this one dent; the same limit is also handed to the deformer below.
    float depth = std::min(excess * deformPerSpeed, maxDeformation);
    if (deformer_.Dent(*mesh_, p, dir, depth, deformRadius, maxDeformation) > 0) {
        if (recalculateNormals) mesh_->RecalculateNormals();
        mesh_->MarkDirty();
    }
}

void CarDamage::FeedPools(const glm::vec3* touches, int touchCount, const glm::vec3& normal,
                          float strength) {
    // A face-on hit presses along the whole face it meets, yet the contact holds only a few
    // points of it (a single one in its first step, often at an upper edge). Whatever touched
    // is taken as a plane through those points: a piece as deep in the car as the contact
    // takes the hit from well to the side of it, a piece deeper inside only from close by.
    auto nearest = [&](const glm::vec3& to) {
        // Starting at infinity means that without touch points nothing is within reach.
        float d = std::numeric_limits<float>::infinity();
        for (int i = 0; i < touchCount; ++i) {
            glm::vec3 offset = to - touches[i];
            float depth = glm::dot(offset, normal);
            glm::vec3 across = offset - normal * depth;
            // A piece 0.3 m deep and 0.8 m to the side is at sqrt(0.09 + 0.16) = 0.5 m instead of
            // the true 0.85 m.
            d = std::min(d, std::sqrt(depth * depth +
                                      kAcrossShare * kAcrossShare * glm::dot(across, across)));
        }
        return d;
    };
    CarController* car = car_.get();
    if (car) {
        if (wheels_.size() != car->wheels.size()) wheels_.resize(car->wheels.size());
        const engine::Transform& t = transform();
        for (std::size_t i = 0; i < car->wheels.size(); ++i) {
            const RaycastWheel& w = car->wheels[i];
            // A lost wheel takes no more damage, so it is detached and reported once until Repair.
            if (wheels_[i].lost) continue;
            float reach = w.radius + kPoolReach;
            float d = nearest(t.TransformPoint(w.LocalCenter()));
            if (d >= reach) continue;
            // The full strength goes in here, not the excess over the threshold. A wheel of radius
            // 0.35 has a reach of 1.05 m; a hit of 12 at 0.525 m adds 12 * 0.75 = 9. Hits add up
            // until the pool reaches wheelStrength.
            wheels_[i].damage += strength * Reach(d, reach);
            if (wheels_[i].damage >= wheelStrength) DetachWheel(static_cast<int>(i));
        }
    }
    for (Part& part : parts) {
        engine::Node* n = part.node.get();
        if (part.lost || !n) continue;
        // Without a mesh to measure, the part counts as half a metre in size around its node's
        // origin.
        float size = 0.5f;
        glm::vec3 centre = n->transform().position();
        if (auto* r = n->GetComponent<engine::MeshRenderer>(); r && r->mesh) {
            engine::Bounds b = r->bounds();
            centre = b.center;
            size = glm::length(b.extents);
        }
        float reach = size + kPoolReach;
        float d = nearest(centre);
        if (d >= reach) continue;
        part.damage += strength * Reach(d, reach);
        if (part.damage >= partStrength) DetachPart(part);
    }
}

// Loose pieces start where they were mounted, against or inside the chassis colliders; without
// this the solver would push the two apart violently.
void CarDamage::IgnoreChassis(engine::Collider& collider) const {
    for (const auto& c : chassis)
        if (c) engine::Physics::IgnoreCollision(collider, *c.get(), true);
}

void CarDamage::DetachWheel(int index) {
    CarController* car = car_.get();
    if (!car || index < 0 || index >= static_cast<int>(car->wheels.size())) return;
    RaycastWheel& w = car->wheels[index];
    WheelState& state = wheels_[index];
    state.lost = true;
    engine::Node* visual = w.visual.get();
    glm::vec3 where = transform().TransformPoint(w.LocalCenter());
    glm::quat rot = transform().rotation() * w.visualRotation;
    // Read before the wheel is detached, because SetWheelAttached resets the wheel's state.
    float spin = w.spin;
    car->SetWheelAttached(index, false);

    engine::Node* loose = nullptr;
    if (visual) {
        where = visual->transform().position();
        rot = visual->transform().rotation();
        // The loose wheel is a copy and the original is only hidden, so Repair can show it again.
        // Its current pose replaces the computed one, so the wheel leaves from exactly where it
        // was seen.
        loose = engine::Instantiate(*visual, where, rot);
        visual->SetActive(false);
    } else {
        loose = engine::Node::Create("LooseWheel");
        loose->transform().SetPositionAndRotation(where, rot);
    }
    loose->SetName("LooseWheel");
    auto* hull = loose->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& m) {
        m.convex = true;
        m.SetMesh(WheelHull(w.radius, w.width));
    });
    // Done before the rigid body is added, so the piece never moves freely while it can still hit
    // the chassis.
    IgnoreChassis(*hull);
    auto* rb = loose->AddComponentWith<engine::RigidBody>([&](engine::RigidBody& b) {
        b.mass = std::max(1.0f, car->settings.wheelMass);
        b.angularDrag = 0.2f;
        // At a radius of 0.35 m, 60 rad/s matches rolling at 21 m/s.
        b.maxAngularVelocity = 60;
    });
    if (engine::RigidBody* body = car->body()) {
        glm::vec3 out = transform().TransformDirection({w.left() ? -1.0f : 1.0f, 0.2f, 0});
        // The wheel keeps the speed of the car at its mount, turning included, plus 1.5 m/s
        // outwards and 0.3 m/s up.
        rb->SetVelocity(body->GetPointVelocity(where) + out * 1.5f);
        rb->SetAngularVelocity(transform().right() * spin);
    }
    state.loose = loose;
    if (onWheelLost) onWheelLost(index);
}

// Works like DetachWheel, but the controller is not involved, and a box stands in for the part's
// shape.
void CarDamage::DetachPart(Part& part) {
    engine::Node* n = part.node.get();
    if (!n) return;
    part.lost = true;
    glm::vec3 pos = n->transform().position();
    engine::Node* loose = engine::Instantiate(*n, pos, n->transform().rotation());
    n->SetActive(false);
    loose->SetName("LoosePart");
    glm::vec3 centre(0), size(0.3f);
    if (auto* r = loose->GetComponent<engine::MeshRenderer>(); r && r->mesh) {
        centre = r->mesh->bounds().center;
        // Flat panels get at least 5 cm of thickness, as a box with almost no depth collides
        // poorly. The bounds are the mesh's own, in the same local space as the collider's centre
        // and size.
        size = glm::max(r->mesh->bounds().size(), glm::vec3(0.05f));
    }
    auto* box = loose->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& b) {
        b.center = centre;
        b.size = size;
    });
    IgnoreChassis(*box);
    auto* rb = loose->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) {
        b.mass = kPartMass;
        b.angularDrag = 0.2f;
    });
    if (CarController* car = car_.get(); car && car->body()) {
        glm::vec3 away = engine::math::Normalized(pos - transform().position());
        rb->SetVelocity(car->body()->GetPointVelocity(pos) + away * 1.0f);
    }
    part.loose = loose;
    // The listener gets the hidden original, not the loose copy.
    if (onPartLost) onPartLost(n);
}

void CarDamage::Sparks(const glm::vec3& point, const glm::vec3& normal, int count) {
    engine::ParticleSystem* p = sparks_.get();
    if (!p) return;
    // One emitter serves all hits, so it is moved to the contact and turned along the normal
    // before each burst.
    p->transform().SetPositionAndRotation(point, engine::math::LookRotation(normal));
    p->Emit(count);
}

// Goes through every wheel and part, not just the lost ones, so partly filled pools are emptied
// too.
void CarDamage::Repair() {
    if (mesh_ && deformer_.bound()) {
        deformer_.Restore(*mesh_);
        mesh_->MarkDirty();
    }
    CarController* car = car_.get();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelState& s = wheels_[i];
        if (engine::Node* loose = s.loose.get()) engine::DestroyImmediate(loose);
        s.loose.reset();
        if (s.lost && car && i < car->wheels.size()) {
            car->SetWheelAttached(static_cast<int>(i), true);
            if (engine::Node* v = car->wheels[i].visual.get()) v->SetActive(true);
            // Poses the wheel at once, so it does not show at its old place until the next fixed
            // step.
            car->wheels[i].PoseVisual(transform());
        }
        s = WheelState{};
    }
    for (Part& part : parts) {
        if (engine::Node* loose = part.loose.get()) engine::DestroyImmediate(loose);
        part.loose.reset();
        // Runs for parts that were never lost too, so a part hidden by other code becomes visible
        // again.
        if (engine::Node* n = part.node.get()) n->SetActive(true);
        part.lost = false;
        part.damage = 0;
    }
}

// An index out of range reads as undamaged; the two queries below likewise answer false and null.
float CarDamage::wheelDamage(int index) const {
    return index >= 0 && index < static_cast<int>(wheels_.size()) ? wheels_[index].damage : 0.0f;
}

bool CarDamage::wheelLost(int index) const {
    return index >= 0 && index < static_cast<int>(wheels_.size()) && wheels_[index].lost;
}

// Null also while the wheel is still on the car, and again after Repair.
engine::Node* CarDamage::looseWheel(int index) const {
    return index >= 0 && index < static_cast<int>(wheels_.size()) ? wheels_[index].loose.get()
                                                                  : nullptr;
}

void CarDamage::Part::DeclareRefs(engine::RefList& refs) {
    refs(node, loose);
}

void CarDamage::WheelState::DeclareRefs(engine::RefList& refs) {
    refs(loose);
}

void CarDamage::DeclareRefs(engine::RefList& refs) {
    refs(bodyRenderer, chassis, parts, car_, sparks_, wheels_);
}

}  // namespace vehicle
