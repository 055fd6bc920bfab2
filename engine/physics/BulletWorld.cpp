#include "engine/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointConstraint.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RayCaster.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeFactory.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

using bt::ToBt;
using bt::ToGlm;

namespace {

// Queries with an infinite reach stop here (metres); far beyond any level.
constexpr float kMaxQueryDistance = 100000.0f;
constexpr float kMinMass = 1e-4f;
// A kinematic node moved further than this in one step (metres, degrees) is teleported
// rather than swept there.
constexpr float kKinematicTravel = 5.0f;
constexpr float kKinematicTurn = 90.0f;
// Sleeping bodies and static colliders have their fields looked at every this many steps.
constexpr std::uint64_t kPollRounds = 8;

// NaN, infinity, zero and negative masses all become kMinMass. Bullet reads mass 0 as immovable,
// so a dynamic body must not be given it.
float SaneMass(float kg) {
    if (!std::isfinite(kg) || kg < kMinMass) {
        Log::WarningOnce("physics mass", "RigidBody: mass ", kg, " is not above zero; using ",
                         kMinMass, " kg");
        return kMinMass;
    }
    return kg;
}

float SaneDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::WarningOnce("physics drag", "RigidBody: drag ", drag, " is negative; using 0");
        return 0;
    }
    return drag;
}

// Bullet scales velocity by (1 - d)^dt per sub-step; this d makes a whole fixed step of `step`
// seconds scale it by 1 / (1 + drag * step), however many sub-steps it takes.
btScalar BulletDamping(float drag, float step) {
    // Solves (1 - d)^step = 1 / (1 + drag * step) for d. With drag 1 and step 0.02, keep is
    // 1.02^-50, about 0.372, so d is about 0.628. Two sub-steps of 0.01 s then scale velocity by
    // 0.372^0.02, about 0.98, which is 1 / 1.02.
    if (drag <= 0 || step <= 0) return 0;
    double keep = std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step);
    return static_cast<btScalar>(std::clamp(1.0 - keep, 0.0, 1.0));
}

// NewObject stores the PhysicsObject in the user pointer. It is null for a collision object made
// elsewhere, such as the probe in Overlap, and callers have to allow for that.
PhysicsObject* ObjectOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsObject*>(o->getUserPointer()) : nullptr;
}

const ColliderPart* PartOfWrapper(const btCollisionObjectWrapper* w) {
    if (auto* part = static_cast<const ColliderPart*>(w->getCollisionShape()->getUserPointer()))
        return part;
    // Triangles of a mesh come as temporary shapes; the object's part stands for them.
    PhysicsObject* o = ObjectOf(w->getCollisionObject());
    // Null when the object has no shaped parts; CombineMaterials then uses the default material
    // and the overlap query ignores the contact.
    return o && !o->children.empty() ? o->children.front() : nullptr;
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const ColliderPart* a = PartOfWrapper(w0);
    const ColliderPart* b = PartOfWrapper(w1);
    const PhysicsMaterial& ma = a && a->material ? *a->material : PhysicsMaterial::Default();
    const PhysicsMaterial& mb = b && b->material ? *b->material : PhysicsMaterial::Default();
    cp.m_combinedFriction = PhysicsMaterial::Combine(ma.dynamicFriction, ma.frictionCombine,
                                                     mb.dynamicFriction, mb.frictionCombine);
    cp.m_combinedRestitution =
        PhysicsMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

// Decides for two children of compounds what the broadphase could only decide for whole objects. A
// shape without a part, or a part without a world, is let through.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderPart*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderPart*>(s1->getUserPointer());
    if (!a || !b || !a->world) return true;
    return a->world->PartsCollide(*a, *b);
}

// Broadphase pairing: layers through the proxies' group and mask bits, then the rules of who
// may touch whom.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const BulletWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Each side's layers must be in the other's mask. For an object with several parts both
        // values are unions over the parts, so this test is coarse: it can let a pair through of
        // which only some parts may touch, and ChildPairFilter sorts those out later.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        PhysicsObject* a = ObjectOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        PhysicsObject* b = ObjectOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return world_.ObjectsMayPair(*a, *b);
    }

private:
    const BulletWorld& world_;
};

// The group of a compound is the union of its parts' layers, so passing here only means that some
// part may match. PartAccepts must still check the part that was hit.
bool QueryAccepts(const PhysicsObject* o, LayerMask mask, QueryTriggers triggers) {
    if (!o) return false;
    if (o->kind == PhysicsObject::Kind::Trigger && triggers == QueryTriggers::Ignore) return false;
    return (o->group & mask.value) != 0;
}

bool PartAccepts(const ColliderPart* part, LayerMask mask) {
    return part && mask.Contains(part->layer);
}

// What the index means depends on the object: with a compound it is the child's position in
// children, without one it is a triangle of a mesh. -1 stands for neither.
int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// The nearest hit along a ray, part by part.
class NearestRay : public btCollisionWorld::RayResultCallback {
public:
    NearestRay(LayerMask mask, QueryTriggers triggers) : mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(ObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask_,
                            triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        PhysicsObject* o = ObjectOf(r.m_collisionObject);
        if (!o) return m_closestHitFraction;
        int index = ShapeIndex(r.m_localShapeInfo);
        ColliderPart* p = BulletWorld::PartAt(*o, index);
        if (!PartAccepts(p, mask_)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        part = p;
        triangle = o->compound ? -1 : index;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    ColliderPart* part = nullptr;
    int triangle = -1;
    btVector3 normal{0, 0, 0};

private:
    LayerMask mask_;
    QueryTriggers triggers_;
};

// Every part a ray crosses, the nearest crossing of each.
class AllRay : public btCollisionWorld::RayResultCallback {
public:
    struct Hit {
        ColliderPart* part;
        btScalar fraction;
        btVector3 normal;
        int triangle;
    };
    AllRay(LayerMask mask, QueryTriggers triggers, std::vector<Hit>& hits)
        : mask_(mask), triggers_(triggers), hits_(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(ObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask_,
                            triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        PhysicsObject* o = ObjectOf(r.m_collisionObject);
        if (!o) return m_closestHitFraction;
        int index = ShapeIndex(r.m_localShapeInfo);
        ColliderPart* p = BulletWorld::PartAt(*o, index);
        if (!PartAccepts(p, mask_)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        for (Hit& h : hits_)
            if (h.part == p) {
                if (r.m_hitFraction < h.fraction) h = {p, r.m_hitFraction, n, index};
                return m_closestHitFraction;
            }
        hits_.push_back({p, r.m_hitFraction, n, o->compound ? -1 : index});
        return m_closestHitFraction;
    }

private:
    LayerMask mask_;
    QueryTriggers triggers_;
    std::vector<Hit>& hits_;
};

class NearestSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    NearestSweep(const btVector3& from, const btVector3& to, LayerMask mask, QueryTriggers triggers)
        : ClosestConvexResultCallback(from, to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(ObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask_,
                            triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // What the sphere overlaps where it starts is not a hit.
        if (r.m_hitFraction <= btScalar(1e-6)) return m_closestHitFraction;
        PhysicsObject* o = ObjectOf(r.m_hitCollisionObject);
        if (!o) return m_closestHitFraction;
        ColliderPart* p = BulletWorld::PartAt(*o, ShapeIndex(r.m_localShapeInfo));
        if (!PartAccepts(p, mask_)) return m_closestHitFraction;
        part = p;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    ColliderPart* part = nullptr;

private:
    LayerMask mask_;
    QueryTriggers triggers_;
};

class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const btCollisionObject& probe, LayerMask mask, QueryTriggers triggers,
                     std::vector<Collider*>& out)
        : probe_(probe), mask_(mask), triggers_(triggers), out_(out), first_(out.size()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(ObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask_,
                            triggers_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe_ ? w1 : w0;
        const ColliderPart* p = PartOfWrapper(other);
        if (!PartAccepts(p, mask_)) return 0;
        for (std::size_t i = first_; i < out_.size(); ++i)
            if (out_[i] == p->collider) return 0;
        out_.push_back(p->collider);
        return 0;
    }

private:
    const btCollisionObject& probe_;
    LayerMask mask_;
    QueryTriggers triggers_;
    std::vector<Collider*>& out_;
    std::size_t first_;
};

// Puts the smaller id first, so that (7, 3) and (3, 7) are the same key in ignoredPairs_.
std::pair<std::uint64_t, std::uint64_t> IdPair(std::uint64_t a, std::uint64_t b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-6f)));
}

// A root has depth 0 and its child 1. bodies_ is sorted by this.
int Depth(const Node* n) {
    int d = 0;
    for (; n && n->parent(); n = n->parent()) ++d;
    return d;
}

}  // namespace

// ================================================================ setup

BulletWorld::BulletWorld() {
    // Bullet's default pools (4096 contact manifolds and algorithms, some 5 MB) are written
    // through when made, which costs every start milliseconds; the levels use a few hundred,
    // and past the pool Bullet takes from the heap, so the simulation is the same.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<SteppedDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                    solver_.get(), configuration_.get());
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->sweepFilter = filter_.get();
    world_->setGravity(ToBt(gravity_));
    // Sleeping and static objects keep their boxes; anything we move gets its box updated.
    world_->setForceUpdateAllAabbs(false);
    layerCollides_.fill(0xFFFFFFFFu);
    // Bullet's hooks are process-wide; they only act on shapes and objects of our worlds.
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
}

