/*
 * Turns changes to a node's transform into tweens made of a getter, a setter and an end value. The
 * shortcuts funnel into OnNode, which checks the node, creates the tween through Tweens::To and
 * ties it to the node as its target. The single-axis moves go through MoveAxis first, and
 * rotations are tweened either as quaternions or as raw Euler angles, depending on the mode. The
 * punch is different: it tweens a progress from 0 to 1 and works out the scale from that.
 */
#include "engine/tween/NodeTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// The lambdas hold the raw node: the tween's target is that node, and a tween never calls its
// getter or setter once its target is dead.
template <class T>
Tween OnNode(Node* node, const char* what, std::function<T()> get, std::function<void(T)> set,
             T end, float duration) {
    // A missing or dead node is logged under the caller's name and yields an empty handle, so no
    // lambda holding that pointer is ever stored in a tween.
    if (!node || !node->IsAlive()) {
        Log::Warning(what, ": no node; nothing is tweened");
        return {};
    }
    Tween t = Tweens::To<T>(std::move(get), std::move(set), end, duration);
    // The target must be set before the handle leaves here: the lambdas keep a bare pointer, and
    // the target is what ties the tween's life to the node.
    t.SetTarget(node);
    return t;
}

// Tweens one component of the position as a float. The axis is a template argument, while world or
// local space is chosen at run time and captured by both lambdas, so reading and writing stay in
// the same space.
template <int Axis>
Tween MoveAxis(Node* node, const char* what, float value, float duration, bool local) {
    return OnNode<float>(
        node, what,
        [node, local] {
            Transform& tr = node->transform();
            return (local ? tr.localPosition() : tr.position())[Axis];
        },
        [node, local](float v) {
            Transform& tr = node->transform();
            // The whole position is read afresh on each write and just one component replaced, so
            // tweens on different axes of the same node can run together without undoing each
            // other.
            glm::vec3 p = local ? tr.localPosition() : tr.position();
            p[Axis] = v;
            if (local)
                tr.SetLocalPosition(p);
            else
                tr.SetPosition(p);
        },
        value, duration);
}

}  // namespace

Tween DOMove(Node* node, const glm::vec3& worldPosition, float duration) {
    return OnNode<glm::vec3>(
        node, "DOMove", [node] { return node->transform().position(); },
        [node](glm::vec3 p) { node->transform().SetPosition(p); }, worldPosition, duration);
}

Tween DOMoveX(Node* node, float x, float d) {
    return MoveAxis<0>(node, "DOMoveX", x, d, false);
}
Tween DOMoveY(Node* node, float y, float d) {
    return MoveAxis<1>(node, "DOMoveY", y, d, false);
}
Tween DOMoveZ(Node* node, float z, float d) {
    return MoveAxis<2>(node, "DOMoveZ", z, d, false);
}

Tween DOLocalMove(Node* node, const glm::vec3& localPosition, float duration) {
    return OnNode<glm::vec3>(
        node, "DOLocalMove", [node] { return node->transform().localPosition(); },
        [node](glm::vec3 p) { node->transform().SetLocalPosition(p); }, localPosition, duration);
}

Tween DOLocalMoveX(Node* node, float x, float d) {
    return MoveAxis<0>(node, "DOLocalMoveX", x, d, true);
}
Tween DOLocalMoveY(Node* node, float y, float d) {
    return MoveAxis<1>(node, "DOLocalMoveY", y, d, true);
}
Tween DOLocalMoveZ(Node* node, float z, float d) {
    return MoveAxis<2>(node, "DOLocalMoveZ", z, d, true);
}

Tween DORotate(Node* node, const glm::vec3& worldEulerDegrees, float duration, RotateMode mode) {
    // Euler angles are tweened component by component here, so turns beyond a full circle survive:
    // going from 0 to 720 about one axis spins the node twice.
    if (mode == RotateMode::FastBeyond360)
        return OnNode<glm::vec3>(
            node, "DORotate", [node] { return node->transform().eulerAngles(); },
            [node](glm::vec3 e) { node->transform().SetEulerAngles(e); }, worldEulerDegrees,
            duration);
    // As a quaternion the goal is just an orientation, so whole turns drop out: 370 degrees about
    // one axis ends the same as 10.
    return DORotateQuaternion(node, math::Euler(worldEulerDegrees), duration);
}

Tween DORotate(Node* node, const glm::quat& worldRotation, float duration) {
    return DORotateQuaternion(node, worldRotation, duration);
}

// The setter normalises each value because a blend of two unit quaternions may not have unit
// length, and a rotation needs it.
Tween DORotateQuaternion(Node* node, const glm::quat& worldRotation, float duration) {
    return OnNode<glm::quat>(
        node, "DORotate", [node] { return node->transform().rotation(); },
        [node](glm::quat q) { node->transform().SetRotation(glm::normalize(q)); }, worldRotation,
        duration);
}

Tween DOLocalRotate(Node* node, const glm::vec3& localEulerDegrees, float duration,
                    RotateMode mode) {
    // The same choice as in DORotate, but read and written in the parent's space.
    if (mode == RotateMode::FastBeyond360)
        return OnNode<glm::vec3>(
            node, "DOLocalRotate", [node] { return node->transform().localEulerAngles(); },
            [node](glm::vec3 e) { node->transform().SetLocalEulerAngles(e); }, localEulerDegrees,
            duration);
    return DOLocalRotateQuaternion(node, math::Euler(localEulerDegrees), duration);
}

Tween DOLocalRotateQuaternion(Node* node, const glm::quat& localRotation, float duration) {
    return OnNode<glm::quat>(
        node, "DOLocalRotate", [node] { return node->transform().localRotation(); },
        [node](glm::quat q) { node->transform().SetLocalRotation(glm::normalize(q)); },
        localRotation, duration);
}

Tween DOScale(Node* node, const glm::vec3& localScale, float duration) {
    return OnNode<glm::vec3>(
        node, "DOScale", [node] { return node->transform().localScale(); },
        [node](glm::vec3 s) { node->transform().SetLocalScale(s); }, localScale, duration);
}

Tween DOScale(Node* node, float uniformScale, float duration) {
    return DOScale(node, glm::vec3(uniformScale), duration);
}

Tween DOPunchScale(Node* node, const glm::vec3& punch, float duration, int vibrato,
                   float elasticity) {
    // A progress tween; its getter runs when the punch begins, so that is where the scale it
    // returns to is read.
    auto rest = std::make_shared<glm::vec3>(1);
    // The number of half waves over the whole tween; at least one, so that a vibrato of 0 or less
    // still moves.
    const float swings = static_cast<float>(std::max(vibrato, 1));
    const float back = std::clamp(elasticity, 0.f, 1.f);
    Tween t = OnNode<float>(
        node, "DOPunchScale",
        [node, rest] {
            *rest = node->transform().localScale();
            // Shared ownership lets this getter hand the rest scale to the setter, which is a
            // separate lambda with its own captures.
            return 0.f;
        },
        [node, rest, punch, swings, back](float p) {
            float wave = std::sin(p * swings * 3.14159265f);
            // Elasticity scales the negative half waves alone: 0 removes the swing below the rest
            // scale, 1 leaves it in full.
            if (wave < 0) wave *= back;
            // The factor 1 - p fades the swings and is exactly 0 at the end, so the node finishes
            // on its rest scale.
            node->transform().SetLocalScale(*rest + punch * (wave * (1 - p)));
        },
        1.f, duration);
    // Progress has to run evenly, as any other ease would bunch the swings together in time.
    return t.SetEase(Ease::Linear);
}

}  // namespace engine
