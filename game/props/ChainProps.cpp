#include "game/props/ChainProps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// ---- chain ----

std::string ChainGenerator::LinkName(int i, int n, bool endKinematic) {
    if (endKinematic && i == n - 1) return "End";
    if (i == 0) return "Start";
    return "Chain (" + std::to_string(i) + ")";
}

void ChainGenerator::DeleteAll() {
    for (auto& link : chains)
        if (link) engine::DestroyImmediate(link.get());
    chains.clear();
    builtCount_ = 0;
}

bool ChainGenerator::CheckTemplates() {
    if (linkTemplates.size() > 2) {
        engine::Log::Warning("Prefabs max lenght is 2");
        linkTemplates.assign(2, engine::Ref<engine::Node>());
    }
    engine::Node* t0 = !linkTemplates.empty() ? linkTemplates[0].get() : nullptr;
    engine::Node* t1 = linkTemplates.size() > 1 ? linkTemplates[1].get() : nullptr;
    if (t0 != prevTemplate0_) {
        engine::Log::Info("Prefab [1] changed");
        prevTemplate0_ = t0;
        DeleteAll();
    }
    if (linkTemplates.size() == 2 && t1 != prevTemplate1_) {
        engine::Log::Info("Prefab [2] changed");
        prevTemplate1_ = t1;
        DeleteAll();
    }
    int n = static_cast<int>(linkTemplates.size());
    if (n != prevTemplateCount_) {
        engine::Log::Info("Prefabs lenght changed");
        prevTemplateCount_ = n;
        DeleteAll();
    }
    return t0 != nullptr && (n < 2 || t1 != nullptr);
}

void ChainGenerator::SetKinematic(engine::Node* link, bool kinematic) {
    if (!link) return;
    if (auto* body = link->GetComponent<engine::RigidBody>()) body->SetIsKinematic(kinematic);
}

void ChainGenerator::CheckFlags(bool countChanged) {
    if (rotateMidChains != prevRotateMidChains_ || offsetAffectJoint != prevOffsetAffectJoint_) {
        prevRotateMidChains_ = rotateMidChains;
        prevOffsetAffectJoint_ = offsetAffectJoint;
        DeleteAll();
    }
    if (chains.empty()) return;
    if (countChanged || startIsKinematic != prevStartIsKinematic_) {
        prevStartIsKinematic_ = startIsKinematic;
        SetKinematic(chains.front().get(), startIsKinematic);
    }
    if (countChanged || endIsKinematic != prevEndIsKinematic_) {
        prevEndIsKinematic_ = endIsKinematic;
        SetKinematic(chains.back().get(), endIsKinematic);
    }
}

void ChainGenerator::UpdateJoint(engine::Node* link, int i) {
    if (auto* body = link->GetComponent<engine::RigidBody>()) body->SetIsKinematic(false);
    auto* joint = link->GetComponent<engine::Joint>();
    if (i == 0) {
        if (joint) engine::DestroyImmediate(joint);
        return;
    }
    if (!joint || chains.size() < 2) return;
    engine::Node* above = chains[chains.size() - 2].get();
    joint->connectedBody = above ? above->GetComponent<engine::RigidBody>() : nullptr;
    if (offsetAffectJoint) {
        joint->anchor = {offset * 0.5f, 0, 0};
        if (!joint->autoConfigureConnectedAnchor) joint->connectedAnchor = {-offset * 0.5f, 0, 0};
    }
    // A joint is made from the pose it has when enabled: make it again now it is wired.
    joint->SetEnabled(false);
    joint->SetEnabled(true);
}

void ChainGenerator::Build() {
    if (!CheckTemplates()) return;
    bool countChanged = builtCount_ != count;
    if (countChanged && !chains.empty()) DeleteAll();
    CheckFlags(countChanged);
    const int n = std::clamp(count, 0, 1000);
    const int templates = static_cast<int>(linkTemplates.size());
    while (static_cast<int>(chains.size()) < n) {
        int i = static_cast<int>(chains.size());
        engine::Node* original = linkTemplates[i % templates].get();
        engine::Node* link = engine::Instantiate(*original, node());
        // Placed and wired while inactive: its body and joint are made once, where it hangs.
        link->SetActive(false);
        link->transform().SetLocalPosition({0, -offset * static_cast<float>(i), 0});
        if (rotateMidChains)
            link->transform().SetLocalEulerAngles(i % 2 == 1 ? glm::vec3(0, 90, 90)
                                                             : glm::vec3(0, 0, 90));
        else
            link->transform().SetLocalEulerAngles({0, 0, 90});
        link->SetName(LinkName(i, n, endIsKinematic));
        chains.emplace_back(link);
        UpdateJoint(link, i);
        if (i == 0 || i == n - 1) SetKinematic(link, i == 0 ? startIsKinematic : endIsKinematic);
        link->SetActive(true);
    }
    builtCount_ = n;
    if (!chains.empty()) {
        SetKinematic(chains.front().get(), startIsKinematic);
        SetKinematic(chains.back().get(), endIsKinematic);
    }
    prevStartIsKinematic_ = startIsKinematic;
    prevEndIsKinematic_ = endIsKinematic;
    prevRotateMidChains_ = rotateMidChains;
    prevOffsetAffectJoint_ = offsetAffectJoint;
}

