#include "engine/physics/ContactEvents.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PhysicsObject.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

// Contact points further apart than this (metres) do not count as touching; Bullet keeps them
// a little while before they part for good.
constexpr btScalar kTouchDistance = 0.005f;
// Listeners called from a stack copy; a node with more than this many is exotic.
constexpr std::size_t kMaxListeners = 16;

Node* BodyNode(const ColliderPart& part) {
    const PhysicsObject* o = part.object;
    return o && o->owner ? o->owner->node() : nullptr;
}

bool IsBody(const PhysicsObject& o) {
    return o.kind == PhysicsObject::Kind::Dynamic || o.kind == PhysicsObject::Kind::Kinematic;
}

// Linear velocity plus the spin crossed with the arm from the centre of mass: a spin of (0,0,2) at
// an arm of (1,0,0) adds (0,2,0). Dynamic bodies use the velocities saved for this step, since the
// solver has already changed the live ones by the time contacts are read.
glm::vec3 VelocityAt(const PhysicsObject& o, const glm::vec3& point, std::uint64_t step) {
    if (!IsBody(o)) return glm::vec3(0);
    glm::vec3 com = bt::ToGlm(o.body->getWorldTransform().getOrigin());
    if (o.kind == PhysicsObject::Kind::Dynamic) {
        if (o.preStep != step) return glm::vec3(0);  // asleep when the step began
        return o.preVelocity + glm::cross(o.preAngularVelocity, point - com);
    }
    return bt::ToGlm(o.body->getLinearVelocity()) +
           glm::cross(bt::ToGlm(o.body->getAngularVelocity()), point - com);
}

ColliderPart* FindPart(Collider& c) {
    PhysicsObject* o = c.physicsObject();
    if (!o) return nullptr;
    for (auto& p : o->parts)
        if (p->collider == &c) return p.get();
    return nullptr;
}

}  // namespace

bool ContactEvents::HasListeners(ColliderPart& part) {
    Node* nodes[2] = {part.node, BodyNode(part)};
    // A collider on its body's own node would otherwise have its listeners collected, and called,
    // twice.
    if (nodes[1] == nodes[0]) nodes[1] = nullptr;
    std::uint32_t versions[2] = {nodes[0] ? nodes[0]->componentsVersion() : 0,
                                 nodes[1] ? nodes[1]->componentsVersion() : 0};
    // The cached list holds only while both nodes and both component versions match; an empty list
    // is a valid cached answer too, hence the separate listenersKnown flag.
    if (part.listenersKnown && part.listenerNodes[0] == nodes[0] &&
        part.listenerNodes[1] == nodes[1] && part.listenerVersions[0] == versions[0] &&
        part.listenerVersions[1] == versions[1])
        return !part.listeners.empty();
    part.listeners.clear();
    for (Node* n : nodes) {
        if (!n) continue;
        // Disabled components are listed as well, because Call tests the active state at the
        // moment of delivery.
        for (auto& c : n->components())
            if (auto* l = dynamic_cast<PhysicsListener*>(c.get()))
                part.listeners.push_back({c.get(), l});
    }
    part.listenerNodes[0] = nodes[0];
    part.listenerNodes[1] = nodes[1];
    part.listenerVersions[0] = versions[0];
    part.listenerVersions[1] = versions[1];
    part.listenersKnown = true;
    return !part.listeners.empty();
}

bool ContactEvents::ObjectListens(const btCollisionObject& body) {
    // The answer is kept on the Bullet object itself, which the step has just touched, and
    // holds until a component is added or removed anywhere.
    const int generation = static_cast<int>(Node::componentsGeneration() & 0x7FFFFFFF);
    // The mask keeps the generation non-negative, so Bullet's initial index of -1 can't match and
    // a new object is worked out on its first query.
    if (body.getUserIndex3() == generation) return body.getUserIndex2() != 0;
    auto* o = static_cast<PhysicsObject*>(body.getUserPointer());
    bool any = false;
    // HasListeners stands to the left of the ||, so it runs for each child and refreshes that
    // part's cache instead of stopping at the first listener found.
    if (o)
        for (ColliderPart* p : o->children) any = HasListeners(*p) || any;
    auto& writable = const_cast<btCollisionObject&>(body);
    writable.setUserIndex2(any ? 1 : 0);
    writable.setUserIndex3(generation);
    return any;
}