BulletWorld::~BulletWorld() {
    // Joints go before the objects, because a constraint refers to both of its bodies. The back
    // pointers in the components are cleared as well, since the components can outlive this world.
    for (auto& j : joints_) {
        ReleaseJoint(*j);
        if (j->joint) {
            j->joint->world_ = nullptr;
            j->joint->constraint_ = nullptr;
        }
    }
    joints_.clear();
    for (auto& o : objects_) {
        RemoveFromWorld(*o);
        // The owner of a trigger is the body it rides with, whose object_ points to a different
        // object; that one is cleared when its own turn comes.
        if (o->owner && o->kind != PhysicsObject::Kind::Trigger) {
            o->owner->object_ = nullptr;
            o->owner->world_ = nullptr;
        }
        for (auto& p : o->parts) {
            p->collider->object_ = nullptr;
            p->collider->world_ = nullptr;
        }
    }
    objects_.clear();
    // Destroyed explicitly while the dispatcher, broadphase and solver it points to still exist.
    world_.reset();
}

void BulletWorld::SetGravity(const glm::vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (PhysicsObject* o : bodies_) {
        if (o->kind != PhysicsObject::Kind::Dynamic) continue;
        o->body->setGravity(o->useGravity ? ToBt(g) : btVector3(0, 0, 0));
        // A sleeping body would hang where it is under the new gravity until something touched it.
        o->body->activate(true);
    }
}

void BulletWorld::SetSubSteps(int steps) {
    if (steps < 1 || steps > 16) {
        Log::Warning("PhysicsWorld: sub-steps ", steps, " outside 1..16; clamped");
        steps = std::clamp(steps, 1, 16);
    }
    subSteps_ = steps;
    // -1 differs from a usual break force, so JointSettingsChanged reports a change and the next
    // PrepareJoints rebuilds the constraint. A force of 100 over a 0.02 s step is an impulse of 2
    // with one sub-step, but 0.5 with four.
    for (auto& j : joints_) j->breakForce = -1;  // thresholds depend on the sub-step
}

int BulletWorld::solverIterations() const {
    return world_->getSolverInfo().m_numIterations;
}

void BulletWorld::SetSolverIterations(int iterations) {
    world_->getSolverInfo().m_numIterations = std::clamp(iterations, 1, 255);
}

// ================================================================ filtering

void BulletWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Warning("Physics.IgnoreLayerCollision: layers ", a, ", ", b, " out of 0..31");
        return;
    }
    // The matrix is symmetric: ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
    // Row a alone therefore shows whether anything changed, and an unchanged matrix skips the
    // costly re-adding of each object.
    std::uint32_t before = layerCollides_[a];
    if (ignore) {
        layerCollides_[a] &= ~(1u << b);
        layerCollides_[b] &= ~(1u << a);
    } else {
        layerCollides_[a] |= 1u << b;
        layerCollides_[b] |= 1u << a;
    }
    if (layerCollides_[a] != before) RefilterAll();
}

bool BulletWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return ((layerCollides_[a] >> b) & 1u) == 0;
}

void BulletWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    auto key = IdPair(a.id(), b.id());
    // insert and erase report whether the set really changed, so a repeated call costs only a
    // lookup. Pairs are stored by id, which lets a rule be set for a collider that has not joined
    // an object yet.
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
    if (!changed) return;
    // Pairs already made must be made again under the new rule.
    for (PhysicsObject* o : {a.object_, b.object_})
        if (o && o->inWorld) {
            UpdateFilter(*o);
            // Woken so that a body resting on something it now ignores starts to fall.
            o->body->activate(true);
        }
}

bool BulletWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(IdPair(a.id(), b.id())) > 0;
}

bool BulletWorld::PartsCollide(const ColliderPart& a, const ColliderPart& b) const {
    // Masking with 31 keeps the shift within the 32 bits of a row.
    if (((layerCollides_[a.layer & 31] >> (b.layer & 31)) & 1u) == 0) return false;
    if (!ignoredPairs_.empty() &&
        ignoredPairs_.count(IdPair(a.collider->id(), b.collider->id())) > 0)
        return false;
    return true;
}

// Whole-object rules, asked whenever two bounding boxes start to overlap. Static and kinematic
// bodies do not pair among themselves. A trigger pairs with a kinematic body, and with a static
// collider or another trigger only if one side has an owner. Pairs with a dynamic side pass unless
// a later rule refuses them.
bool BulletWorld::ObjectsMayPair(const PhysicsObject& a, const PhysicsObject& b) const {
    using Kind = PhysicsObject::Kind;
    if (a.kind != Kind::Dynamic && b.kind != Kind::Dynamic) {
        // Without a dynamic side only triggers care, and only when something carries a body.
        if (a.kind != Kind::Trigger && b.kind != Kind::Trigger) return false;
        if (!a.owner && !b.owner) return false;
    }
    // Keeps a body apart from the triggers that ride with it.
    if (a.owner && a.owner == b.owner) return false;
    // With one part on each side the ignored pair is the whole answer. With more parts another
    // pair may still collide, so the decision is left to ChildPairFilter.
    if (!ignoredPairs_.empty() && a.children.size() == 1 && b.children.size() == 1 &&
        !PartsCollide(*a.children[0], *b.children[0]))
        return false;
    return true;
}

// Parts on layers 0 and 3 give group 1 | 8 = 9 and a mask that joins rows 0 and 3 of the matrix.
void BulletWorld::UpdateFilter(PhysicsObject& o) {
    std::uint32_t group = 0, mask = 0;
    for (auto& p : o.parts) {
        group |= 1u << (p->layer & 31);
        mask |= layerCollides_[p->layer & 31];
    }
    // A body without parts is still in the world, so it takes its node's layer.
    if (o.parts.empty()) {
        int layer = o.node->layer() & 31;
        group = 1u << layer;
        mask = layerCollides_[layer];
    }
    o.group = group;
    o.mask = mask;
    if (o.inWorld) {
        // Re-adding drops the pairs made under the old filter.
        world_->removeRigidBody(o.body.get());
        world_->addRigidBody(o.body.get(), static_cast<int>(group), static_cast<int>(mask));
    }
}

void BulletWorld::RefilterAll() {
    for (auto& o : objects_) {
        UpdateFilter(*o);
        if (o->inWorld && o->kind == PhysicsObject::Kind::Dynamic) o->body->activate(true);
    }
}

// ================================================================ objects

PhysicsObject& BulletWorld::NewObject(PhysicsObject::Kind kind, Node* node) {
    auto owned = std::make_unique<PhysicsObject>();
    PhysicsObject& o = *owned;
    o.kind = kind;
    o.node = node;
    // Starts with no mass, shape or motion state. Rebuild supplies mass and shape later, and poses
    // are exchanged directly through the world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, nullptr);
    o.body = std::make_unique<btRigidBody>(info);
    o.body->setUserPointer(&o);
    // Position in objects_. It serves to erase the object, orders the rebuilds in Flush and picks
    // the polling slice, so DeleteObject has to keep it correct.
    o.index = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));
    if (kind == PhysicsObject::Kind::Dynamic || kind == PhysicsObject::Kind::Kinematic) {
        // Parents write their pose before their children, so a child body's node pose is
        // worked out from its parent's new pose.
        o.depth = Depth(node);
        // Keeps bodies_ sorted by depth, and in order of arrival within a depth: a new depth 1
        // among 0, 1, 1, 2 goes in at index 3.
        auto at = std::upper_bound(bodies_.begin(), bodies_.end(), o.depth,
                                   [](int d, const PhysicsObject* x) { return d < x->depth; });
        bodies_.insert(at, &o);
        for (std::size_t i = 0; i < bodies_.size(); ++i)
            bodies_[i]->bodyIndex = static_cast<int>(i);
    }
    return o;
}

// Destroys o, so the reference is dead afterwards. Every list of raw pointers to it (joints,
// dirty_, written_, bodies_) is cleaned before objects_ lets go of the owner.
void BulletWorld::DeleteObject(PhysicsObject& o) {
    RemoveFromWorld(o);
    ReleaseJointsOf(o);
    std::erase(dirty_, &o);
    std::erase(written_, &o);
    if (o.bodyIndex >= 0) {
        bodies_.erase(bodies_.begin() + o.bodyIndex);
        for (std::size_t i = 0; i < bodies_.size(); ++i)
            bodies_[i]->bodyIndex = static_cast<int>(i);
    }
    // Copied out, because the erase below destroys o.
    int index = o.index;
    objects_.erase(objects_.begin() + index);
    for (std::size_t i = static_cast<std::size_t>(index); i < objects_.size(); ++i)
        objects_[i]->index = static_cast<int>(i);
}

void BulletWorld::RemoveFromWorld(PhysicsObject& o) {
    if (!o.inWorld) return;
    // Constraints must leave before the body they hold. The joints stay registered as unbuilt, and
    // PrepareJoints builds them again once the bodies are back.
    ReleaseJointsOf(o);
    world_->removeRigidBody(o.body.get());
    o.inWorld = false;
}

