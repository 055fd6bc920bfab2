#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Node;

// Shortcuts that tween a node's transform. Each has the node as its target, so destroying the
// node kills the tween, and Tweens::Kill(node) finds it. A null node gives an inactive tween.
// Durations are in seconds, positions in world units, angles in degrees.

Tween DOMove(Node* node, const glm::vec3& worldPosition, float duration);
Tween DOMoveX(Node* node, float worldX, float duration);
Tween DOMoveY(Node* node, float worldY, float duration);
Tween DOMoveZ(Node* node, float worldZ, float duration);
Tween DOLocalMove(Node* node, const glm::vec3& localPosition, float duration);
Tween DOLocalMoveX(Node* node, float localX, float duration);
Tween DOLocalMoveY(Node* node, float localY, float duration);
Tween DOLocalMoveZ(Node* node, float localZ, float duration);

/// To world Euler angles (degrees).
Tween DORotate(Node* node, const glm::vec3& worldEulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DORotate(Node* node, const glm::quat& worldRotation, float duration);
Tween DORotateQuaternion(Node* node, const glm::quat& worldRotation, float duration);
/// To local Euler angles (degrees).
Tween DOLocalRotate(Node* node, const glm::vec3& localEulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DOLocalRotateQuaternion(Node* node, const glm::quat& localRotation, float duration);

/// Tweens the local scale.
Tween DOScale(Node* node, const glm::vec3& localScale, float duration);
Tween DOScale(Node* node, float uniformScale, float duration);

/// Bounces the local scale out by `punch` and back `vibrato` times, dying down to where it
/// started; `elasticity` (0..1) is how far each swing goes the other way.
Tween DOPunchScale(Node* node, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);

}  // namespace engine
