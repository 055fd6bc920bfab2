#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class Joint;
class MeshRenderer;
class Node;
class RigidBody;
}  // namespace engine

namespace game {

/// Builds a hanging chain under its node from one or two link templates: links `offset`
/// apart going down, each turned a quarter turn against the last, each link's joint holding
/// on to the link above. The first link is "Start"; the last is "End" when it is kinematic.
/// Link templates carry a RigidBody, a collider and a Joint (the first link's is removed).
class ChainGenerator : public engine::Component {
public:
    int count = 15;
    float offset = 0.035f;
    bool rotateMidChains = true;
    bool offsetAffectJoint = true;
    bool startIsKinematic = true;
    bool endIsKinematic = false;
    /// At most two; links alternate between them.
    std::vector<engine::Ref<engine::Node>> linkTemplates;
    std::vector<engine::Ref<engine::Node>> chains;

    /// Checks the templates, then the flags, and builds the links that are missing; what the
    /// level builder runs once the fields are set (and again after it changes them).
    void Build();
    /// The template check: too many templates empties the list (logged), a changed template
    /// or template count deletes every link. Returns false when there is nothing to build from.
    bool CheckTemplates();
    /// Destroys every link at once.
    void DeleteAll();
    /// A changed rotate or joint flag deletes the links; a changed kinematic flag (or
    /// `countChanged`) sets the end links' bodies.
    void CheckFlags(bool countChanged);
    /// Ties `link` (index i) to the link before it.
    void UpdateJoint(engine::Node* link, int i);
    /// The name link i gets in a chain of `count` links.
    static std::string LinkName(int i, int count, bool endIsKinematic);

    void DeclareRefs(engine::RefList& refs) override {
        refs(linkTemplates);
        refs(chains);
    }

private:
    void SetKinematic(engine::Node* link, bool kinematic);
    bool prevRotateMidChains_ = true;
    bool prevOffsetAffectJoint_ = true;
    bool prevStartIsKinematic_ = true;
    bool prevEndIsKinematic_ = true;
    engine::Node* prevTemplate0_ = nullptr;
    engine::Node* prevTemplate1_ = nullptr;
    int prevTemplateCount_ = -1;
    int builtCount_ = 0;
};

/// Highlights the chain joint under the pointer and breaks it on a click: the joint's break
/// force goes to 0 and its body is woken.
class JointBreaker : public engine::Component {
public:
    engine::LayerMask layerMaskChain = 0xFFFFFFFFu;
    /// How far from the camera the pointer reaches (metres).
    float maxDistance = 10;
    float radius = 0.015f;

    /// The joint found last (it stays the target after the pointer leaves it).
    engine::Joint* target() const { return joint_.get(); }
    engine::MeshRenderer* highlighted() const { return highlighted_.get(); }
    /// One frame with the pointer at `screen` (pixels, bottom-left origin) and the button
    /// pressed this frame or not; Update calls it with the mouse.
    void Step(const glm::vec2& screen, bool pressed);
    /// Breaks `joint` now: no break force, its body awake.
    static void Break(engine::Joint& joint);
    void Update() override;
    void DeclareRefs(engine::RefList& refs) override { refs(joint_, highlighted_); }

private:
    void Highlight(engine::MeshRenderer* renderer);
    engine::Ref<engine::Joint> joint_;
    engine::Ref<engine::MeshRenderer> highlighted_;
};

/// Keeps the body on its node asleep through its first `sleepFrame` + 1 physics steps.
class ForceBodySleep : public engine::Component {
public:
    int sleepFrame = 20;
    int counter() const { return counter_; }
    void Start() override;
    void FixedUpdate() override;
    void DeclareRefs(engine::RefList& refs) override { refs(body_); }

private:
    engine::Ref<engine::RigidBody> body_;
    int counter_ = -1;
};

/// Destroys each of `targets` `duration` seconds after its first frame.
class DestroyMultiObjectDelayed : public engine::Component {
public:
    float duration = 1;
    std::vector<engine::Ref<engine::Node>> targets;
    void Start() override;
    void DeclareRefs(engine::RefList& refs) override { refs(targets); }
};

/// Pulls `targetBody` towards its own node by `speed` of the way each physics step; when the
/// body gets there, the node jumps to a random point within `radius` of where it began.
class RandomPos : public engine::Component {
public:
    engine::Ref<engine::RigidBody> targetBody;
    float radius = 1;
    float speed = 0.05f;
    glm::vec3 initPos{0};
    void Start() override;
    void FixedUpdate() override;
    void DeclareRefs(engine::RefList& refs) override { refs(targetBody); }
};

/// Swings two nodes in opposite phase along its local Z, for stretching whatever joins them.
class StretchTest : public engine::Component {
public:
    engine::Ref<engine::Node> Joint_A;
    engine::Ref<engine::Node> Joint_B;
    float range = 0.5f;
    float offset = 0;
    float speed = 1;
    /// Places the two ends for time `t` seconds; Update calls it with the game time.
    void Pose(double t);
    void Update() override;
    void DeclareRefs(engine::RefList& refs) override { refs(Joint_A, Joint_B); }
};

/// Sets the physics step length before its first frame.
class FixedDeltaTime : public engine::Component {
public:
    float fixedDeltaTimeValue = 0.005f;
    void Start() override;
};

/// Passes animation events on to whoever listens.
class AnimationEventReceiver : public engine::Component {
public:
    std::function<void(int)> OnOpenDoor;
    std::function<void()> OnCloseDoor;
    std::function<void()> OnEnterCarDone;
    std::function<void()> OnExitCarDone;
    void AnimationEvent_OpenDoor(int flag) {
        if (OnOpenDoor) OnOpenDoor(flag);
    }
    void AnimationEvent_CloseDoor() {
        if (OnCloseDoor) OnCloseDoor();
    }
    void AnimationEvent_OnEnterCarDone() {
        if (OnEnterCarDone) OnEnterCarDone();
    }
    void AnimationEvent_OnExitCarDone() {
        if (OnExitCarDone) OnExitCarDone();
    }
    void OnCloned() override {
        OnOpenDoor = {}, OnCloseDoor = {}, OnEnterCarDone = {}, OnExitCarDone = {};
    }
};

/// One pooled template and its instances.
struct PoolEntry {
    const engine::Node* templateNode = nullptr;
    std::vector<engine::Ref<engine::Node>> list;
};

/// Instances of templates, reused once deactivated.
class ObjectPool {
public:
    /// The first inactive instance of `original`, activated; else a new one.
    static engine::Node* Get(const engine::Node& original);
    /// The instances of `original` (its entry is made when missing).
    static std::vector<engine::Ref<engine::Node>>& Objects(const engine::Node& original);
    /// Every instance to the top of its scene, deactivated.
    static void DeactivateAll();
    /// Forgets every entry.
    static void Flush();

private:
    static PoolEntry& Entry(const engine::Node& original);
    static std::vector<PoolEntry>& Entries();
};

}  // namespace game