void BulletWorld::AddToWorld(PhysicsObject& o) {
    if (o.inWorld) return;
    world_->addRigidBody(o.body.get(), static_cast<int>(o.group), static_cast<int>(o.mask));
    o.inWorld = true;
    // Set after addRigidBody, which can itself give the body the world's gravity.
    if (o.kind == PhysicsObject::Kind::Dynamic)
        o.body->setGravity(o.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
}

// Only queues the object; the work is done in the next Flush, so this can be called while looping
// over objects_. The flag keeps an object from being queued twice.
void BulletWorld::MarkDirty(PhysicsObject& o) {
    if (o.needsRebuild) return;
    o.needsRebuild = true;
    dirty_.push_back(&o);
}

void BulletWorld::Flush() {
    while (!pending_.empty() || !pendingBodies_.empty() || !reassign_.empty() || !dirty_.empty()) {
        auto joining = std::move(pending_);
        pending_.clear();
        for (Collider* c : joining) JoinCollider(*c);
        while (!pendingBodies_.empty()) JoinBody(*pendingBodies_.front());
        auto moving = std::move(reassign_);
        reassign_.clear();
        for (Collider* c : moving) {
            DetachCollider(*c);
            JoinCollider(*c);
        }
        auto dirty = std::move(dirty_);
        dirty_.clear();
        std::sort(dirty.begin(), dirty.end(), [](const PhysicsObject* a, const PhysicsObject* b) {
            return a->index < b->index;
        });
        PrepareMeshTrees(dirty);
        for (PhysicsObject* o : dirty)
            if (o->needsRebuild) Rebuild(*o);
    }
}

void BulletWorld::PrepareMeshTrees(const std::vector<PhysicsObject*>& objects) {
    // A scene's meshes arrive together: their trees are fetched or built side by side, each
    // handed to its part's rebuild.
    std::vector<MeshTriangles> batch;
    std::vector<ColliderPart*> parts;
    for (const PhysicsObject* o : objects) {
        if (!o->needsRebuild) continue;
        bool dynamic = o->kind == PhysicsObject::Kind::Dynamic;
        if (o->owner && o->kind != PhysicsObject::Kind::Trigger) dynamic = !o->owner->isKinematic;
        if (dynamic) continue;
        for (const auto& p : o->parts) {
            ColliderShape desc = p->collider->shape();
            if (desc.kind != ColliderShape::Kind::TriangleMesh || !desc.mesh) continue;
            const glm::vec3 scale = p->node->transform().lossyScale();
            batch.push_back(ShapeFactory::Triangles(*desc.mesh, scale));
            p->prepared = {nullptr, desc.mesh, desc.meshVersion, scale};
            parts.push_back(p.get());
        }
    }
    if (batch.empty()) return;
    std::vector<std::shared_ptr<const MeshTree>> trees = MeshTreeCache::Prepare(std::move(batch));
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i]->prepared.tree = std::move(trees[i]);
}

// Searches from the collider's own node upwards and takes the nearest body that has an object in
// this world. A body that could not join, for instance because it is disabled, is passed over and
// the search goes on above it.
RigidBody* BulletWorld::FindBody(const Collider& c) {
    for (Node* n = c.node(); n; n = n->parent())
        if (auto* rb = n->GetComponent<RigidBody>()) {
            if (rb->world_ != this) continue;
            // A body waiting to join goes in before its collider, in the order they came.
            if (!rb->object_) JoinBody(*rb);
            if (rb->object_) return rb;
        }
    return nullptr;
}

// The part has no leaf shape yet; MarkDirty leaves it to Rebuild to measure the part and make one.
void BulletWorld::AddPart(PhysicsObject& o, Collider& c) {
    auto part = std::make_unique<ColliderPart>();
    part->world = this;
    part->object = &o;
    part->collider = &c;
    part->node = c.node();
    part->layer = c.node()->layer() & 31;
    c.object_ = &o;
    c.world_ = this;
    o.parts.push_back(std::move(part));
    MarkDirty(o);
}

void BulletWorld::DetachCollider(Collider& c) {
    PhysicsObject* o = c.object_;
    if (!o) return;
    // Cleared before the object is touched, so the collider counts as unattached and JoinCollider
    // will accept it again.
    c.object_ = nullptr;
    c.childIndex_ = -1;
    auto it = std::find_if(o->parts.begin(), o->parts.end(),
                           [&c](const auto& p) { return p->collider == &c; });
    if (it == o->parts.end()) return;
    // The leaf may be the body's shape or a child of its compound: the body leaves the world
    // and drops both before the leaf goes; the rest is rebuilt on the next flush.
    RemoveFromWorld(*o);
    o->body->setUserIndex3(-1);
    o->body->setCollisionShape(nullptr);
    o->compound.reset();
    o->children.clear();
    o->parts.erase(it);
    // JoinCollider gives these kinds one object per collider, so without its part the object has
    // no purpose. A body's object lives on without parts. After this call the caller must not use
    // the old object pointer.
    if (o->kind == PhysicsObject::Kind::Static || o->kind == PhysicsObject::Kind::Trigger) {
        DeleteObject(*o);
        return;
    }
    MarkDirty(*o);
}

void BulletWorld::AddCollider(Collider& c) {
    if (c.object_) return;
    Node* n = c.node();
    if (!n || !n->activeInHierarchy() || !c.isActiveAndEnabled()) return;
    c.world_ = this;
    // Joined on the next flush, so fields set right after AddComponent (isTrigger, size)
    // are what the collider is made from.
    if (std::find(pending_.begin(), pending_.end(), &c) == pending_.end()) pending_.push_back(&c);
}

// Gives an active collider its place: a trigger gets an object of its own, a solid collider
// becomes a part of the nearest body, and without a body it becomes a static object. The activity
// check is repeated because the node may have been switched off since AddCollider.
void BulletWorld::JoinCollider(Collider& c) {
    if (c.object_) return;
    Node* n = c.node();
    if (!n || !n->activeInHierarchy() || !c.isActiveAndEnabled()) return;
    c.world_ = this;
    // A trigger keeps its own object even below a body, since contact response is a flag of the
    // whole object. The owner only records which body it rides with.
    if (c.isTrigger) {
        PhysicsObject& o = NewObject(PhysicsObject::Kind::Trigger, n);
        o.owner = FindBody(c);
        AddPart(o, c);
        return;
    }
    if (RigidBody* rb = FindBody(c)) {
        AddPart(*rb->object_, c);
        return;
    }
    PhysicsObject& o = NewObject(PhysicsObject::Kind::Static, n);
    AddPart(o, c);
}

void BulletWorld::RemoveCollider(Collider& c) {
    // Both lists hold raw pointers and would otherwise keep the collider after its removal.
    std::erase(reassign_, &c);
    std::erase(pending_, &c);
    DetachCollider(c);
    c.world_ = nullptr;
    // Even a collider already detached from its object (its body went first) may still be
    // named by contact pairs; they must not outlive it.
    events_.ColliderRemoved(c);
}

// Called when a body appears or goes. It compares the body each collider below root belongs to
// with the one FindBody gives now, and moves only those that differ, so the others keep their
// objects. For example, a body added halfway down takes over the colliders beneath it from the
// body above.
void BulletWorld::ReassignColliders(Node* root) {
    if (!root) return;
    for (Collider* c : root->GetComponentsInChildren<Collider>(true))
        if (c->world_ == this && c->object_) {
            RigidBody* now = FindBody(*c);
            PhysicsObject* o = c->object_;
            RigidBody* was = o->owner;
            if (now != was) {
                DetachCollider(*c);
                JoinCollider(*c);
            }
        }
}

void BulletWorld::AddBody(RigidBody& rb) {
    if (rb.object_) return;
    rb.world_ = this;
    // Joined on the next flush, in order with the colliders, so objects enter the Bullet world
    // in the order the scene made them.
    if (std::find(pendingBodies_.begin(), pendingBodies_.end(), &rb) == pendingBodies_.end())
        pendingBodies_.push_back(&rb);
}

// Can be called out of turn by FindBody, so it takes itself off the waiting list first; that also
// lets the loop in Flush end when the body turns out to be inactive.
void BulletWorld::JoinBody(RigidBody& rb) {
    std::erase(pendingBodies_, &rb);
    if (rb.object_) return;
    Node* n = rb.node();
    if (!n || !n->activeInHierarchy() || !rb.isActiveAndEnabled()) return;
    PhysicsObject& o = NewObject(
        rb.isKinematic ? PhysicsObject::Kind::Kinematic : PhysicsObject::Kind::Dynamic, n);
    o.owner = &rb;
    // Set before ReassignColliders, whose FindBody calls must find this body as already joined.
    rb.object_ = &o;
    rb.world_ = this;
    MarkDirty(o);
    ReassignColliders(n);
}

void BulletWorld::RemoveBody(RigidBody& rb) {
    std::erase(pendingBodies_, &rb);
    PhysicsObject* o = rb.object_;
    if (!o) {
        rb.world_ = nullptr;
        return;
    }
    // Copied, because DetachCollider erases from o->parts while the colliders are walked.
    std::vector<Collider*> colliders;
    for (auto& p : o->parts) colliders.push_back(p->collider);
    for (Collider* c : colliders) DetachCollider(*c);
    rb.object_ = nullptr;
    Node* n = o->node;
    DeleteObject(*o);
    // With world_ null, FindBody skips this body, so the colliders below join the next one up or
    // become static.
    rb.world_ = nullptr;
    // Its colliders become static or join a body further up; triggers stop riding with it.
    for (Collider* c : colliders) JoinCollider(*c);
    ReassignColliders(n);
}

// Refreshes the cached description of a part and its pose relative to the object's node. Only the
// rotation is undone, as a Bullet body has no scale: a child at local x 1 under a node of scale 2
// is measured at x 2.
void BulletWorld::MeasurePart(const PhysicsObject& o, ColliderPart& part) const {
    part.desc = part.collider->shape();
    const Transform& t = part.node->transform();
    part.scale = t.lossyScale();
    part.layer = part.node->layer() & 31;
    part.material = part.collider->material;
    if (part.node == o.node) {
        // Written exactly rather than computed, so rounding cannot make the part look rotated to
        // Rebuild.
        part.position = glm::vec3(0);
        part.rotation = glm::quat(1, 0, 0, 0);
    } else {
        const Transform& ot = o.node->transform();
        glm::quat inv = glm::inverse(ot.rotation());
        part.position = inv * (t.position() - ot.position());
        part.rotation = glm::normalize(inv * t.rotation());
    }
}

