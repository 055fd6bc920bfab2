#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "vehicle/rig/IKConstraint.h"

namespace vehicle {
namespace {

using engine::Node;

float Distance(const Node* a, const Node* b) {
    return glm::length(a->transform().position() - b->transform().position());
}

/// Angle (degrees) between two directions.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float d = glm::dot(engine::math::Normalized(a), engine::math::Normalized(b));
    return glm::degrees(std::acos(std::clamp(d, -1.0f, 1.0f)));
}

/// A limb of two bones (0.5 and 0.4 long) from the origin, bent or straight, and its target.
class TwoBoneTest : public ::testing::Test {
protected:
    void Limb(const glm::vec3& midAt, const glm::vec3& tipFromMid) {
        world = Node::Create("World");
        root = Node::Create("Root", world);
        mid = Node::Create("Mid", root);
        mid->transform().SetLocalPosition(midAt);
        tip = Node::Create("Tip", mid);
        tip->transform().SetLocalPosition(tipFromMid);
        target = Node::Create("Target", world);
        ik = world->AddComponent<TwoBoneIKConstraint>();
        ik->root = root;
        ik->mid = mid;
        ik->tip = tip;
        ik->target = target;
    }
    Node* Hint(const glm::vec3& at) {
        Node* h = Node::Create("Hint", world);
        h->transform().SetPosition(at);
        ik->hint = h;
        return h;
    }
    /// The normal of the plane the limb bends in (root, mid, tip).
    glm::vec3 BendNormal() const {
        const glm::vec3 a = root->transform().position();
        const glm::vec3 b = mid->transform().position();
        const glm::vec3 c = tip->transform().position();
        return engine::math::Normalized(glm::cross(b - a, c - b));
    }
    glm::vec3 Mid() const { return mid->transform().position(); }

