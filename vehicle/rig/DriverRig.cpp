#include "vehicle/rig/DriverRig.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/look/MeshAssembler.h"

namespace vehicle {
namespace {

using engine::Node;

constexpr float kPi = 3.14159265f;
constexpr float kHead = 0.12f;  // helmet radius (metres); the rest is sized from it
const glm::vec4 kGlove{0.1f, 0.1f, 0.11f, 1.0f};
const glm::vec4 kVisor{0.06f, 0.06f, 0.08f, 1.0f};
const glm::vec4 kWheelRim{0.09f, 0.09f, 0.1f, 1.0f};
const glm::vec4 kWheelHub{0.3f, 0.3f, 0.32f, 1.0f};

// Driver space: the head's centre at the origin, facing +Z, +X to the driver's right.
const glm::vec3 kShoulder{0.17f, -0.23f, 0.0f};    // right side; the left mirrors X
const glm::vec3 kElbowRest{0.05f, -0.13f, 0.16f};  // from the shoulder
const glm::vec3 kWristRest{-0.02f, 0.02f, 0.19f};  // from the elbow
const glm::vec3 kHint{0.42f, -0.42f, 0.05f};       // behind and outside the elbow
const glm::vec3 kWheelCentre{0.0f, -0.27f, 0.31f};
constexpr float kWheelRadius = 0.125f;
constexpr float kWheelTilt = -25.0f;  // its top leans back towards the driver
constexpr float kGripAngle = 60.0f;   // 10 and 2 o'clock, from the top

glm::vec3 Mirror(const glm::vec3& v, float side) {
    return {v.x * side, v.y, v.z};
}

Node* Part(Node& parent, const char* name, const glm::vec3& at, std::shared_ptr<engine::Mesh> mesh,
           const std::shared_ptr<engine::Material>& m) {
    Node* n = Node::Create(name, &parent);
    n->transform().SetLocalPosition(at);
    if (mesh) {
        auto* r = n->AddComponent<engine::MeshRenderer>();
        r->mesh = std::move(mesh);
        r->sharedMaterials = {m};
    }
    return n;
}

/// A limb's box from a joint at the origin to `to`, `half` thick either way.
std::shared_ptr<engine::Mesh> Bone(const glm::vec3& to, float half, const glm::vec4& color,
                                   const char* name) {
    MeshAssembler m(1);
    const glm::vec3 along = engine::math::Normalized(to);
    glm::vec3 across = engine::math::Normalized(glm::cross(glm::vec3(0, 1, 0), along));
    if (across == glm::vec3(0)) across = {1, 0, 0};
    const glm::vec3 up = glm::cross(along, across);
    const float len = glm::length(to);
    m.OrientedBox(0, to * 0.5f, {half, half, len * 0.5f + half * 0.5f}, across, up, color);
    return m.Finish(name);
}

std::shared_ptr<engine::Mesh> HeadMesh(const DriverLook& look) {
    MeshAssembler m(1);
    const float r = kHead;
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= 6; ++i) {
        float a = kPi * static_cast<float>(i) / 6.0f;
        profile.push_back({-r * std::cos(a), r * std::sin(a)});
    }
    // The helmet's axis runs across the head, so its seams read as a crest.
    m.Revolve(0, profile, 8, std::vector<glm::vec4>(6, look.helmet), kPi / 8);
    if (look.stripe) {
        // An open face under a narrow visor, and a stripe from brow to nape.
        m.Box(0, {-r * 0.6f, -r * 0.62f, r * 0.5f}, {r * 0.6f, r * 0.12f, r * 1.01f}, look.skin);
        m.Box(0, {-r * 0.66f, r * 0.12f, r * 0.55f}, {r * 0.66f, r * 0.34f, r * 1.03f}, kVisor);
        m.Box(0, {-r * 0.2f, r * 0.7f, -r * 0.8f}, {r * 0.2f, r * 1.03f, r * 0.7f}, look.suit);
    } else {
        m.Box(0, {-r * 0.72f, -r * 0.25f, r * 0.45f}, {r * 0.72f, r * 0.3f, r * 1.03f}, kVisor);
    }
    return m.Finish("DriverHead");
}

std::shared_ptr<engine::Mesh> TorsoMesh(const DriverLook& look) {
    MeshAssembler m(1);
    const float r = kHead;
    m.Box(0, {-r * 0.45f, -r * 1.6f, -r * 0.45f}, {r * 0.45f, -r * 0.8f, r * 0.45f}, look.skin);
    m.Box(0, {-r * 1.7f, -r * 3.6f, -r * 0.8f}, {r * 1.7f, -r * 1.4f, r * 0.8f}, look.suit);
    return m.Finish("DriverTorso");
}

std::shared_ptr<engine::Mesh> SteeringWheelMesh() {
    MeshAssembler m(1);
    const float r = kWheelRadius;
    const int n = 10;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / n;
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / n;
        const glm::vec3 p0(r * std::sin(a0), r * std::cos(a0), 0);
        const glm::vec3 p1(r * std::sin(a1), r * std::cos(a1), 0);
        const glm::vec3 along = engine::math::Normalized(p1 - p0);
        m.OrientedBox(0, (p0 + p1) * 0.5f, {glm::length(p1 - p0) * 0.5f + 0.006f, 0.012f, 0.012f},
                      along, glm::cross(glm::vec3(0, 0, 1), along), kWheelRim);
    }
    // Spokes at 3, 9 and 6 o'clock and the hub, then the column into the dash.
    m.Box(0, {-r, -0.008f, -0.006f}, {r, 0.008f, 0.006f}, kWheelRim);
    m.Box(0, {-0.008f, -r, -0.006f}, {0.008f, 0.0f, 0.006f}, kWheelRim);
    m.Box(0, {-0.03f, -0.03f, -0.012f}, {0.03f, 0.03f, 0.01f}, kWheelHub);
    m.Box(0, {-0.02f, -0.02f, 0.01f}, {0.02f, 0.02f, 0.16f}, kWheelRim);
    return m.Finish("SteeringWheel");
}