// Makes everything derived anew: kind, shapes, centre of mass, inertia, pose, settings and filter.
// The body is out of the world meanwhile, and its joints are released with it.
void BulletWorld::Rebuild(PhysicsObject& o) {
    using Kind = PhysicsObject::Kind;
    o.needsRebuild = false;
    o.body->setUserIndex3(-1);  // the listener summary of its parts is stale
    RemoveFromWorld(o);
    // The only place where a body changes between dynamic and kinematic.
    if (o.kind == Kind::Dynamic || o.kind == Kind::Kinematic)
        o.kind = o.owner->isKinematic ? Kind::Kinematic : Kind::Dynamic;
    // The body lets go of its shape before the compound and the leaves under it are replaced.
    o.body->setCollisionShape(nullptr);
    o.compound.reset();
    // Lists only the parts that got a leaf shape. Child indices count in this list, not in parts.
    o.children.clear();
    // The kind affects the shapes as well, which is why a change of isKinematic needs a full
    // rebuild.
    const bool hullsOnly = o.kind == Kind::Dynamic;
    for (auto& p : o.parts) {
        MeasurePart(o, *p);
        ShapeFactory::Build(*p, hullsOnly);
        // Remains -1 unless the part ends up in a compound; LeafTransform relies on that.
        p->childIndex = -1;
        p->collider->childIndex_ = -1;
        if (p->leaf) o.children.push_back(p.get());
    }
    const Transform& t = o.node->transform();
    o.lastScale = t.lossyScale();
    auto leafOrigin = [](const ColliderPart& p) { return p.position + p.rotation * p.leafOffset; };

    // The centre of mass in the node's frame: the one set on the body, else the mean of the leaf
    // origins weighted by volume. Volumes 1 at x 0 and 3 at x 4 give x 3. If the volumes sum to
    // zero, the first part's origin is used.
    glm::vec3 com(0);
    const bool isBody = o.kind == Kind::Dynamic || o.kind == Kind::Kinematic;
    if (isBody && o.owner->centerOfMassSet_) {
        com = o.owner->centerOfMass_;
    } else if (!o.children.empty()) {
        float total = 0;
        glm::vec3 sum(0);
        for (ColliderPart* p : o.children) {
            total += p->volume;
            sum += leafOrigin(*p) * p->volume;
        }
        com = total > 0 ? sum / total : leafOrigin(*o.children.front());
    }

    btCollisionShape* shape = nullptr;
    // Bullet takes a body's origin as its centre of mass. A single unrotated leaf already centred
    // there can be the body's shape directly, which saves the compound. If the centre of mass was
    // set elsewhere, even one leaf needs a compound to shift it.
    if (o.children.size() == 1 && SameRotation(o.children[0]->rotation, glm::quat(1, 0, 0, 0)) &&
        Near(leafOrigin(*o.children[0]), com)) {
        o.offset = leafOrigin(*o.children[0]);
        shape = o.children[0]->leaf.get();
    } else if (!o.children.empty()) {
        o.offset = com;
        o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.children.size()));
        for (std::size_t i = 0; i < o.children.size(); ++i) {
            ColliderPart& p = *o.children[i];
            // Shifted by -com, so that the compound's origin falls on the centre of mass.
            btTransform local(ToBt(p.rotation), ToBt(leafOrigin(p) - com));
            o.compound->addChildShape(local, p.leaf.get());
            p.childIndex = static_cast<int>(i);
            p.collider->childIndex_ = p.childIndex;
        }
        shape = o.compound.get();
    } else {
        // A body without colliders still moves, and Bullet needs a shape for it; the empty one is
        // kept for later rebuilds.
        o.offset = com;
        if (!o.empty) o.empty = std::make_unique<btEmptyShape>();
        shape = o.empty.get();
    }
    o.body->setCollisionShape(shape);
    // The shortest side of the shape's box, from which ApplyContinuous derives its distances. 0
    // turns sweeping off.
    o.thickness = 0;
    if (!o.children.empty()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        o.thickness = std::min({size.x(), size.y(), size.z()});
    }

    // Inertia about the centre of mass, mass spread over the parts by volume.
    glm::vec3 inertia(0);
    if (isBody) {
        float mass = SaneMass(o.owner->mass);
        o.mass = mass;
        if (o.children.empty()) {
            // Inertia of a solid cube of side 1, m * (1 + 1) / 12: a 6 kg body gets 1 about each
            // axis. Zero would keep it from turning under torque.
            inertia = glm::vec3(mass / 6.0f);
        } else if (!o.compound) {
            inertia = ShapeFactory::LeafInertia(*o.children[0], mass);
        } else {
            float total = 0;
            for (ColliderPart* p : o.children) total += p->volume;
            for (ColliderPart* p : o.children) {
                // Mass is shared by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5. Without
                // any volume the parts share equally.
                float m = total > 0 ? mass * p->volume / total
                                    : mass / static_cast<float>(o.children.size());
                glm::vec3 own = ShapeFactory::LeafInertia(*p, m);
                glm::mat3 r = glm::mat3_cast(p->rotation);
                glm::vec3 d = leafOrigin(*p) - com;
                for (int j = 0; j < 3; ++j) {
                    float v = 0;
                    // Diagonal of R * I * R^T, the part's inertia seen along the body's axes.
                    // r[k][j] is column k, row j. Bullet keeps only a diagonal, so the other terms
                    // are not computed.
                    for (int k = 0; k < 3; ++k) v += r[k][j] * r[k][j] * own[k];
                    // The parallel axis term. 2 kg at an offset of (3, 0, 0) adds nothing about x
                    // and 2 * 9 = 18 about y and about z.
                    v += m * (glm::dot(d, d) - d[j] * d[j]);
                    inertia[j] += v;
                }
            }
        }
    }
    o.inertia = inertia;

    btTransform w = BodyTransform(o, t.position(), t.rotation());
    o.body->setWorldTransform(w);
    // The interpolation pose is set too; otherwise Bullet would take the jump from the old pose as
    // movement of a kinematic body.
    o.body->setInterpolationWorldTransform(w);
    o.lastPosition = t.position();
    o.lastRotation = t.rotation();
    // Settings come before AddToWorld, because Bullet looks at the static and kinematic flags when
    // it takes a body in. UpdateFilter runs while the body is outside and so only stores the group
    // and mask that AddToWorld then passes on.
    ApplyBodySettings(o);
    ApplyMaterial(o);
    ApplyContinuous(o);
    UpdateFilter(o);
    // A static collider or trigger without a shape stays outside; a body goes in even when empty.
    if (isBody || !o.children.empty()) AddToWorld(o);
    if (o.kind == Kind::Dynamic) o.body->activate(true);
}

