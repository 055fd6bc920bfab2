#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/RigidBody.h"

namespace engine {

class BulletWorld;
class Collider;
class Component;
class JointConstraint;
class MeshData;
class MeshTree;
class Node;
class PhysicsListener;
class PhysicsObject;
class PhysicsMaterial;

/// One collider's share of a world object: its Bullet shape and what it was built from.
struct ColliderPart {
    BulletWorld* world = nullptr;
    PhysicsObject* object = nullptr;
    Collider* collider = nullptr;
    Node* node = nullptr;
    /// Geometry and node scale the leaf was built from.
    ColliderShape desc;
    glm::vec3 scale{1};
    int layer = 0;
    std::shared_ptr<PhysicsMaterial> material;
    /// Pose of the collider's node in the object node's frame (metres, node scale applied).
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    /// Where the leaf's origin sits in the collider node's frame (the collider centre, scaled).
    glm::vec3 leafOffset{0};
    float volume = 0;
    /// The shared triangles and tree a triangle-mesh leaf reads (it outlives the leaf).
    std::shared_ptr<const MeshTree> tree;
    /// A tree fetched for the part's mesh right before its rebuild, with what it is the tree of.
    struct Prepared {
        std::shared_ptr<const MeshTree> tree;
        const MeshData* mesh = nullptr;
        std::uint64_t version = 0;
        glm::vec3 scale{1};
    } prepared;
    std::unique_ptr<btCollisionShape> leaf;
    /// Index among the compound's children, -1 when the leaf is the object's shape.
    int childIndex = -1;

    /// Listener components on the collider's node and the body's node, refreshed when either
    /// node's component list changes.
    struct Listener {
        Component* component;
        PhysicsListener* listener;
    };
    std::vector<Listener> listeners;
    Node* listenerNodes[2] = {nullptr, nullptr};
    std::uint32_t listenerVersions[2] = {0, 0};
    bool listenersKnown = false;
};

/// One Bullet rigid body of the world: a RigidBody with its colliders, a static collider, or a
/// trigger collider (triggers never share a body, so their overlaps stay apart from contacts).
class PhysicsObject {
public:
    enum class Kind { Dynamic, Kinematic, Static, Trigger };

    Kind kind = Kind::Static;
    /// The RigidBody this object is (Dynamic, Kinematic) or rides with (Trigger); else null.
    RigidBody* owner = nullptr;
    /// The node whose pose the object takes and gives.
    Node* node = nullptr;
    std::unique_ptr<btRigidBody> body;
    /// The shape when the parts cannot be the body's shape alone.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<ColliderPart>> parts;
    /// The parts with geometry, by compound child index (one entry without a compound).
    std::vector<ColliderPart*> children;
    /// Stands in as the shape of a body without colliders.
    std::unique_ptr<btEmptyShape> empty;
    /// The body's origin (its centre of mass) in the node's frame, metres.
    glm::vec3 offset{0};
    /// The node pose last taken or given, to tell game-code moves from our own writes.
    glm::vec3 lastPosition{0};
    glm::quat lastRotation{1, 0, 0, 0};
    glm::vec3 lastScale{1};
    /// Velocities before the step numbered preStep, for the relative velocity of new
    /// contacts; a body asleep then had none.
    glm::vec3 preVelocity{0};
    glm::vec3 preAngularVelocity{0};
    std::uint64_t preStep = ~std::uint64_t(0);
    /// RigidBody settings as last applied.
    float mass = 1;
    float drag = -1;
    float angularDrag = -1;
    float dampingStep = 0;
    bool useGravity = true;
    bool kinematic = false;
    CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// A kinematic MovePosition/MoveRotation target for the next step.
    bool hasTarget = false;
    bool movedByTarget = false;
    glm::vec3 targetPosition{0};
    glm::quat targetRotation{1, 0, 0, 0};
    /// Diagonal inertia in the body's axes (kilogram square metres).
    glm::vec3 inertia{0};
    /// Smallest extent of the shape (metres), for continuous collision.
    float thickness = 0;
    std::uint32_t group = 0;
    std::uint32_t mask = 0;
    bool inWorld = false;
    bool needsRebuild = false;
    int index = -1;
    int bodyIndex = -1;
    /// Ancestors of the node, to order the pose writes.
    int depth = 0;
    std::vector<JointConstraint*> joints;
};

}  // namespace engine