void ContactEvents::Gather(btDispatcher& dispatcher, std::uint64_t step) {
    // A new stamp for each call lets one comparison tell pairs seen in this step from those left
    // over from earlier ones.
    ++stamp_;
    step_ = step;
    // Only the count is reset; the records stay allocated and AddCollision overwrites them,
    // reusing their contact vectors.
    collisionsUsed_ = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Two sleeping (or static) sides: Bullet left the contact as it was.
        if (!o0->isActive() && !o1->isActive()) continue;
        // An object-wide test that rejects unheard contacts before the distances and parts are
        // looked at; the two parts in question are tested further down.
        if (!ObjectListens(*o0) && !ObjectListens(*o1)) continue;
        auto* a = static_cast<PhysicsObject*>(o0->getUserPointer());
        auto* b = static_cast<PhysicsObject*>(o1->getUserPointer());
        if (!a || !b) continue;
        // One close point is enough for the whole manifold to count: distances of 0.02 and 0.004
        // touch, while a lone point at 0.006 doesn't.
        btScalar nearest = m->getContactPoint(0).getDistance();
        for (int p = 1; p < count; ++p)
            nearest = std::min(nearest, m->getContactPoint(p).getDistance());
        if (nearest > kTouchDistance) continue;
        // The first point's indices stand for the whole manifold, which is treated as one pair of
        // parts.
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderPart* pa = BulletWorld::PartAt(*a, first.m_index0);
        ColliderPart* pb = BulletWorld::PartAt(*b, first.m_index1);
        if (!pa || !pb) continue;
        const bool trigger =
            a->kind == PhysicsObject::Kind::Trigger || b->kind == PhysicsObject::Kind::Trigger;
        // Without a trigger at least one side must be dynamic, so kinematic against static or
        // kinematic raises no collision events.
        if (!trigger && a->kind != PhysicsObject::Kind::Dynamic &&
            b->kind != PhysicsObject::Kind::Dynamic)
            continue;
        const bool la = HasListeners(*pa);
        const bool lb = HasListeners(*pb);
        if (!la && !lb) continue;
        Collider* ca = pa->collider;
        Collider* cb = pb->collider;
        // Ids are put in order, so Bullet swapping the two bodies between steps still finds the
        // same pair: 9 and 4 give {4, 9} either way.
        PairKey key = PairKey::Of(ca->id(), cb->id());
        // The position stored for a new key is the one the push_back below fills, which keeps
        // index_ in step with pairs_.
        auto [it, inserted] = index_.try_emplace(key, pairs_.size());
        if (inserted) {
            pairs_.push_back({ca, cb, ca->id(), cb->id(), stamp_, trigger});
        } else {
            Pair& pair = pairs_[it->second];
            if (pair.stamp == stamp_) continue;  // a second manifold of the same pair
            pair.stamp = stamp_;
        }
        if (trigger) {
            // Triggers have no Stay event; a known pair only needed its stamp renewed so that it
            // isn't retired below.
            if (!inserted) continue;
            if (la) events_.push_back({Type::TriggerEnter, ca, cb, -1});
            if (lb) events_.push_back({Type::TriggerEnter, cb, ca, -1});
            continue;
        }
        Type type = inserted ? Type::CollisionEnter : Type::CollisionStay;
        if (la) events_.push_back({type, ca, cb, AddCollision(*m, *a, *b, *pa, *pb, true)});
        if (lb) events_.push_back({type, cb, ca, AddCollision(*m, *b, *a, *pb, *pa, false)});
    }

    // Pairs not seen this step have parted, unless both sides sleep and nothing changed.
    RemovePairs([this](const Pair& pair) {
        if (pair.stamp == stamp_) return false;
        // Relies on ColliderRemoved having dropped the pairs of colliders that left the world, as
        // both pointers are followed here.
        PhysicsObject* oa = pair.a->physicsObject();
        PhysicsObject* ob = pair.b->physicsObject();
        // The loop above skips manifolds with two inactive sides, so a resting pair's stamp goes
        // stale. Without this test it would get an Exit on falling asleep and another Enter on
        // waking.
        if (oa && ob && oa->inWorld && ob->inWorld && !oa->body->isActive() &&
            !ob->body->isActive())
            return false;
        Type type = pair.trigger ? Type::TriggerExit : Type::CollisionExit;
        // Both sides are queued without asking for listeners, since Call does that check itself.
        events_.push_back({type, pair.a, pair.b, -1});
        events_.push_back({type, pair.b, pair.a, -1});
        return true;
    });
}

// Compacts in place, with r reading and w marking the next kept position. If B is dropped from A,
// B, C, then C moves from position 2 to 1 and its index_ entry is rewritten to 1, while A stays
// untouched.
template <class Drop>
void ContactEvents::RemovePairs(Drop drop) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < pairs_.size(); ++r) {
        Pair pair = pairs_[r];
        PairKey key = PairKey::Of(pair.idA, pair.idB);
        if (drop(pair)) {
            index_.erase(key);
            continue;
        }
        if (w != r) {
            pairs_[w] = pair;
            index_[key] = w;
        }
        ++w;
    }
    pairs_.resize(w);
}