void BulletWorld::ApplyBodySettings(PhysicsObject& o) {
    using Kind = PhysicsObject::Kind;
    btRigidBody& b = *o.body;
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    switch (o.kind) {
        case Kind::Dynamic: {
            RigidBody& rb = *o.owner;
            if (rb.isKinematic) {
                MarkDirty(o);
                break;
            }
            o.kinematic = false;
            float mass = SaneMass(rb.mass);
            if (mass != o.mass) {
                o.inertia *= mass / o.mass;
                o.mass = mass;
            }
            b.setMassProps(o.mass, ToBt(o.inertia));
            b.updateInertiaTensor();
            b.setCollisionFlags(flags);
            if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
            o.useGravity = rb.useGravity;
            int bodyFlags = b.getFlags();
            b.setFlags(o.useGravity ? bodyFlags & ~BT_DISABLE_WORLD_GRAVITY
                                    : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(o.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
            o.drag = rb.drag;
            o.angularDrag = rb.angularDrag;
            o.dampingStep = stepSeconds_;
            b.setDamping(BulletDamping(SaneDrag(rb.drag), stepSeconds_),
                         BulletDamping(SaneDrag(rb.angularDrag), stepSeconds_));
            o.constraints = rb.constraints;
            using C = RigidbodyConstraints;
            auto keep = [&](C flag) { return HasFlag(rb.constraints, flag) ? 0.0f : 1.0f; };
            b.setLinearFactor(btVector3(keep(C::FreezePositionX), keep(C::FreezePositionY),
                                        keep(C::FreezePositionZ)));
            b.setAngularFactor(btVector3(keep(C::FreezeRotationX), keep(C::FreezeRotationY),
                                         keep(C::FreezeRotationZ)));
            break;
        }
        case Kind::Kinematic: {
            RigidBody& rb = *o.owner;
            if (!rb.isKinematic) {
                MarkDirty(o);
                break;
            }
            o.kinematic = true;
            o.mass = SaneMass(rb.mass);
            o.drag = rb.drag;
            o.angularDrag = rb.angularDrag;
            o.useGravity = rb.useGravity;
            o.constraints = rb.constraints;
            o.dampingStep = stepSeconds_;
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.forceActivationState(DISABLE_DEACTIVATION);
            break;
        }
        case Kind::Static:
            o.drag = 0;
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            break;
        case Kind::Trigger:
            o.drag = 0;
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setCollisionFlags(flags | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                (o.owner ? btCollisionObject::CF_KINEMATIC_OBJECT
                                         : btCollisionObject::CF_STATIC_OBJECT));
            if (o.owner) b.forceActivationState(DISABLE_DEACTIVATION);
            break;
    }
}

void BulletWorld::ApplyMaterial(PhysicsObject& o) {
    bool custom = false;
    for (const ColliderPart* p : o.children) custom = custom || p->material != nullptr;
    int flags = o.body->getCollisionFlags();
    if (custom) {
        // Combined per contact point by CombineMaterials, with each part's own material.
        const PhysicsMaterial& m = *o.children.front()->material;
        o.body->setFriction(m.dynamicFriction);
        o.body->setRestitution(m.bounciness);
        o.body->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        return;
    }
    // Two default materials meet often; Bullet's own product of the square roots gives their
    // average (they are equal) without a call per contact point.
    const PhysicsMaterial& d = PhysicsMaterial::Default();
    // If the default were 0.36, each body would get 0.6 and the product for a pair would be 0.36
    // again.
    o.body->setFriction(std::sqrt(d.dynamicFriction));
    o.body->setRestitution(std::sqrt(d.bounciness));
    o.body->setCollisionFlags(flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

// Applies to dynamic bodies with a thickness; for the others both values are 0, which switches
// sweeping off. A plate 0.2 thick is swept once it moves 0.1 in a step, or 0.05 when continuous,
// with a sphere of radius 0.09 that fits inside it.
void BulletWorld::ApplyContinuous(PhysicsObject& o) {
    if (o.owner && o.kind == PhysicsObject::Kind::Dynamic)
        o.collisionDetection = o.owner->collisionDetection;
    if (o.kind != PhysicsObject::Kind::Dynamic || o.thickness <= 0) {
        o.body->setCcdMotionThreshold(0);
        o.body->setCcdSweptSphereRadius(0);
        return;
    }
    // Sweep once a step moves the body more than a share of its thinnest side: a thin wall
    // then cannot pass its middle unseen. Continuous bodies sweep sooner.
    float share = o.collisionDetection == CollisionDetectionMode::Continuous ? 0.25f : 0.5f;
    o.body->setCcdMotionThreshold(o.thickness * share);
    o.body->setCcdSweptSphereRadius(o.thickness * 0.45f);
}

// Goes from node pose to body pose. The body's origin is the centre of mass, offset from the node
// in the node's frame: an unrotated node at y 5 with offset y 1 has its body at y 6. NodePosition
// goes the other way.
btTransform BulletWorld::BodyTransform(const PhysicsObject& o, const glm::vec3& position,
                                       const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position + rotation * o.offset));
}

glm::vec3 BulletWorld::NodePosition(const PhysicsObject& o) {
    const btTransform& w = o.body->getWorldTransform();
    glm::quat q = ToGlm(w.getRotation());
    return ToGlm(w.getOrigin()) - q * o.offset;
}

void BulletWorld::Teleport(PhysicsObject& o, const glm::vec3& position, const glm::quat& rotation) {
    o.lastPosition = position;
    o.lastRotation = rotation;
    btTransform w = BodyTransform(o, position, rotation);
    o.body->setWorldTransform(w);
    o.body->setInterpolationWorldTransform(w);
    if (o.kind == PhysicsObject::Kind::Kinematic) {
        o.body->setLinearVelocity(btVector3(0, 0, 0));
        o.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (o.inWorld) world_->updateSingleAabb(o.body.get());
    if (o.kind == PhysicsObject::Kind::Dynamic) o.body->activate(true);
}

// Only noted here; SyncIn applies it in the next step. A second call before then replaces the
// first.
void BulletWorld::SetTarget(PhysicsObject& o, const glm::vec3& position,
                            const glm::quat& rotation) {
    o.hasTarget = true;
    o.targetPosition = position;
    o.targetRotation = glm::normalize(rotation);
}

// Without a compound the index may be a triangle number, so it is ignored and the only shaped part
// is returned.
ColliderPart* BulletWorld::PartAt(const PhysicsObject& o, int index) {
    if (o.children.empty()) return nullptr;
    if (o.compound && index >= 0 && index < static_cast<int>(o.children.size()))
        return o.children[static_cast<std::size_t>(index)];
    return o.children.front();
}

int BulletWorld::awakeBodyCount() const {
    int n = 0;
    for (const PhysicsObject* o : bodies_)
        if (o->kind == PhysicsObject::Kind::Dynamic && o->inWorld && o->body->isActive()) ++n;
    return n;
}

// ================================================================ stepping

void BulletWorld::TakeNodePose(PhysicsObject& o) {
    const Transform& t = o.node->transform();
    // A root's world pose is its local one: no matrix needs building to read it.
    const bool root = o.node->parent() == nullptr;
    glm::vec3 scale = root ? t.localScale() : t.lossyScale();
    // Scale is built into the shapes and so needs a rebuild. The pose below is still taken at
    // once.
    if (scale != o.lastScale) {
        o.lastScale = scale;
        MarkDirty(o);
    }
    glm::vec3 p = root ? t.localPosition() : t.position();
    glm::quat q = root ? t.localRotation() : t.rotation();
    // Exact comparison works because SyncOut stores the values as read back from the transform. A
    // pose the simulation wrote itself is thus not mistaken for a move by game code.
    if (p == o.lastPosition && q == o.lastRotation) return;
    // A move of 2 m goes on below as travel; one of 6 m or a turn of 120 degrees goes to Teleport,
    // so that it does not fling other bodies away.
    if (o.kind == PhysicsObject::Kind::Kinematic && o.inWorld &&
        glm::length(p - o.lastPosition) <= kKinematicTravel &&
        engine::math::Angle(q, o.lastRotation) <= kKinematicTurn) {
        // A kinematic body moved a step's worth travels there: only its world pose moves, and
        // the velocity Bullet derives from the old pose pushes what is in the way.
        o.lastPosition = p;
        o.lastRotation = q;
        o.body->setWorldTransform(BodyTransform(o, p, q));
        world_->updateSingleAabb(o.body.get());
        return;
    }
    Teleport(o, p, q);
}

void BulletWorld::SyncPoses() {
    for (auto& owned : objects_) {
        PhysicsObject& o = *owned;
        const Transform& t = o.node->transform();
        if (t.movedSinceSync()) {
            TakeNodePose(o);
            // Flags are cleared only after the loop, because several objects can watch one node,
            // such as a body and a trigger on it. Clearing at once would hide the move from the
            // later ones.
            synced_.push_back(&t);
        }
        if (!o.compound) continue;
        for (ColliderPart* p : o.children) {
            // Parts on the object's own node move with it and were handled above.
            if (p->node == o.node) continue;
            const Transform& pt = p->node->transform();
            if (!pt.movedSinceSync()) continue;
            synced_.push_back(&pt);
            glm::vec3 oldPos = p->position;
            glm::quat oldRot = p->rotation;
            glm::vec3 oldScale = p->scale;
            MeasurePart(o, *p);
            if (p->scale != oldScale) {
                MarkDirty(o);
                continue;
            }
            // Moving the body's node also flags its children, though their pose relative to it is
            // unchanged; those end here.
            if (Near(p->position, oldPos) && SameRotation(p->rotation, oldRot)) continue;
            // The same placement as in Rebuild. o.offset stays as it was, so the centre of mass
            // does not follow the part until the next rebuild.
            btTransform local(ToBt(p->rotation),
                              ToBt(p->position + p->rotation * p->leafOffset - o.offset));
            o.compound->updateChildTransform(p->childIndex, local, true);
            if (o.inWorld) world_->updateSingleAabb(o.body.get());
        }
    }
    for (const Transform* t : synced_) t->ClearMovedSinceSync();
    synced_.clear();
}

// Components expose plain fields, so changes are found by comparing them with the cached copies.
// Each difference takes the cheapest remedy: settings, filter or material are applied in place,
// while a new shape or a change of isKinematic marks the object for a rebuild.
bool BulletWorld::PollObject(PhysicsObject& o) {
    using Kind = PhysicsObject::Kind;
    if (o.kind == Kind::Dynamic || o.kind == Kind::Kinematic) {
        const RigidBody& rb = *o.owner;
        if (rb.isKinematic != o.kinematic) {
            MarkDirty(o);
        } else if (rb.mass != o.mass || rb.drag != o.drag || rb.angularDrag != o.angularDrag ||
                   rb.useGravity != o.useGravity || rb.constraints != o.constraints ||
                   o.dampingStep != stepSeconds_) {
            ApplyBodySettings(o);
        }
        if (o.kind == Kind::Dynamic && rb.collisionDetection != o.collisionDetection)
            ApplyContinuous(o);
    }
    bool refilter = false;
    bool material = false;
    for (auto& p : o.parts) {
        Collider& c = *p->collider;
        // Becoming or ceasing to be a trigger needs a different object. Moving the collider here
        // would change parts and objects_ during their loops, so Flush does it afterwards.
        if (c.isTrigger != (o.kind == Kind::Trigger)) {
            if (std::find(reassign_.begin(), reassign_.end(), &c) == reassign_.end())
                reassign_.push_back(&c);
            continue;
        }
        if ((p->node->layer() & 31) != p->layer) {
            p->layer = p->node->layer() & 31;
            refilter = true;
        }
        if (c.material != p->material) {
            p->material = c.material;
            material = true;
        }
        // Compares the full shape description with the one measured last, which catches changes to
        // fields such as size or center.
        if (!o.needsRebuild && !(c.shape() == p->desc)) MarkDirty(o);
    }
    if (refilter) UpdateFilter(o);
    if (material) ApplyMaterial(o);
    return !reassign_.empty();
}

void BulletWorld::PollSettings(bool all) {
    // Awake and kinematic bodies are looked at every step. Sleeping bodies and static
    // colliders, the bulk of a level, a slice at a time: each within kPollRounds steps.
    const std::uint64_t round = stepCount_ % kPollRounds;
    for (auto& owned : objects_) {
        PhysicsObject& o = *owned;
        bool busy = o.kind == PhysicsObject::Kind::Kinematic ||
                    (o.kind == PhysicsObject::Kind::Dynamic && o.body->isActive());
        if (all || busy || static_cast<std::uint64_t>(o.index) % kPollRounds == round)
            PollObject(o);
    }
}

// The first Flush creates objects for what was registered since the last step, so that the passes
// after it can see them. The second carries out the rebuilds and moves those passes queued, so the
// step starts with none waiting.
void BulletWorld::SyncIn() {
    Flush();
    SyncPoses();
    PollSettings(false);
    Flush();
    for (PhysicsObject* o : bodies_) {
        if (o->kind == PhysicsObject::Kind::Kinematic && o->hasTarget) {
            // Only the world pose moves: the velocity Bullet derives from the step between
            // the two poses pushes what is in the way.
            o->hasTarget = false;
            // Tells SyncOut to write this pose to the node, since here the simulation leads and
            // the node follows.
            o->movedByTarget = true;
            o->body->setWorldTransform(BodyTransform(*o, o->targetPosition, o->targetRotation));
            if (o->inWorld) world_->updateSingleAabb(o->body.get());
        }
        if (!o->body->isActive()) continue;
        // Velocities before the solver changes them. preStep tells which step they belong to, as a
        // sleeping body keeps old values.
        o->preVelocity = ToGlm(o->body->getLinearVelocity());
        o->preAngularVelocity = ToGlm(o->body->getAngularVelocity());
        o->preStep = stepCount_;
    }
}

void BulletWorld::SyncOut() {
    written_.clear();
    for (PhysicsObject* o : bodies_) {
        if (!o->inWorld) continue;
        if (o->kind == PhysicsObject::Kind::Dynamic) {
            if (!o->body->isActive()) continue;
            if (o->owner->maxAngularVelocity >= 0) {
                btVector3 w = o->body->getAngularVelocity();
                btScalar limit = o->owner->maxAngularVelocity;
                btScalar len2 = w.length2();
                if (len2 > limit * limit)
                    o->body->setAngularVelocity(w * (limit / std::sqrt(len2)));
            }
        } else if (!o->movedByTarget) {
            continue;
        }
        o->movedByTarget = false;
        const btTransform& w = o->body->getWorldTransform();
        glm::quat q = ToGlm(w.getRotation());
        glm::vec3 p = ToGlm(w.getOrigin()) - q * o->offset;
        o->node->transform().SetPositionAndRotation(p, q);
        written_.push_back(o);
    }
    // Read back once all are written: a child body's pose depends on its parent's.
    for (PhysicsObject* o : written_) {
        const Transform& t = o->node->transform();
        const bool root = o->node->parent() == nullptr;
        o->lastPosition = root ? t.localPosition() : t.position();
        o->lastRotation = root ? t.localRotation() : t.rotation();
    }
}

void BulletWorld::Simulate(float seconds) {
    // The negated test also refuses NaN. stepping_ turns away a call made from inside the step.
    if (!(seconds > 0) || stepping_) return;
    stepping_ = true;
    // Set before SyncIn, because damping and the break thresholds of joints depend on it.
    stepSeconds_ = seconds;
    // Kept from before the increment, so that the events carry the same number as the preStep
    // stamps.
    const std::uint64_t step = stepCount_;
    SyncIn();
    PrepareJoints();
    // A step of 0.02 s with four sub-steps solves at 0.005 s each.
    float sub = seconds / static_cast<float>(subSteps_);
    world_->StepExactly(sub, subSteps_);
    ++stepCount_;
    SyncOut();
    CheckJointBreaks();
    events_.Gather(*dispatcher_, step);
    // Listeners run only after all poses are written and all events gathered, so what they create
    // or destroy cannot disturb the loops above.
    stepping_ = false;
    events_.Deliver();
    DeliverJointBreaks();
}

// Brings the world up to date without stepping it. It looks at every object instead of a slice, so
// a field changed on a sleeping body counts at once.
void BulletWorld::SyncTransforms() {
    Flush();
    SyncPoses();
    PollSettings(true);
    Flush();
}

// ================================================================ queries

bool BulletWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                          float maxDistance, LayerMask mask, QueryTriggers triggers) {
    Flush();
    float len = glm::length(direction);
    // The negated comparisons catch NaN along with zero and negative values; an infinite direction
    // is refused because it cannot be normalized.
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    glm::vec3 dir = direction / len;
    // An infinite maxDistance becomes a finite end point, which Bullet needs.
    float reach = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    NearestRay cb(mask, triggers);
    RayCaster::RayTest(*world_, from, to, cb);
    if (!cb.part) return false;
    if (hit) {
        float f = cb.m_closestHitFraction;
        // Bullet's fraction is a share of the reach: 0.25 of 40 m is a hit at 10 m.
        hit->point = origin + dir * (reach * f);
        glm::vec3 n = ToGlm(cb.normal);
        // A surface hit from behind reports a normal pointing along the ray; it is turned to face
        // the origin. A zero normal falls back to the reversed direction.
        if (glm::dot(n, dir) > 0) n = -n;
        hit->normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
        hit->distance = reach * f;
        hit->collider = cb.part->collider;
        hit->triangleIndex = cb.triangle;
    }
    return true;
}

void BulletWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             LayerMask mask, QueryTriggers triggers, std::vector<RaycastHit>& out) {
    out.clear();
    Flush();
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return;
    glm::vec3 dir = direction / len;
    float reach = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    std::vector<AllRay::Hit> hits;
    AllRay cb(mask, triggers, hits);
    RayCaster::RayTest(*world_, from, to, cb);
    std::sort(hits.begin(), hits.end(),
              [](const AllRay::Hit& a, const AllRay::Hit& b) { return a.fraction < b.fraction; });
    for (const AllRay::Hit& h : hits) {
        RaycastHit r;
        r.distance = reach * h.fraction;
        r.point = origin + dir * r.distance;
        glm::vec3 n = ToGlm(h.normal);
        if (glm::dot(n, dir) > 0) n = -n;
        r.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
        r.collider = h.part->collider;
        r.triangleIndex = h.triangle;
        out.push_back(r);
    }
}

bool BulletWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                             RaycastHit& hit, float maxDistance, LayerMask mask,
                             QueryTriggers triggers) {
    Flush();
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0) || !(radius > 0) || !std::isfinite(len)) return false;
    glm::vec3 dir = direction / len;
    float reach = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    btSphereShape sphere(radius);
    NearestSweep cb(from, to, mask, triggers);
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || !cb.part) return false;
    hit.distance = reach * cb.m_closestHitFraction;
    hit.point = ToGlm(cb.m_hitPointWorld);
    glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    if (glm::dot(n, dir) > 0) n = -n;
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
    hit.collider = cb.part->collider;
    hit.triangleIndex = -1;
    return true;
}

