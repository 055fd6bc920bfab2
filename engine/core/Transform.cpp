/*
 * Keeps a node's local pose and derives world values from the parent chain on demand. Setters
 * write local fields only; world setters first convert into the parent's space. A change marks the
 * subtree dirty, and the next world read recomputes the chain from the topmost dirty ancestor
 * down. The moved flag travels with the dirty flag but is cleared separately.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"

namespace engine {

glm::vec3 Transform::localEulerAngles() const {
    return math::ToEuler(localRotation_);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalized here because the world rotation and the matrix are built from it as a unit
    // quaternion.
    localRotation_ = glm::normalize(q);
    MarkWorldDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(math::Euler(degrees));
}

void Transform::MarkWorldDirty() {
    // A clean transform has clean ancestors (computing one computes its parents first), so a
    // dirty one has only dirty descendants and the walk can stop there. The moved flag is only
    // cleared on a clean transform, so a dirty and moved one has only such descendants too.
    if (worldDirty_ && moved_) return;
    worldDirty_ = true;
    moved_ = true;
    for (auto& c : node_->children()) c->transform().MarkWorldDirty();
}

// A child left dirty with its flag cleared would be missed later: MarkWorldDirty stops at a parent
// that is still dirty and moved, so the child's flag would stay false.
void Transform::ClearMovedSinceSync() const {
    // A root has no ancestor whose next change could stop short of it.
    if (node_->parent()) UpdateWorld();
    moved_ = false;
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    if (Node* p = node_->parent()) {
        const Transform& pt = p->transform();
        // The parent must be current before its cached values are read; this recurses up to the
        // first clean ancestor.
        pt.UpdateWorld();
        world_ = pt.world_ * local;
        worldRotation_ = glm::normalize(pt.worldRotation_ * localRotation_);
        // Scales multiply per axis without regard to rotation: 2 under a parent of 3 gives 6.
        worldScale_ = pt.worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const {
    // Inverts afresh on each call, so keep the result when converting many points.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}
glm::quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
glm::vec3 Transform::eulerAngles() const {
    return math::ToEuler(rotation());
}
glm::vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    if (Node* parent = node_->parent())
        SetLocalPosition(parent->transform().InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}
void Transform::SetRotation(const glm::quat& q) {
    if (Node* parent = node_->parent())
        SetLocalRotation(glm::inverse(parent->transform().rotation()) * q);
    else
        SetLocalRotation(q);
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(math::Euler(degrees));
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self turns delta by the rotation alone, so the distance covered is in world units whatever
    // the scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = math::Euler(eulerDegrees);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = math::AngleAxis(degrees, axis);
    // The offset from the pivot is turned first, then the node itself by the same rotation, so it
    // keeps the same side towards the point.
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    // A target at the node's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) <= math::kEpsilonNormalize) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

}  // namespace engine
