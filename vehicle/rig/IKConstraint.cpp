#include "vehicle/rig/IKConstraint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"

namespace vehicle {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float SqrLength(const glm::vec3& v) {
    return glm::dot(v, v);
}

/// The angle at the middle joint of a triangle with sides l0, l1 and x (radians).
float TriangleAngle(float x, float l0, float l1) {
    const float c = (l0 * l0 + l1 * l1 - x * x) / (l0 * l1) * 0.5f;
    return std::acos(std::clamp(std::isfinite(c) ? c : -1.0f, -1.0f, 1.0f));
}

glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t) {
    // The shorter way round, so a blend never swings the long way past the goal.
    const glm::quat end = glm::dot(from, to) < 0 ? -to : to;
    const glm::quat q = from * (1.0f - t) + end * t;
    const float len = glm::length(q);
    return len > 0 ? q / len : to;
}

}  // namespace

glm::quat IKFromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 f = engine::math::Normalized(from);
    const glm::vec3 g = engine::math::Normalized(to);
    const float d = glm::dot(f, g);
    if (d >= 1.0f) return engine::math::Identity();
    glm::vec3 axis;
    float angle;
    if (d <= -1.0f) {
        axis = glm::cross(from, glm::vec3(1, 0, 0));
        if (axis == glm::vec3(0)) axis = glm::cross(from, glm::vec3(0, 1, 0));
        angle = 180.0f;
    } else {
        angle = std::acos(d) * 57.29578f;
        axis = engine::math::Normalized(glm::cross(from, to));
    }
    // No axis (a zero direction) turns nothing rather than giving a quaternion that scales.
    if (axis == glm::vec3(0)) return engine::math::Identity();
    return engine::math::AngleAxis(angle, axis);
}

void TwoBoneIKConstraint::UpdateIK(float globalWeight) {
    if (weight <= 0) return;
    engine::Node* a = root.get();
    engine::Node* b = mid.get();
    engine::Node* c = tip.get();
    engine::Node* t = target.get();
    if (!a || !b || !c || !t) return;
    const glm::vec3 pa = a->transform().position();
    const glm::vec3 pb = b->transform().position();
    const glm::vec3 pc = c->transform().position();
    const float w = weight * globalWeight;
    Solve(*a, *b, *c, *t, hint.get(), w, w, weight * hintWeight, glm::length(pa - pb),
          glm::length(pb - pc));
}

void TwoBoneIKConstraint::Solve(engine::Node& A, engine::Node& B, engine::Node& C,
                                const engine::Node& T, const engine::Node* H, float pw, float rw,
                                float hw, float l0, float l1) {
    engine::Transform& ta = A.transform();
    engine::Transform& tb = B.transform();
    engine::Transform& tc = C.transform();
    const glm::vec3 a = ta.position();
    const glm::vec3 b = tb.position();
    const glm::vec3 c = tc.position();
    const glm::vec3 t0 = T.transform().position();
    const glm::quat rt = Nlerp(tc.rotation(), T.transform().rotation(), Clamp01(rw));
    const glm::vec3 t = c + Clamp01(pw) * (t0 - c);
    const bool hasHint = H != nullptr;

    const float oldAngle = TriangleAngle(glm::length(c - a), l0, l1);
    const float newAngle = TriangleAngle(glm::length(t - a), l0, l1);

    glm::vec3 n = glm::cross(b - a, c - b);
    if (SqrLength(n) < k_SqrEpsilon) {
        n = hasHint ? glm::cross(H->transform().position() - a, c - b) : glm::vec3(0);
        if (SqrLength(n) < k_SqrEpsilon) n = glm::cross(t - a, c - b);
        if (SqrLength(n) < k_SqrEpsilon) n = glm::vec3(0, 1, 0);
    }
    n = engine::math::Normalized(n);

    const float theta = 0.5f * (oldAngle - newAngle);
    const glm::quat bend(std::cos(theta), n * std::sin(theta));
    tb.SetRotation(bend * tb.rotation());

    const glm::vec3 c1 = tc.position();
    ta.SetRotation(IKFromToRotation(c1 - a, t - a) * ta.rotation());

    const float reach = SqrLength(c1 - a);
    if (hasHint && reach > 0) {
        const glm::vec3 b2 = tb.position();
        const glm::vec3 c2 = tc.position();
        const glm::vec3 h = H->transform().position();
        const glm::vec3 u = (c2 - a) / std::sqrt(reach);
        const glm::vec3 abProj = (b2 - a) - u * glm::dot(b2 - a, u);
        const glm::vec3 ahProj = (h - a) - u * glm::dot(h - a, u);
        const float span = l0 + l1;
        if (SqrLength(abProj) > span * span * 0.001f && SqrLength(ahProj) > 0) {
            glm::quat p = IKFromToRotation(abProj, ahProj);
            p = glm::quat(p.w, p.x * hw, p.y * hw, p.z * hw);
            ta.SetRotation(glm::normalize(p * ta.rotation()));
        }
    }
    tc.SetRotation(rt);
}

void TwoBoneIKConstraint::DeclareRefs(engine::RefList& refs) {
    refs(root, mid, tip, target, hint);
}

void FollowConstraint::UpdateIK(float globalWeight) {
    engine::Node* self = constrainedObject.get();
    engine::Node* goal = target.get();
    if (!self || !goal) return;
    const float s = weight * globalWeight;
    engine::Transform& tr = self->transform();
    if (applyPosition) {
        const glm::vec3 p = tr.position();
        tr.SetPosition(p + (goal->transform().position() - p) * Clamp01(s));
    }
    if (applyRotation) tr.SetRotation(glm::slerp(tr.rotation(), goal->transform().rotation(), s));
}

void FollowConstraint::DeclareRefs(engine::RefList& refs) {
    refs(constrainedObject, target);
}

}  // namespace vehicle