// Tests a shape that is not part of the world, using a temporary object. Results are added to out,
// which is not cleared.
void BulletWorld::Overlap(btCollisionShape& shape, const btTransform& where, LayerMask mask,
                          QueryTriggers triggers, std::vector<Collider*>& out) {
    Flush();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(where);
    OverlapCollector cb(probe, mask, triggers, out);
    world_->contactTest(&probe, cb);
}

btTransform BulletWorld::LeafTransform(const ColliderPart& part) const {
    const btTransform& w = part.object->body->getWorldTransform();
    // Without a compound the leaf is the body's own shape and shares its transform.
    if (part.object->compound && part.childIndex >= 0)
        return w * part.object->compound->getChildTransform(part.childIndex);
    return w;
}

namespace {
// Null for a collider that has not joined an object yet or has no shape. The per-collider queries
// below do not flush, so for such a collider they report no result.
const ColliderPart* FindPart(const Collider& c) {
    PhysicsObject* o = c.physicsObject();
    if (!o) return nullptr;
    for (auto& p : o->parts)
        if (p->collider == &c) return p->leaf ? p.get() : nullptr;
    return nullptr;
}
}  // namespace

// Tests one leaf alone, so layers, triggers and whatever stands in front of it play no part.
bool BulletWorld::ColliderRaycast(const Collider& c, const Ray& ray, RaycastHit& hit,
                                  float maxDistance) const {
    const ColliderPart* part = FindPart(c);
    float len = glm::length(ray.direction);
    if (!part || !(len > 1e-8f) || !(maxDistance > 0)) return false;
    glm::vec3 dir = ray.direction / len;
    float reach = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * reach);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    RayCaster::RayTestSingle(from, to, part->object->body.get(), part->leaf.get(),
                             LeafTransform(*part), cb);
    if (!cb.hasHit()) return false;
    hit.distance = reach * cb.m_closestHitFraction;
    hit.point = ray.origin + dir * hit.distance;
    glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    if (glm::dot(n, dir) > 0) n = -n;
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
    hit.collider = const_cast<Collider*>(&c);
    hit.triangleIndex = -1;
    return true;
}

bool BulletWorld::ColliderBounds(const Collider& c, Bounds& out) const {
    const ColliderPart* part = FindPart(c);
    if (!part) return false;
    btVector3 lo, hi;
    part->leaf->getAabb(LeafTransform(*part), lo, hi);
    out = Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
    return true;
}

