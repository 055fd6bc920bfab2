#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bt::ToBt;
using bt::ToGlm;

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns true when the value must be dropped, so callers can chain it into their early return.
// They test it after Live() and the body's kind where those matter, so a call that would be
// ignored anyway logs nothing.
bool Refuse(const glm::vec3& v, const char* what) {
    if (Finite(v)) return false;
    Log::WarningOnce(std::string("RigidBody ") + what, "RigidBody.", what,
                     ": ignoring a value that is not a number");
    return true;
}

}  // namespace

// world_ and object_ keep their null defaults, so the copy joins a world through its own OnEnable
// and its destructor does not remove the original's body.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      maxAngularVelocity(other.maxAngularVelocity),
      collisionDetection(other.collisionDetection),
      interpolation(other.interpolation),
      constraints(other.constraints),
      centerOfMass_(other.centerOfMass_),
      centerOfMassSet_(other.centerOfMassSet_) {}

// object_ is read after Flush because the flush may build or replace it. Call this before touching
// object_, and test the result: it can still be null.
PhysicsObject* RigidBody::Live() const {
    if (world_ && (!object_ || object_->needsRebuild)) world_->Flush();
    return object_;
}

RigidBody::~RigidBody() {
    if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    PhysicsWorld::Instance().bullet().AddBody(*this);
}

void RigidBody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void RigidBody::SetMass(float kilograms) {
    mass = kilograms;
    if (Live()) world_->ApplyBodySettings(*object_);
}

// Marks and flushes in one go, so the change is in force on return; SetCenterOfMass only marks the
// object and leaves the rebuild for a later flush.
void RigidBody::SetIsKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (Live()) {
        world_->MarkDirty(*object_);
        world_->Flush();
    }
}

glm::vec3 RigidBody::centerOfMass() const {
    // A value set by hand is returned without building anything; with neither that nor a body the
    // answer is zero.
    if (centerOfMassSet_ || !Live()) return centerOfMass_;
    return object_->offset;
}

void RigidBody::SetCenterOfMass(const glm::vec3& local) {
    if (Refuse(local, "centerOfMass")) return;
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    if (Live()) world_->MarkDirty(*object_);
}

void RigidBody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    centerOfMass_ = glm::vec3(0);
    if (Live()) world_->MarkDirty(*object_);
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (!Live()) return node()->transform().TransformPoint(centerOfMass_);
    // Bullet keeps a body's origin at its centre of mass, so the transform's origin is already the
    // answer.
    return ToGlm(object_->body->getWorldTransform().getOrigin());
}

glm::vec3 RigidBody::inertiaTensor() const {
    return Live() ? object_->inertia : glm::vec3(0);
}

glm::vec3 RigidBody::velocity() const {
    return Live() ? ToGlm(object_->body->getLinearVelocity()) : glm::vec3(0);
}

void RigidBody::SetVelocity(const glm::vec3& v) {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic || Refuse(v, "SetVelocity"))
        return;
    object_->body->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
    // it.
    object_->body->activate(true);
}

glm::vec3 RigidBody::angularVelocity() const {
    return Live() ? ToGlm(object_->body->getAngularVelocity()) : glm::vec3(0);
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic || Refuse(w, "SetAngularVelocity"))
        return;
    object_->body->setAngularVelocity(ToBt(w));
    object_->body->activate(true);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic || Refuse(force, "AddForce"))
        return;
    btRigidBody& b = *object_->body;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(f * object_->mass);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void RigidBody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic || Refuse(torque, "AddTorque"))
        return;
    btRigidBody& b = *object_->body;
    btVector3 t = ToBt(torque);
    // Inertia in world axes, for the modes that ignore it.
    auto worldInertia = [&b] {
        const btMatrix3x3& r = b.getWorldTransform().getBasis();
        btVector3 inv = b.getInvInertiaDiagLocal();
        btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                       inv.z() > 0 ? 1 / inv.z() : 0);
        return r.scaled(diag) * r.transpose();
    };
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            b.applyTorque(worldInertia() * t);
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void RigidBody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic ||
        Refuse(force, "AddForceAtPosition") || Refuse(worldPoint, "AddForceAtPosition"))
        return;
    btRigidBody& b = *object_->body;
    btVector3 f = ToBt(force);
    btVector3 rel = ToBt(worldPoint) - b.getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(f * object_->mass, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(f * object_->mass, rel);
            break;
    }
    b.activate(true);
}