glm::vec3 GripPoint(float side) {
    const float a = glm::radians(kGripAngle);
    return {side * kWheelRadius * std::sin(a), kWheelRadius * std::cos(a), 0};
}

}  // namespace

DriverRig* DriverRig::Build(Node& parent, const glm::vec3& headPosition, const DriverLook& look,
                            Node* wheel) {
    auto material = std::make_shared<engine::Material>("Lit", "Driver");
    material->SetColor(glm::vec4(1));
    material->EnableKeyword("VERTEX_COLOR");

    Node* root = Node::Create("Driver", &parent);
    root->transform().SetLocalPosition(headPosition);
    auto* rig = root->AddComponent<DriverRig>();
    rig->steeredWheel = wheel;
    rig->proxy = root->AddComponent<IKDriverAnimateProxy>();
    rig->proxy->weightDriveHips = 1;
    rig->proxy->weightDriveLeftArm = 1;
    rig->proxy->weightDriveRightArm = 1;

    Part(*root, "Torso", glm::vec3(0), TorsoMesh(look), material);
    Node* head = Part(*root, "Head", glm::vec3(0), HeadMesh(look), material);
    rig->head = head;
    rig->headTarget = Node::Create("HeadTarget", root);
    auto* follow = root->AddComponent<FollowConstraint>();
    follow->applyPosition = false;
    follow->constrainedObject = head;
    follow->target = rig->headTarget;
    rig->headFollow = follow;

    rig->wheelTilt = engine::math::AngleAxis(kWheelTilt, {1, 0, 0});
    Node* steering = Part(*root, "SteeringWheel", kWheelCentre, SteeringWheelMesh(), material);
    steering->transform().SetLocalRotation(rig->wheelTilt);
    rig->steeringWheel = steering;

    MeshAssembler glove(1);
    glove.Box(0, {-0.03f, -0.03f, -0.03f}, {0.03f, 0.03f, 0.035f}, kGlove);
    auto hand = glove.Finish("Hand");
    for (std::size_t i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const bool left = i == 0;
        const glm::vec3 elbowAt = Mirror(kElbowRest, side);
        const glm::vec3 wristAt = Mirror(kWristRest, side);
        Node* shoulder = Part(*root, left ? "UpperArmL" : "UpperArmR", Mirror(kShoulder, side),
                              Bone(elbowAt, 0.038f, look.suit, "UpperArm"), material);
        Node* elbow = Part(*shoulder, left ? "ForearmL" : "ForearmR", elbowAt,
                           Bone(wristAt, 0.033f, look.suit, "Forearm"), material);
        Node* wrist = Part(*elbow, left ? "HandL" : "HandR", wristAt, hand, material);
        Node* grip = Node::Create(left ? "GripL" : "GripR", steering);
        grip->transform().SetLocalPosition(GripPoint(side));
        Node* hint = Node::Create(left ? "ElbowHintL" : "ElbowHintR", root);
        hint->transform().SetLocalPosition(Mirror(kShoulder + kHint, side));

        auto* ik = root->AddComponent<TwoBoneIKConstraint>();
        ik->root = shoulder;
        ik->mid = elbow;
        ik->tip = wrist;
        ik->target = grip;
        ik->hint = hint;
        rig->arms[i] = ik;
        rig->joints[2 * i] = shoulder;
        rig->joints[2 * i + 1] = elbow;
    }
    for (std::size_t j = 0; j < rig->joints.size(); ++j)
        rig->restRotations[j] = rig->joints[j]->transform().localRotation();
    rig->Pose(0, 0);
    return rig;
}