// Works in the leaf's own frame, which is only rotated and moved, so distances there equal world
// distances. A point inside the shape comes back unchanged.
glm::vec3 BulletWorld::ColliderClosestPoint(const Collider& c, const glm::vec3& point) const {
    const ColliderPart* part = FindPart(c);
    if (!part) return point;
    btTransform lt = LeafTransform(*part);
    btVector3 local = lt.invXform(ToBt(point));
    const btCollisionShape* s = part->leaf.get();
    btVector3 q = local;
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 he = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            for (int i = 0; i < 3; ++i) q[i] = std::clamp(local[i], -he[i], he[i]);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar r = static_cast<const btSphereShape*>(s)->getRadius();
            btScalar d = local.length();
            if (d > r) q = local * (r / d);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(s);
            int up = cap->getUpAxis();
            btVector3 axisPoint(0, 0, 0);
            // Finds the nearest point on the core segment first, then goes at most the radius from
            // there. With half height 1, radius 0.5 and the point (2, 3, 0) above a Y capsule, the
            // axis point is (0, 1, 0) and the answer about (0.35, 1.35, 0).
            axisPoint[up] = std::clamp(local[up], -cap->getHalfHeight(), cap->getHalfHeight());
            btVector3 d = local - axisPoint;
            btScalar r = cap->getRadius();
            if (d.length() > r) q = axisPoint + d * (r / d.length());
            break;
        }
        default: {
            // Hulls and meshes answer with the nearest point of their box.
            btVector3 lo, hi;
            s->getAabb(btTransform::getIdentity(), lo, hi);
            for (int i = 0; i < 3; ++i) q[i] = std::clamp(local[i], lo[i], hi[i]);
            break;
        }
    }
    return ToGlm(lt * q);
}

// ================================================================ joints

void BulletWorld::AddJoint(Joint& joint) {
    if (FindJoint(joint)) return;
    auto j = std::make_unique<JointConstraint>();
    j->joint = &joint;
    joint.world_ = this;
    joint.constraint_ = j.get();
    joints_.push_back(std::move(j));
}

void BulletWorld::RemoveJoint(Joint& joint) {
    auto it = std::find_if(joints_.begin(), joints_.end(),
                           [&joint](const auto& j) { return j->joint == &joint; });
    if (it != joints_.end()) {
        ReleaseJoint(**it);
        joints_.erase(it);
    }
    // Done even when the joint was not in the list, so it ends up detached either way.
    joint.world_ = nullptr;
    joint.constraint_ = nullptr;
}

JointConstraint* BulletWorld::FindJoint(const Joint& joint) const {
    for (auto& j : joints_)
        if (j->joint == &joint) return j.get();
    return nullptr;
}

// Takes a joint out of Bullet but leaves it registered and ready to be built again. The constraint
// leaves the world before it is destroyed, and both bodies are woken because what held them is
// gone. It also accepts a joint that was not built.
void BulletWorld::ReleaseJoint(JointConstraint& j) {
    if (j.constraint) {
        world_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    if (j.a && j.a->inWorld) j.a->body->activate(true);
    if (j.b && j.b->inWorld) j.b->body->activate(true);
    j.a = nullptr;
    j.b = nullptr;
    j.built = false;
}

void BulletWorld::ReleaseJointsOf(PhysicsObject& o) {
    // Copied, because ReleaseJoint erases from o.joints.
    auto joints = o.joints;
    for (JointConstraint* j : joints) ReleaseJoint(*j);
}

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Frame of a joint in world space: X along the main axis, Y as close to `secondary` as X allows.
glm::quat JointBasis(const glm::vec3& axis, const glm::vec3& secondary) {
    glm::vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
    // Removes from secondary its share along x. If almost nothing is left, the two were parallel
    // and another axis is used. With axis (0, 2, 0) and secondary (0, 1, 0), x is (0, 1, 0), y
    // becomes (0, 0, 1) and z is (1, 0, 0).
    glm::vec3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-4f) {
        glm::vec3 other = std::fabs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        y = other - x * glm::dot(other, x);
    }
    y = glm::normalize(y);
    glm::vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

void SetMotion(btGeneric6DofSpring2Constraint& c, int index, ConfigurableJointMotion m, float lo,
               float hi) {
    switch (m) {
        case ConfigurableJointMotion::Locked:
            c.setLimit(index, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            c.setLimit(index, std::min(lo, hi), std::max(lo, hi));
            break;
        // A low limit above the high one leaves the axis free.
        case ConfigurableJointMotion::Free:
            c.setLimit(index, 1, -1);
            break;
    }
}

void SetDrive(btGeneric6DofSpring2Constraint& c, int index, const JointDrive& drive, float target,
              float targetVelocity) {
    float spring = std::isfinite(drive.spring) ? std::max(drive.spring, 0.0f) : 0.0f;
    float damper = std::isfinite(drive.damper) ? std::max(drive.damper, 0.0f) : 0.0f;
    // A spring takes precedence and carries the damper with it; the motor is switched off so the
    // two do not work against each other. Settings are applied each step, so each branch must also
    // undo what another one enabled.
    if (spring > 0) {
        c.enableMotor(index, false);
        c.enableSpring(index, true);
        c.setStiffness(index, spring);
        c.setDamping(index, damper);
        c.setEquilibriumPoint(index, target);
    } else if (damper > 0) {
        // A pure damper drives towards the target velocity, as hard as the force cap allows.
        c.enableSpring(index, false);
        c.enableMotor(index, true);
        c.setTargetVelocity(index, targetVelocity);
        // Without a finite cap the damper sets the force: damper 4 and target velocity 2 give 4 *
        // (2 + 1) = 12. The added 1 leaves some braking force when the target is 0.
        float cap = std::isfinite(drive.maxForce) ? std::max(drive.maxForce, 0.0f)
                                                  : damper * (std::fabs(targetVelocity) + 1.0f);
        c.setMaxMotorForce(index, cap);
    } else {
        c.enableSpring(index, false);
        c.enableMotor(index, false);
    }
}

// Bullet's angles turn the other way from the body's own turn about the axis, so the hinge's
// angles go in negated. `speed` is the hinge's current speed (degrees per second), for a
// free-spinning motor.
void ApplyHinge(btGeneric6DofSpring2Constraint& c, const HingeJoint& h, float speed) {
    if (h.useLimits) {
        // Negating swaps the ends: limits of -30 to 90 degrees become -90 to 30.
        float lo = -std::clamp(h.limits.max, -180.0f, 180.0f) * kDegToRad;
        float hi = -std::clamp(h.limits.min, -180.0f, 180.0f) * kDegToRad;
        c.setLimit(3, std::min(lo, hi), std::max(lo, hi));
        c.setBounce(3, std::clamp(h.limits.bounciness, 0.0f, 1.0f));
    } else {
        c.setLimit(3, 1, -1);
    }
    float target = h.motor.targetVelocity;
    // A free-spinning motor lets go once the hinge outruns it the same way.
    bool coasting = h.motor.freeSpin && target * speed > 0 && std::fabs(speed) >= std::fabs(target);
    // With a target of 100 a hinge turning at 120 coasts, while one at -120 or 80 is still driven.
    // The speed is passed in anew each step, so the motor takes hold again once the hinge slows
    // down.
    c.enableMotor(3, h.useMotor && !coasting);
    if (h.useMotor) {
        c.setTargetVelocity(3, -target * kDegToRad);
        c.setMaxMotorForce(3, std::isfinite(h.motor.force) ? std::max(h.motor.force, 0.0f) : 0.0f);
    }
    c.enableSpring(3, h.useSpring);
    if (h.useSpring) {
        c.setStiffness(3, std::max(h.spring.spring, 0.0f));
        c.setDamping(3, std::max(h.spring.damper, 0.0f));
        c.setEquilibriumPoint(3, -h.spring.targetPosition * kDegToRad);
    }
}

void ApplyConfigurable(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    float l = std::fabs(j.linearLimit.limit);
    SetMotion(c, 0, j.xMotion, -l, l);
    SetMotion(c, 1, j.yMotion, -l, l);
    SetMotion(c, 2, j.zMotion, -l, l);
    // Negated like the hinge's limits: a low of -20 and a high of 45 degrees give -45 to 20.
    SetMotion(c, 3, j.angularXMotion, -j.highAngularXLimit.limit * kDegToRad,
              -j.lowAngularXLimit.limit * kDegToRad);
    // The middle angle of an X-Y-Z decomposition cannot pass a right angle.
    float y = std::min(std::fabs(j.angularYLimit.limit), 89.0f) * kDegToRad;
    float z = std::min(std::fabs(j.angularZLimit.limit), 180.0f) * kDegToRad;
    SetMotion(c, 4, j.angularYMotion, -y, y);
    SetMotion(c, 5, j.angularZMotion, -z, z);
    for (int i = 0; i < 3; ++i) c.setBounce(i, std::clamp(j.linearLimit.bounciness, 0.0f, 1.0f));
    c.setBounce(3, std::clamp(j.highAngularXLimit.bounciness, 0.0f, 1.0f));
    c.setBounce(4, std::clamp(j.angularYLimit.bounciness, 0.0f, 1.0f));
    c.setBounce(5, std::clamp(j.angularZLimit.bounciness, 0.0f, 1.0f));
    // The three linear axes have a drive each, whereas the angular Y and Z axes share one further
    // down.
    const JointDrive* linear[3] = {&j.xDrive, &j.yDrive, &j.zDrive};
    for (int i = 0; i < 3; ++i)
        SetDrive(c, i, *linear[i], j.targetPosition[i], j.targetVelocity[i]);
    btVector3 angles(0, 0, 0);
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(bt::ToBt(j.targetRotation)),
                                                     angles);
    // The target rotation decomposed as Bullet decomposes the joint's own rotation.
    SetDrive(c, 3, j.angularXDrive, angles.x(), -j.targetAngularVelocity.x * kDegToRad);
    SetDrive(c, 4, j.angularYZDrive, angles.y(), -j.targetAngularVelocity.y * kDegToRad);
    SetDrive(c, 5, j.angularYZDrive, angles.z(), -j.targetAngularVelocity.z * kDegToRad);
}

// Compares only what is fixed when the constraint is built: bodies, frames, collision and break
// thresholds. Limits, motors, springs and drives are left out, because PrepareJoints applies them
// each step without a rebuild.
bool JointSettingsChanged(const JointConstraint& j, const Joint& joint) {
    glm::vec3 secondary(0);
    if (auto* cj = dynamic_cast<const ConfigurableJoint*>(&joint)) secondary = cj->secondaryAxis;
    return joint.connectedBody.get() != j.connected ||
           (joint.connectedBody.get() == nullptr) == j.connectedSet || joint.anchor != j.anchor ||
           joint.connectedAnchor != j.connectedAnchor || joint.axis != j.axis ||
           secondary != j.secondaryAxis || joint.enableCollision != j.enableCollision ||
           joint.breakForce != j.breakForce || joint.breakTorque != j.breakTorque;
}

}  // namespace