// Fills the next pooled record as seen from `self`. It returns an index and not a pointer, because
// collisions_ may reallocate when a later record is added.
int ContactEvents::AddCollision(const btPersistentManifold& m, const PhysicsObject& self,
                                const PhysicsObject& other, ColliderPart& selfPart,
                                ColliderPart& otherPart, bool selfIsBody0) {
    if (collisionsUsed_ == collisions_.size()) collisions_.emplace_back();
    Collision& c = collisions_[collisionsUsed_];
    c.collider = otherPart.collider;
    c.thisCollider = selfPart.collider;
    c.rigidBody = IsBody(other) ? other.owner : nullptr;
    c.contacts.clear();
    c.impulse = glm::vec3(0);
    // Bullet's normal points from body 1 towards body 0.
    const float sign = selfIsBody0 ? 1.0f : -1.0f;
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        ContactPoint cp;
        // The midpoint between the two surface points gives both sides the same position.
        cp.point = bt::ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        cp.normal = bt::ToGlm(p.m_normalWorldOnB) * sign;
        cp.separation = p.getDistance();
        cp.impulse = p.getAppliedImpulse();
        cp.thisCollider = selfPart.collider;
        cp.otherCollider = otherPart.collider;
        // The flipped sign makes the totals of the two sides opposite: a Bullet normal of (0,1,0)
        // with impulse 3 adds (0,3,0) for body 0 and (0,-3,0) for body 1.
        c.impulse += cp.normal * cp.impulse;
        c.contacts.push_back(cp);
    }
    // Needs at least one contact, which Gather ensures by skipping empty manifolds.
    glm::vec3 at = c.contacts.front().point;
    c.relativeVelocity = VelocityAt(self, at, step_) - VelocityAt(other, at, step_);
    return static_cast<int>(collisionsUsed_++);
}

void ContactEvents::Deliver() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        // A callback before this one may have destroyed or disabled either side.
        if (!e.self->IsAlive() || !e.other->IsAlive()) continue;
        bool ended = e.type == Type::TriggerExit || e.type == Type::CollisionExit;
        // An ending is still told when the other collider has left the world. Gather has already
        // dropped that pair, so ColliderRemoved could not report it and this is the only notice.
        if (!e.self->physicsObject() || (!ended && !e.other->physicsObject())) continue;
        const Collision* collision = nullptr;
        Collision exit;
        // Enter and Stay carry a record index. A collision exit gets a temporary record without
        // contacts, and trigger events keep the null pointer, which Call doesn't read for them.
        if (e.collision >= 0) {
            collision = &collisions_[static_cast<std::size_t>(e.collision)];
        } else if (e.type == Type::CollisionExit) {
            exit.collider = e.other;
            exit.thisCollider = e.self;
            exit.rigidBody = e.other->attachedRigidbody();
            collision = &exit;
        }
        Call(e.type, *e.self, *e.other, collision);
    }
    events_.clear();
}

void ContactEvents::ColliderRemoved(Collider& collider) {
    struct Ended {
        Collider* other;
        bool trigger;
    };
    // Calls wait until RemovePairs has finished, because a callback may remove another collider
    // and so change pairs_ in the middle of the loop.
    std::vector<Ended> ended;
    RemovePairs([&](const Pair& pair) {
        if (pair.a != &collider && pair.b != &collider) return false;
        ended.push_back({pair.a == &collider ? pair.b : pair.a, pair.trigger});
        return true;
    });
    // Events still queued for this collider are dropped by Deliver; the other sides hear now,
    // while the collider is still there to be named.
    for (const Ended& e : ended) {
        // Checked for each entry in turn, as the callback for an earlier one may have destroyed or
        // disabled this collider.
        if (!e.other->IsAlive() || !e.other->physicsObject()) continue;
        if (e.trigger) {
            Call(Type::TriggerExit, *e.other, collider, nullptr);
        } else {
            Collision exit;
            exit.collider = &collider;
            exit.thisCollider = e.other;
            exit.rigidBody = collider.attachedRigidbody();
            Call(Type::CollisionExit, *e.other, collider, &exit);
        }
    }
}

void ContactEvents::Call(Type type, Collider& self, Collider& other, const Collision* collision) {
    ColliderPart* part = FindPart(self);
    if (!part || !HasListeners(*part)) return;
    // Callbacks may rebuild the part or free it: call from a copy.
    std::size_t n = std::min(part->listeners.size(), kMaxListeners);
    Component* components[kMaxListeners];
    PhysicsListener* listeners[kMaxListeners];
    for (std::size_t i = 0; i < n; ++i) {
        components[i] = part->listeners[i].component;
        listeners[i] = part->listeners[i].listener;
    }
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (!c->IsAlive() || !c->isActiveAndEnabled() || !c->node()->activeInHierarchy()) continue;
        if (!self.IsAlive() || !other.IsAlive()) return;
        PhysicsListener* l = listeners[i];
        switch (type) {
            case Type::CollisionEnter:
                l->OnCollisionEnter(*collision);
                break;
            case Type::CollisionStay:
                l->OnCollisionStay(*collision);
                break;
            case Type::CollisionExit:
                l->OnCollisionExit(*collision);
                break;
            case Type::TriggerEnter:
                l->OnTriggerEnter(other);
                break;
            case Type::TriggerExit:
                l->OnTriggerExit(other);
                break;
        }
    }
}

}  // namespace engine
