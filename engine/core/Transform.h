#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Node;

enum class Space { Self, World };

/// Position, rotation and scale of a Node relative to its parent, with the world values derived
/// from the parent chain (cached until something above changes).
class Transform {
public:
    explicit Transform(Node* owner) : node_(owner) {}

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 localEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    /// World scale, ignoring any skew a rotated parent with non-uniform scale would add.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Direction only: rotation, no scale.
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// Rotation and scale, no translation.
    glm::vec3 TransformVector(const glm::vec3& v) const;

    glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 up() const { return TransformDirection({0, 1, 0}); }

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    Node* node() const { return node_; }

    /// Set whenever this transform or an ancestor changes. The physics layer clears it once it
    /// has taken the pose, which tells it the nodes moved by game code.
    bool movedSinceSync() const { return moved_; }
    /// Clears movedSinceSync. Brings the world pose of a child up to date first, so that the
    /// next change of an ancestor reaches it again.
    void ClearMovedSinceSync() const;

private:
    friend class Node;
    friend struct CloneAccess;
    void MarkWorldDirty();
    void UpdateWorld() const;

    Node* node_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    mutable glm::mat4 world_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 worldScale_{1};
    mutable bool worldDirty_ = true;
    mutable bool moved_ = true;
};

}  // namespace engine