bool BulletWorld::BuildJoint(JointConstraint& j) {
    Joint& joint = *j.joint;
    Node* node = joint.node();
    RigidBody* rb = node ? node->GetComponent<RigidBody>() : nullptr;
    if (!rb || rb->world_ != this || !rb->object_) {
        if (!rb)
            Log::WarningOnce("joint without body " + node->name(), "Joint on ", node->name(),
                             " needs a RigidBody on the same node");
        return false;
    }
    PhysicsObject* a = rb->object_;
    if (!a->inWorld) return false;
    RigidBody* connected = joint.connectedBody.get();
    PhysicsObject* b = nullptr;
    if (connected) {
        if (connected->world_ != this || !connected->object_ || !connected->object_->inWorld)
            return false;
        b = connected->object_;
        if (b == a) {
            Log::WarningOnce("joint to itself " + node->name(), "Joint on ", node->name(),
                             " is connected to its own body");
            return false;
        }
    }

    const Transform& ta = node->transform();
    glm::vec3 anchorWorld = ta.TransformPoint(joint.anchor);
    glm::vec3 secondaryLocal(0, 1, 0);
    auto* configurable = dynamic_cast<ConfigurableJoint*>(&joint);
    if (configurable) secondaryLocal = configurable->secondaryAxis;
    glm::quat basis =
        JointBasis(ta.TransformDirection(joint.axis), ta.TransformDirection(secondaryLocal));
    if (joint.autoConfigureConnectedAnchor)
        joint.connectedAnchor =
            connected ? connected->node()->transform().InverseTransformPoint(anchorWorld)
                      : anchorWorld;
    glm::vec3 anchorB = connected
                            ? connected->node()->transform().TransformPoint(joint.connectedAnchor)
                            : joint.connectedAnchor;

    j.a = a;
    j.b = b;
    j.connected = connected;
    j.connectedSet = connected != nullptr;
    j.anchor = joint.anchor;
    j.connectedAnchor = joint.connectedAnchor;
    j.axis = joint.axis;
    j.secondaryAxis = configurable ? configurable->secondaryAxis : glm::vec3(0);
    j.enableCollision = joint.enableCollision;
    j.breakForce = joint.breakForce;
    j.breakTorque = joint.breakTorque;
    j.springForce = glm::vec3(0);
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    j.built = true;
    if (dynamic_cast<SpringJoint*>(&joint)) return true;

    // Bullet measures its second body against its first: the connected side goes first, so
    // angles and drive targets read as this body's pose relative to what it is tied to.
    btTransform frameThis = a->body->getWorldTransform().inverse() *
                            btTransform(bt::ToBt(basis), bt::ToBt(anchorWorld));
    btTransform worldOther = b ? b->body->getWorldTransform() : btTransform::getIdentity();
    btTransform frameOther = worldOther.inverse() * btTransform(bt::ToBt(basis), bt::ToBt(anchorB));
    btRigidBody& other = b ? *b->body : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(other, *a->body, frameOther,
                                                                    frameThis, RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    for (int i = 0; i < 6; ++i) c.setLimit(i, 0, 0);
    j.feedback = btJointFeedback();
    c.setJointFeedback(&j.feedback);
    c.enableFeedback(true);
    float sub = stepSeconds_ / static_cast<float>(subSteps_);
    if (std::isfinite(joint.breakForce) && joint.breakForce >= 0)
        c.setBreakingImpulseThreshold(joint.breakForce * sub);
    world_->addConstraint(&c, !joint.enableCollision);
    a->body->activate(true);
    if (b) b->body->activate(true);
    return true;
}

// Runs after SyncIn, when bodies are up to date, and before the step. A joint whose settings
// changed is released and built again in the same pass, so no step goes by without it.
void BulletWorld::PrepareJoints() {
    for (auto& owned : joints_) {
        JointConstraint& j = *owned;
        // A broken joint stays registered until its component is destroyed and must not be built
        // again meanwhile.
        if (j.broken) continue;
        Joint& joint = *j.joint;
        if (j.built && JointSettingsChanged(j, joint)) ReleaseJoint(j);
        if (!j.built && !BuildJoint(j)) continue;
        if (dynamic_cast<SpringJoint*>(&joint)) {
            ApplySpring(j);
        } else if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
            ApplyHinge(*j.constraint, *hinge, hinge->useMotor ? hinge->velocity() : 0.0f);
        } else if (auto* configurable = dynamic_cast<ConfigurableJoint*>(&joint)) {
            ApplyConfigurable(*j.constraint, *configurable);
        }
    }
}

void BulletWorld::ApplySpring(JointConstraint& j) {
    auto& joint = static_cast<SpringJoint&>(*j.joint);
    PhysicsObject& a = *j.a;
    glm::vec3 pa = a.node->transform().TransformPoint(joint.anchor);
    glm::vec3 pb =
        j.b ? j.b->node->transform().TransformPoint(joint.connectedAnchor) : joint.connectedAnchor;
    glm::vec3 d = pb - pa;
    float len = glm::length(d);
    float minD = std::isfinite(joint.minDistance) ? std::max(joint.minDistance, 0.0f) : 0.0f;
    float maxD = std::isfinite(joint.maxDistance) ? std::max(joint.maxDistance, minD) : minD;
    float stretch = 0;
    if (len > maxD) stretch = len - maxD;
    if (len < minD) stretch = len - minD;
    j.springForce = glm::vec3(0);
    if (stretch == 0 || len < 1e-6f) return;
    glm::vec3 dir = d / len;
    auto velocityAt = [](const PhysicsObject& o, const glm::vec3& p) {
        if (o.kind != PhysicsObject::Kind::Dynamic && o.kind != PhysicsObject::Kind::Kinematic)
            return glm::vec3(0);
        btVector3 rel = bt::ToBt(p) - o.body->getWorldTransform().getOrigin();
        return bt::ToGlm(o.body->getVelocityInLocalPoint(rel));
    };
    glm::vec3 va = velocityAt(a, pa);
    glm::vec3 vb = j.b ? velocityAt(*j.b, pb) : glm::vec3(0);
    float lengthening = glm::dot(vb - va, dir);
    float magnitude =
        std::max(joint.spring, 0.0f) * stretch + std::max(joint.damper, 0.0f) * lengthening;
    glm::vec3 force = dir * magnitude;
    j.springForce = force;
    if (a.kind == PhysicsObject::Kind::Dynamic) {
        a.body->applyForce(bt::ToBt(force), bt::ToBt(pa) - a.body->getWorldTransform().getOrigin());
        a.body->activate(true);
    }
    if (j.b && j.b->kind == PhysicsObject::Kind::Dynamic) {
        j.b->body->applyForce(bt::ToBt(-force),
                              bt::ToBt(pb) - j.b->body->getWorldTransform().getOrigin());
        j.b->body->activate(true);
    }
}

void BulletWorld::CheckJointBreaks() {
    for (auto& owned : joints_) {
        JointConstraint& j = *owned;
        if (!j.built || j.broken) continue;
        const Joint& joint = *j.joint;
        bool brk = false;
        if (j.constraint) {
            float force = j.feedback.m_appliedForceBodyB.length();
            float torque = j.feedback.m_appliedTorqueBodyB.length();
            // Bullet disables a constraint whose impulse went over its threshold, so a disabled
            // one has broken. The feedback is compared as well, which is the only test for torque.
            // An infinite limit is not exceeded by a finite force.
            brk = !j.constraint->isEnabled() || force > joint.breakForce ||
                  torque > joint.breakTorque;
        } else {
            brk = glm::length(j.springForce) > joint.breakForce;
        }
        if (!brk) continue;
        // Set before the release so that PrepareJoints leaves the joint alone until
        // DeliverJointBreaks destroys it.
        j.broken = true;
        ReleaseJoint(j);
        brokenJoints_.emplace_back(j.joint);
    }
}

void BulletWorld::DeliverJointBreaks() {
    if (brokenJoints_.empty()) return;
    // Taken out of the member first, so breaks added while listeners run wait for the next
    // delivery.
    auto broken = std::move(brokenJoints_);
    brokenJoints_.clear();
    // A snapshot of the node's listeners, since a callback may add or remove components. Each
    // reference is checked again right before use.
    std::vector<Ref<Component>> listeners;
    for (Ref<Joint>& ref : broken) {
        Joint* joint = ref.get();
        if (!joint || !joint->node()) continue;
        // Read before any listener runs, so all of them are told the same limit.
        float limit = joint->breakForce;
        listeners.clear();
        for (auto& c : joint->node()->components())
            if (dynamic_cast<PhysicsListener*>(c.get())) listeners.emplace_back(c.get());
        for (Ref<Component>& lr : listeners) {
            Component* c = lr.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            dynamic_cast<PhysicsListener*>(c)->OnJointBreak(limit);
        }
        // Destroyed last, so listeners can still look at the joint; one of them may have destroyed
        // it already.
        if (ref) Destroy(ref.get());
    }
}

}  // namespace engine
