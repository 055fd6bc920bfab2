#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Ray.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsObject.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SteppedDynamicsWorld.h"

namespace engine {

class Collider;
class Joint;
class JointConstraint;
class Node;
class RigidBody;

/// The Bullet side of a PhysicsWorld: the Bullet world, one PhysicsObject per body, static
/// collider or trigger, the joints, the layer matrix and the step. Components register here
/// while enabled. Objects are kept in vectors in the order they were made, so a run repeats.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);
    int subSteps() const { return subSteps_; }
    void SetSubSteps(int steps);
    int solverIterations() const;
    void SetSolverIterations(int iterations);

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    /// Whether two parts may touch: layer matrix and ignored pairs.
    bool PartsCollide(const ColliderPart& a, const ColliderPart& b) const;
    /// Whether two whole objects may pair in the broadphase.
    bool ObjectsMayPair(const PhysicsObject& a, const PhysicsObject& b) const;

    // ---- registration by the components while enabled ----
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);

    // ---- body operations for RigidBody ----
    /// Applies the RigidBody's settings now (mass, damping, gravity, kind...).
    void ApplyBodySettings(PhysicsObject& object);
    /// Places a body at a node pose now, keeping its velocity.
    void Teleport(PhysicsObject& object, const glm::vec3& position, const glm::quat& rotation);
    /// A kinematic body's pose for the end of the next step.
    void SetTarget(PhysicsObject& object, const glm::vec3& position, const glm::quat& rotation);
    /// Body pose (origin = centre of mass) of a node pose, and back.
    static btTransform BodyTransform(const PhysicsObject& object, const glm::vec3& position,
                                     const glm::quat& rotation);
    static glm::vec3 NodePosition(const PhysicsObject& object);
    /// The last fixed step's length, seconds (the current one during a step).
    float stepSeconds() const { return stepSeconds_; }

    // ---- stepping ----
    void Simulate(float seconds);
    void SyncTransforms();
    /// Builds what registration and setting changes left pending (shapes, reassignments).
    void Flush();
    /// Rebuilds an object's shape and mass before its next use.
    void MarkDirty(PhysicsObject& object);

    // ---- queries ----
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                 float maxDistance, LayerMask mask, QueryTriggers triggers);
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    LayerMask mask, QueryTriggers triggers, std::vector<RaycastHit>& out);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                    RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers);
    /// Colliders overlapping `shape` at `where`, each once, into `out` (appended).
    void Overlap(btCollisionShape& shape, const btTransform& where, LayerMask mask,
                 QueryTriggers triggers, std::vector<Collider*>& out);
    bool ColliderRaycast(const Collider& collider, const Ray& ray, RaycastHit& hit,
                         float maxDistance) const;
    bool ColliderBounds(const Collider& collider, Bounds& out) const;
    glm::vec3 ColliderClosestPoint(const Collider& collider, const glm::vec3& point) const;
    /// World pose of a part's leaf.
    btTransform LeafTransform(const ColliderPart& part) const;
    /// The part of an object a contact or query index names (compound child, else the only).
    static ColliderPart* PartAt(const PhysicsObject& object, int index);

    // ---- stats ----
    int rigidBodyCount() const { return static_cast<int>(bodies_.size()); }
    int awakeBodyCount() const;
    int touchingPairCount() const { return events_.pairCount(); }
    std::uint64_t stepCount() const { return stepCount_; }

    SteppedDynamicsWorld& dynamics() { return *world_; }

private:
    PhysicsObject& NewObject(PhysicsObject::Kind kind, Node* node);
    void DeleteObject(PhysicsObject& object);
    void JoinCollider(Collider& collider);
    void AddPart(PhysicsObject& object, Collider& collider);
    void DetachCollider(Collider& collider);
    void Rebuild(PhysicsObject& object);
    /// Fetches or builds, side by side, the mesh trees the rebuilds of `objects` will use.
    void PrepareMeshTrees(const std::vector<PhysicsObject*>& objects);
    void RemoveFromWorld(PhysicsObject& object);
    void AddToWorld(PhysicsObject& object);
    void UpdateFilter(PhysicsObject& object);
    void ApplyMaterial(PhysicsObject& object);
    void ApplyContinuous(PhysicsObject& object);
    void MeasurePart(const PhysicsObject& object, ColliderPart& part) const;
    RigidBody* FindBody(const Collider& collider);
    void JoinBody(RigidBody& body);
    void ReassignColliders(Node* root);
    void RefilterAll();
    void WakeAll();

    void SyncPoses();
    void SyncIn();
    void TakeNodePose(PhysicsObject& object);
    bool PollObject(PhysicsObject& object);
    void PollSettings(bool all);
    void SyncOut();

    void ReleaseJoint(JointConstraint& joint);
    void ReleaseJointsOf(PhysicsObject& object);
    bool BuildJoint(JointConstraint& joint);
    void PrepareJoints();
    void ApplySpring(JointConstraint& joint);
    void CheckJointBreaks();
    void DeliverJointBreaks();
    JointConstraint* FindJoint(const Joint& joint) const;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<SteppedDynamicsWorld> world_;

    std::vector<std::unique_ptr<PhysicsObject>> objects_;
    /// The Dynamic and Kinematic objects, for syncing poses out.
    std::vector<PhysicsObject*> bodies_;
    std::vector<std::unique_ptr<JointConstraint>> joints_;
    std::vector<Ref<Joint>> brokenJoints_;
    std::vector<const Transform*> synced_;
    std::vector<Collider*> pending_;
    std::vector<RigidBody*> pendingBodies_;
    std::vector<Collider*> reassign_;
    std::vector<PhysicsObject*> dirty_;
    std::vector<PhysicsObject*> written_;
    std::vector<RaycastHit> scratchHits_;
    ContactEvents events_;

    glm::vec3 gravity_{0, -9.81f, 0};
    int subSteps_ = 1;
    float stepSeconds_ = 0.02f;
    std::uint64_t stepCount_ = 0;
    /// Bit j of entry i: layers i and j touch.
    std::array<std::uint32_t, 32> layerCollides_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs_;
    bool stepping_ = false;
};

}  // namespace engine