// ---- joint breaker ----

void JointBreaker::Break(engine::Joint& joint) {
    joint.breakForce = 0;
    if (auto* body = joint.GetComponent<engine::RigidBody>()) body->WakeUp();
    if (auto* other = joint.connectedBody.get()) other->WakeUp();
}

void JointBreaker::Highlight(engine::MeshRenderer* renderer) {
    if (renderer == highlighted_.get()) return;
    if (auto* old = highlighted_.get())
        if (auto m = old->material()) m->SetColor("_EmissionColor", {0, 0, 0, 1});
    highlighted_ = renderer;
    if (!renderer) return;
    auto m = renderer->material();
    if (!m) return;  // nothing drawn to light up
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", {1, 235.0f / 255, 4.0f / 255, 1});
}

void JointBreaker::Step(const glm::vec2& screen, bool pressed) {
    engine::Camera* camera = engine::Camera::main();
    if (camera) {
        engine::Ray ray = camera->ScreenPointToRay(screen);
        engine::RaycastHit hit;
        if (engine::Physics::SphereCast(ray.origin, radius, ray.direction, hit, maxDistance,
                                        layerMaskChain)) {
            engine::Node* n = hit.node();
            engine::Joint* j = n ? n->GetComponent<engine::Joint>() : nullptr;
            if (!j) return;  // a link without a joint (the chain's top): nothing this frame
            joint_ = j;
            Highlight(n->GetComponent<engine::MeshRenderer>());
        } else {
            Highlight(nullptr);
        }
    }
    if (pressed && joint_) {
        Break(*joint_);
        joint_.reset();
    }
}

void JointBreaker::Update() {
    // A finger that lands this frame is the pointer on a phone.
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase == engine::TouchPhase::Began) {
            Step(t.position, true);
            return;
        }
    }
    Step(engine::Input::mousePosition(), engine::Input::GetMouseButtonDown(0));
}

// ---- forced sleep ----

void ForceBodySleep::Start() {
    body_ = GetComponent<engine::RigidBody>();
    counter_ = sleepFrame;
}

void ForceBodySleep::FixedUpdate() {
    if (counter_ < 0) return;
    if (auto* b = body_.get()) b->Sleep();
    --counter_;
}

// ---- delayed destruction ----

void DestroyMultiObjectDelayed::Start() {
    for (auto& t : targets) {
        engine::Ref<engine::Node> target = t;
        Invoke(duration, [target] {
            if (target) engine::Destroy(target.get());
        });
    }
}

// ---- wandering body ----

void RandomPos::Start() {
    initPos = transform().position();
}

void RandomPos::FixedUpdate() {
    engine::RigidBody* body = targetBody.get();
    if (!body) return;
    glm::vec3 own = transform().position();
    glm::vec3 b = body->position();
    glm::vec3 to = b + speed * (own - b);
    body->MovePosition(to);
    if (glm::distance(to, own) < 0.1f)
        transform().SetPosition(initPos + radius * engine::Random::Instance().insideUnitSphere());
}

// ---- stretch rig ----

void StretchTest::Pose(double t) {
    if (node()->childCount() < 2) return;
    constexpr double kPi = 3.14159265358979323846;
    engine::Node* a = node()->GetChild(0);
    engine::Node* b = node()->GetChild(1);
    a->transform().SetLocalPosition(
        {0, 0, static_cast<float>(offset * 0.5 + range * std::sin(t * speed))});
    b->transform().SetLocalPosition(
        {0, 0, static_cast<float>(range * std::sin(t * speed + kPi) - offset * 0.5)});
    if (Joint_A) Joint_A->transform().SetPosition(a->transform().position());
    if (Joint_B) Joint_B->transform().SetPosition(b->transform().position());
}

void StretchTest::Update() {
    Pose(engine::Time::time());
}

// ---- fixed step ----

void FixedDeltaTime::Start() {
    engine::Time::SetFixedDeltaTime(fixedDeltaTimeValue);
}

// ---- pool ----

std::vector<PoolEntry>& ObjectPool::Entries() {
    static std::vector<PoolEntry> entries;
    return entries;
}

PoolEntry& ObjectPool::Entry(const engine::Node& original) {
    for (PoolEntry& e : Entries())
        if (e.templateNode == &original) return e;
    Entries().push_back({&original, {}});
    return Entries().back();
}

engine::Node* ObjectPool::Get(const engine::Node& original) {
    PoolEntry& e = Entry(original);
    for (auto& n : e.list) {
        if (n && !n->activeSelf()) {
            n->SetActive(true);
            return n.get();
        }
    }
    engine::Node* made = engine::Instantiate(original);
    e.list.emplace_back(made);
    made->SetActive(true);
    return made;
}

std::vector<engine::Ref<engine::Node>>& ObjectPool::Objects(const engine::Node& original) {
    return Entry(original).list;
}

void ObjectPool::DeactivateAll() {
    for (PoolEntry& e : Entries()) {
        for (auto& n : e.list) {
            if (!n) continue;
            n->SetParent(nullptr);
            n->SetActive(false);
        }
    }
}

void ObjectPool::Flush() {
    Entries().clear();
}

}  // namespace game