    engine::Engine engine;
    Node* world = nullptr;
    Node* root = nullptr;
    Node* mid = nullptr;
    Node* tip = nullptr;
    Node* target = nullptr;
    TwoBoneIKConstraint* ik = nullptr;
};

TEST_F(TwoBoneTest, AReachableTargetIsReachedAndTheBonesKeepTheirLengths) {
    struct Case {
        const char* name;
        glm::vec3 midAt, tipFromMid, target;
        bool withHint;
    };
    const Case cases[] = {
        {"bent, target ahead", {0, -0.3f, 0.4f}, {0, 0.4f, 0}, {0.1f, 0.2f, 0.6f}, false},
        {"bent, target close in", {0, -0.3f, 0.4f}, {0, 0.4f, 0}, {0.2f, 0, 0.15f}, false},
        {"bent, with a hint", {0.3f, 0, 0.4f}, {0, 0, 0.4f}, {-0.2f, 0.5f, 0.3f}, true},
        {"straight, with a hint", {0, 0, 0.5f}, {0, 0, 0.4f}, {0.3f, 0.2f, 0.5f}, true},
        {"straight, no hint", {0, 0, 0.5f}, {0, 0, 0.4f}, {0, 0.4f, 0.6f}, false},
        {"straight, target on its line", {0, 0, 0.5f}, {0, 0, 0.4f}, {0, 0, 0.7f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limb(c.midAt, c.tipFromMid);
        if (c.withHint) Hint({0, -1, 0.3f});
        target->transform().SetPosition(c.target);
        target->transform().SetRotation(engine::math::AngleAxis(40, {0, 1, 0}));
        const float l0 = Distance(root, mid), l1 = Distance(mid, tip);
        ik->UpdateIK(1);
        EXPECT_LT(Distance(tip, target), 1e-4f);
        EXPECT_NEAR(Distance(root, mid), l0, 1e-4f);
        EXPECT_NEAR(Distance(mid, tip), l1, 1e-4f);
        EXPECT_LT(engine::math::Angle(tip->transform().rotation(), target->transform().rotation()),
                  0.1f);
        engine::DestroyImmediate(world);
    }
}

TEST_F(TwoBoneTest, AnUnreachableTargetLeavesTheLimbStraightPointingAtIt) {
    for (const glm::vec3 goal : {glm::vec3(0, 0, 3), glm::vec3(2, 1, -1), glm::vec3(0, -5, 0)}) {
        SCOPED_TRACE(goal.x + goal.y * 10 + goal.z * 100);
        Limb({0, -0.3f, 0.4f}, {0, 0.4f, 0.1f});
        target->transform().SetPosition(goal);
        ik->UpdateIK(1);
        const glm::vec3 a = root->transform().position();
        EXPECT_LT(AngleBetween(Mid() - a, goal - a), 0.2f);
        EXPECT_LT(AngleBetween(tip->transform().position() - a, goal - a), 0.2f);
        EXPECT_NEAR(glm::length(tip->transform().position() - a),
                    glm::length(glm::vec3(0, -0.3f, 0.4f)) + glm::length(glm::vec3(0, 0.4f, 0.1f)),
                    1e-4f);
        engine::DestroyImmediate(world);
    }
}

TEST_F(TwoBoneTest, AStraightLimbTakesItsPlaneFromTheHintElseTheTargetElseUp) {
    struct Case {
        const char* name;
        std::optional<glm::vec3> hint;
        glm::vec3 target;
        glm::vec3 normal;  // the bend's axis, up to sign
    };
    const Case cases[] = {
        // Root-to-hint across the limb (+Z) gives an axis along cross(hint, Z).
        {"hint below", glm::vec3(0, -1, 0.45f), {0, 0, 0.6f}, {1, 0, 0}},
        {"no hint: the target's side", std::nullopt, {0, 0.3f, 0.6f}, {1, 0, 0}},
        {"no hint, target to the right", std::nullopt, {0.3f, 0, 0.6f}, {0, 1, 0}},
        {"no hint, target on the line: up", std::nullopt, {0, 0, 0.6f}, {0, 1, 0}},
        {"hint on the line: the target", glm::vec3(0, 0, 2), {0, 0.3f, 0.6f}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limb({0, 0, 0.5f}, {0, 0, 0.4f});
        if (c.hint) Hint(*c.hint);
        ik->hintWeight = 0;  // the plane comes from the bend alone
        target->transform().SetPosition(c.target);
        ik->UpdateIK(1);
        EXPECT_LT(Distance(tip, target), 1e-4f);
        EXPECT_NEAR(std::fabs(glm::dot(BendNormal(), c.normal)), 1.0f, 1e-3f);
        engine::DestroyImmediate(world);
    }
}

TEST_F(TwoBoneTest, TheHintTurnsTheElbowTowardsItWithoutMovingTheTip) {
    Limb({0, -0.3f, 0.4f}, {0, 0.4f, 0});
    target->transform().SetPosition({0, 0, 0.7f});
    Hint({1, 0, 0.3f});
    ik->UpdateIK(1);
    EXPECT_LT(Distance(tip, target), 1e-4f);
    // The elbow now lies on the hint's side of the root-tip line.
    EXPECT_GT(Mid().x, 0.2f);
    EXPECT_NEAR(Mid().y, 0, 1e-3f);
}

TEST_F(TwoBoneTest, HintWeightZeroLeavesThePlaneOfTheAim) {
    Limb({0, -0.3f, 0.4f}, {0, 0.4f, 0});
    target->transform().SetPosition({0, 0, 0.7f});
    Hint({1, 0, 0.3f});
    ik->hintWeight = 0;
    ik->UpdateIK(1);
    EXPECT_LT(Distance(tip, target), 1e-4f);
    EXPECT_NEAR(Mid().x, 0, 1e-4f) << "the elbow stays in its own plane (x = 0)";
    EXPECT_LT(Mid().y, -0.1f);
}

TEST_F(TwoBoneTest, PositionWeightZeroKeepsTheTipAndBlendsOnlyItsRotation) {
    Limb({0, -0.3f, 0.4f}, {0, 0.4f, 0});
    const glm::vec3 before = tip->transform().position();
    target->transform().SetPosition({0.3f, 0.1f, 0.5f});
    target->transform().SetRotation(engine::math::AngleAxis(90, {0, 1, 0}));
    ik->UpdateIK(0);
    EXPECT_LT(glm::length(tip->transform().position() - before), 1e-5f);
    EXPECT_LT(engine::math::Angle(tip->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);

    // The rotation alone, half way: the solve itself with pw 0 and rw 0.5.
    TwoBoneIKConstraint::Solve(*root, *mid, *tip, *target, nullptr, 0, 0.5f, 1, Distance(root, mid),
                               Distance(mid, tip));
    EXPECT_LT(glm::length(tip->transform().position() - before), 1e-5f);
    EXPECT_NEAR(engine::math::Angle(tip->transform().rotation(), glm::quat(1, 0, 0, 0)), 45, 0.1f);
}

TEST_F(TwoBoneTest, NoWeightNoChange) {
    Limb({0, -0.3f, 0.4f}, {0, 0.4f, 0});
    target->transform().SetPosition({0.3f, 0.1f, 0.5f});
    const glm::vec3 before = tip->transform().position();
    ik->weight = 0;
    ik->UpdateIK(1);
    EXPECT_EQ(tip->transform().position(), before);
}

TEST(FromToRotation, TakesOneDirectionOntoTheOther) {
    struct Case {
        glm::vec3 from, to;
    };
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}},
                          {{0, 0, 2}, {0, 0, -1}},
                          {{1, 0, 0}, {-3, 0, 0}},
                          {{1, 2, 3}, {-2, 0.5f, 1}},
                          {{0, 1, 0}, {0, 5, 0}}};
    for (const Case& c : cases) {
        const glm::vec3 got = IKFromToRotation(c.from, c.to) * engine::math::Normalized(c.from);
        EXPECT_LT(glm::length(got - engine::math::Normalized(c.to)), 1e-5f)
            << c.from.x << c.from.y << c.from.z << " -> " << c.to.x << c.to.y << c.to.z;
    }
    EXPECT_EQ(IKFromToRotation({0, 0, 0}, {1, 0, 0}), glm::quat(1, 0, 0, 0));
}

TEST(FollowConstraint, PullsPositionByAClampedShareAndRotationBeyondOne) {
    engine::Engine engine;
    Node* world = Node::Create("World");
    Node* self = Node::Create("Self", world);
    Node* goal = Node::Create("Goal", world);
    goal->transform().SetPosition({2, 0, 0});
    goal->transform().SetRotation(engine::math::AngleAxis(40, {0, 1, 0}));
    auto* f = world->AddComponent<FollowConstraint>();
    f->constrainedObject = self;
    f->target = goal;
    f->weight = 0.5f;

    f->UpdateIK(0.5f);  // a quarter of the way
    EXPECT_NEAR(self->transform().position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(engine::math::Angle(self->transform().rotation(), glm::quat(1, 0, 0, 0)), 10,
                0.05f);

    self->transform().SetPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
    f->UpdateIK(3);  // 1.5: the position stops at the target, the rotation goes past it
    EXPECT_NEAR(self->transform().position().x, 2, 1e-5f);
    EXPECT_NEAR(engine::math::Angle(self->transform().rotation(), glm::quat(1, 0, 0, 0)), 60,
                0.05f);

    self->transform().SetPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
    f->applyPosition = false;
    f->UpdateIK(2);
    EXPECT_EQ(self->transform().position(), glm::vec3(0));
    EXPECT_NEAR(engine::math::Angle(self->transform().rotation(), goal->transform().rotation()), 0,
                0.05f);
    engine::DestroyImmediate(world);
}

}  // namespace
}  // namespace vehicle
