#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class PhysicsObject;
struct ColliderPart;

/// Turns the contact manifolds after a step into Enter/Stay/Exit callbacks. Only pairs with a
/// listener on either side are followed. Events are gathered first and delivered afterwards,
/// so callbacks may destroy anything: each event checks its colliders are still alive.
class ContactEvents {
public:
    /// Reads the manifolds of the step just taken, which began as step number `step`.
    void Gather(btDispatcher& dispatcher, std::uint64_t step);
    /// Calls the listeners of the gathered events.
    void Deliver();
    /// A collider is leaving the world: its pairs end now, the other sides hear of it at once.
    void ColliderRemoved(Collider& collider);
    int pairCount() const { return static_cast<int>(pairs_.size()); }

    /// Whether a part has listener components (refreshing its cache when the nodes changed).
    static bool HasListeners(ColliderPart& part);
    /// Whether any part of a world object has listener components.
    static bool ObjectListens(const btCollisionObject& body);

private:
    enum class Type : std::uint8_t {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerExit
    };
    struct Event {
        Type type;
        Collider* self;
        Collider* other;
        int collision;  ///< index into collisions_, -1 when none
    };
    struct Pair {
        Collider* a;
        Collider* b;
        std::uint64_t idA;
        std::uint64_t idB;
        std::uint64_t stamp;
        bool trigger;
    };
    struct PairKey {
        std::uint64_t a, b;
        bool operator==(const PairKey&) const = default;
        /// The same key whichever side comes first.
        static PairKey Of(std::uint64_t x, std::uint64_t y) {
            return x < y ? PairKey{x, y} : PairKey{y, x};
        }
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const {
            return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
        }
    };

    int AddCollision(const btPersistentManifold& manifold, const PhysicsObject& self,
                     const PhysicsObject& other, ColliderPart& selfPart, ColliderPart& otherPart,
                     bool selfIsBody0);
    static void Call(Type type, Collider& self, Collider& other, const Collision* collision);
    /// Drops the pairs `drop` says yes to (after it has seen them), keeping the others in
    /// order and their index right.
    template <class Drop>
    void RemovePairs(Drop drop);

    std::vector<Pair> pairs_;
    std::unordered_map<PairKey, std::size_t, PairKeyHash> index_;
    std::vector<Event> events_;
    std::vector<Collision> collisions_;
    std::size_t collisionsUsed_ = 0;
    std::uint64_t stamp_ = 0;
    std::uint64_t step_ = 0;
};

}  // namespace engine