float DriverRig::SteerDegrees() const {
    Node* wheel = steeredWheel.get();
    if (!wheel || !wheel->parent()) return 0;
    // The wheel spins about its axle and steers about the car's up, so its axle's heading in
    // the car's space is the steer, whatever the spin.
    const glm::vec3 axle = wheel->transform().localRotation() * glm::vec3(1, 0, 0);
    if (std::fabs(axle.x) + std::fabs(axle.z) < 1e-6f) return 0;
    return glm::degrees(std::atan2(-axle.z, axle.x));
}

void DriverRig::Pose(float steerDegrees, float dt) {
    Node* steering = steeringWheel.get();
    if (!steering) return;
    const float turn = std::clamp(steerDegrees * steerRatio, -maxWheelTurn, maxWheelTurn);
    // Turning right moves the rim's top to the right, a clockwise turn as the driver sees it.
    steering->transform().SetLocalRotation(wheelTilt * engine::math::AngleAxis(-turn, {0, 0, 1}));
    for (std::size_t j = 0; j < joints.size(); ++j)
        if (Node* n = joints[j].get()) n->transform().SetLocalRotation(restRotations[j]);

    const IKDriverAnimateProxy* p = proxy.get();
    const float all = p ? p->weight : 1.0f;
    const float armWeight[2] = {p ? p->weightDriveLeftArm : 1.0f,
                                p ? p->weightDriveRightArm : 1.0f};
    for (std::size_t i = 0; i < arms.size(); ++i)
        if (TwoBoneIKConstraint* ik = arms[i].get()) ik->UpdateIK(all * armWeight[i]);

    if (Node* target = headTarget.get())
        target->transform().SetLocalRotation(
            engine::math::AngleAxis(std::clamp(steerDegrees * headLook, -30.0f, 30.0f), {0, 1, 0}));
    if (FollowConstraint* f = headFollow.get()) {
        // A share of the way per frame that does not depend on the frame rate; a first pose
        // (dt 0) lands at once.
        const float share = dt > 0 ? 1.0f - std::exp(-headFollowRate * dt) : 1.0f;
        f->UpdateIK(all * share);
    }
}

void DriverRig::LateUpdate() {
    Pose(SteerDegrees(), static_cast<float>(engine::Time::deltaTime()));
}

void DriverRig::DeclareRefs(engine::RefList& refs) {
    refs(steeringWheel, steeredWheel, head, headTarget, arms, headFollow, proxy, joints);
}

}  // namespace vehicle