void RigidBody::AddExplosionForce(float force, const glm::vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic) return;
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !Finite(position)) {
        Log::WarningOnce("RigidBody explosion", "RigidBody.AddExplosionForce: bad arguments");
        return;
    }
    // Live() flushes only when this body is missing or flagged; this flush runs regardless, before
    // the parts are walked, and object_ is checked again after it.
    world_->Flush();
    if (!object_) return;
    // The blast reaches the body where its colliders come closest to the centre.
    glm::vec3 at = worldCenterOfMass();
    // The centre of mass is the first candidate, so a body whose parts have no shape still has a
    // point to push.
    float best = glm::length(at - position);
    for (auto& part : object_->parts) {
        if (!part->leaf) continue;
        glm::vec3 p = part->collider->ClosestPoint(position);
        float d = glm::length(p - position);
        if (d < best) {
            best = d;
            at = p;
        }
    }
    float falloff = 1.0f;
    if (radius > 0) {
        if (best > radius) return;
        // With force 100, radius 10 and the nearest point 4 m away, the falloff is 0.6 and the
        // push 60. Distance is measured from the real centre, not the lowered one.
        falloff = 1.0f - best / radius;
    }
    glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
    glm::vec3 dir = at - from;
    float len = glm::length(dir);
    // A blast right at the point has no direction, so it pushes straight up instead of dividing by
    // nearly zero.
    dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
    AddForceAtPosition(dir * (force * falloff), at, mode);
}

glm::vec3 RigidBody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (!Live()) return glm::vec3(0);
    const btRigidBody& b = *object_->body;
    // Despite its name the Bullet call takes an offset from the centre of mass in world axes, and
    // returns linear velocity plus spin cross offset.
    return ToGlm(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getWorldTransform().getOrigin()));
}

glm::vec3 RigidBody::GetRelativePointVelocity(const glm::vec3& localPoint) const {
    return GetPointVelocity(node()->transform().TransformPoint(localPoint));
}

glm::vec3 RigidBody::position() const {
    if (!Live()) return node()->transform().position();
    return BulletWorld::NodePosition(*object_);
}

glm::quat RigidBody::rotation() const {
    if (!Live()) return node()->transform().rotation();
    return ToGlm(object_->body->getWorldTransform().getRotation());
}

void RigidBody::MovePosition(const glm::vec3& p) {
    if (Refuse(p, "MovePosition")) return;
    if (Live() && object_->kind == PhysicsObject::Kind::Kinematic) {
        // Keeps a rotation already asked for, so MovePosition and MoveRotation called before the
        // same step add up to one target instead of the second undoing the first.
        glm::quat q = object_->hasTarget ? object_->targetRotation : rotation();
        world_->SetTarget(*object_, p, q);
        return;
    }
    // The node is set even without a body. The teleport then reads the pose back from the node, so
    // both agree.
    node()->transform().SetPosition(p);
    if (object_)
        world_->Teleport(*object_, node()->transform().position(), node()->transform().rotation());
}

void RigidBody::MoveRotation(const glm::quat& q) {
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
        return;
    if (Live() && object_->kind == PhysicsObject::Kind::Kinematic) {
        glm::vec3 p = object_->hasTarget ? object_->targetPosition : position();
        world_->SetTarget(*object_, p, q);
        return;
    }
    node()->transform().SetRotation(q);
    if (object_)
        world_->Teleport(*object_, node()->transform().position(), node()->transform().rotation());
}

void RigidBody::Sleep() {
    if (!Live() || object_->kind != PhysicsObject::Kind::Dynamic) return;
    btRigidBody& b = *object_->body;
    // Velocities are cleared first, or the body would carry on with its old motion once woken.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (Live() && object_->kind == PhysicsObject::Kind::Dynamic) object_->body->activate(true);
}

bool RigidBody::IsSleeping() const {
    return Live() && object_->kind == PhysicsObject::Kind::Dynamic && !object_->body->isActive();
}

}  // namespace engine
