/*
 * Hangs, swings, pulls and drives boxes on joints of four kinds, then compares where they end up,
 * and for some joints the force, with values worked out by hand. Each test builds its nodes with
 * Box, adds a joint component, lets Step advance the simulation in 0.02 s frames and reads back
 * transforms or the joint itself. Gravity does the pulling in some tests and is switched off in
 * others, so that just the joint or an applied force acts. Loops over cases destroy their node
 * before the next pass, which puts a new one in the same place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::ConfigurableJointMotion;
using engine::Node;
using engine::RigidBody;

namespace {

class JointTest : public test::PhysicsTest {};

TEST_F(JointTest, FixedJointHoldsToTheWorldAndToAnotherBody) {
    Node* held = Box("held", {0, 5, 0}, glm::vec3(1), 10.0f);
    held->AddComponent<engine::FixedJoint>();
    Node* base = Box("base", {3, 5, 0}, glm::vec3(1), 5.0f);
    base->AddComponent<engine::FixedJoint>();
    Node* rider = Box("rider", {3, 6, 0}, glm::vec3(0.5f), 1.0f);
    // With connectedBody set the joint ties the rider to base; the two joints without it tie their
    // bodies to the world where they stand.
    rider->AddComponent<engine::FixedJoint>()->connectedBody = Body(base);
    Body(base)->GetComponent<engine::FixedJoint>()->SetEnabled(false);  // base falls free
    Step(50);
    EXPECT_LT(glm::length(held->transform().position() - glm::vec3(0, 5, 0)), 0.01f)
        << "hangs in the air";
    // 50 frames are 1 s, in which free fall covers about 5 m, so base drops from y = 5 to near 0.
    EXPECT_LT(base->transform().position().y, 2.0f) << "the base fell";
    glm::vec3 offset = rider->transform().position() - base->transform().position();
    EXPECT_LT(glm::length(offset - glm::vec3(0, 1, 0)), 0.02f) << "the rider kept its place";
    EXPECT_LT(engine::math::Angle(rider->transform().rotation(), base->transform().rotation()),
              1.0f);
}

TEST_F(JointTest, HingeSwingsWithinItsLimitsAndItsMotorTurnsIt) {
    struct Case {
        const char* name;
        bool limits;
        float lo, hi;
    };
    for (const Case& c : {Case{"free", false, 0, 0}, Case{"limited", true, -30, 20}}) {
        // A rod sticking out along +x from a hinge about z at the origin: gravity swings it.
        Node* rod = Box("rod", {1, 0, 0}, {2, 0.2f, 0.2f});
        auto* hinge = rod->AddComponentWith<engine::HingeJoint>([&](engine::HingeJoint& h) {
            // The rod is 2 m long and centred at x = 1, so local x = -1 is its left end and lands
            // on the origin.
            h.anchor = {-1, 0, 0};
            h.axis = {0, 0, 1};
            h.useLimits = c.limits;
            h.limits.min = c.lo;
            h.limits.max = c.hi;
        });
        float lowest = 0, highest = 0;
        for (int i = 0; i < 100; ++i) {
            Step();
            // Extremes are kept frame by frame, as the rod may have swung back by the last one.
            lowest = std::min(lowest, hinge->angle());
            highest = std::max(highest, hinge->angle());
            glm::vec3 pivot = rod->transform().TransformPoint({-1, 0, 0});
            ASSERT_LT(glm::length(pivot), 0.02f) << c.name << ": the pivot stays put";
        }
        if (c.limits) {
            EXPECT_GT(lowest, c.lo - 2.0f) << c.name;
            EXPECT_LT(highest, c.hi + 2.0f) << c.name;
            // Together with the first check this pins the lowest angle between -32 and -28 for a
            // limit of -30.
            EXPECT_LT(lowest, c.lo + 2.0f) << c.name << ": swung down to the limit";
        } else {
            EXPECT_LT(lowest, -80.0f) << c.name << ": swung right down";
        }
        // The angle follows the rod: which way it turned agrees with the sign.
        float tipY = rod->transform().TransformPoint({1, 0, 0}).y;
        EXPECT_EQ(tipY < 0, hinge->angle() < 0) << c.name;
        engine::DestroyImmediate(rod);
    }

    world().SetGravity({0, 0, 0});
    Node* wheel = Box("wheel", {0, 0, 0}, {1, 1, 0.2f});
    auto* motor = wheel->AddComponentWith<engine::HingeJoint>([](engine::HingeJoint& h) {
        h.axis = {0, 0, 1};
        h.useMotor = true;
        h.motor.targetVelocity = 90.0f;
        h.motor.force = 100.0f;
    });
    // Drag would work against the motor and could hold the speed below its target.
    Body(wheel)->angularDrag = 0;
    Step(25);
    EXPECT_NEAR(motor->velocity(), 90.0f, 2.0f) << "degrees per second";
    // Measured after the spin-up: 10 frames are 0.2 s, so 90 degrees per second adds 18 degrees.
    float before = motor->angle();
    Step(10);
    EXPECT_NEAR(motor->angle() - before, 90.0f * 0.2f, 1.0f) << "and the angle follows";
}

TEST_F(JointTest, SpringJointPullsItsBodyBack) {
    world().SetGravity({0, 0, 0});
    Node* weight = Box("weight", {0, 0, 0});
    auto* spring = weight->AddComponentWith<engine::SpringJoint>([](engine::SpringJoint& s) {
        s.spring = 50.0f;
        s.damper = 2.0f;
    });
    Step();
    EXPECT_LT(glm::length(spring->connectedAnchor), 1e-5f) << "anchored where it started";
    weight->transform().SetPosition({2, 0, 0});
    Step();
    // 2 m of stretch at 50 N per metre gives 100 N, negative because the anchor lies towards -x.
    EXPECT_NEAR(spring->currentForce().x, -100.0f, 5.0f) << "spring times stretch, back home";
    // For the 1 kg box a damper of 2 shrinks the swing roughly as e^-t, so after 6 s the 2 m are
    // down to about 5 mm.
    Step(300);
    EXPECT_LT(glm::length(weight->transform().position()), 0.05f) << "settled at the anchor";

    // With slack up to 1 m nothing pulls inside it.
    spring->maxDistance = 1.0f;
    weight->transform().SetPosition({0.8f, 0, 0});
    Body(weight)->SetVelocity({0, 0, 0});
    Step(20);
    EXPECT_NEAR(weight->transform().position().x, 0.8f, 1e-4f);
}

TEST_F(JointTest, ConfigurableJointKeepsLockedAxesLocked) {
    world().SetGravity({0, 0, 0});
    Node* slider = Box("slider", {0, 0, 0});
    slider->AddComponentWith<engine::ConfigurableJoint>([](engine::ConfigurableJoint& j) {
        j.xMotion = ConfigurableJointMotion::Locked;
        j.yMotion = ConfigurableJointMotion::Free;
        j.zMotion = ConfigurableJointMotion::Limited;
        j.linearLimit.limit = 0.5f;
        j.angularXMotion = ConfigurableJointMotion::Locked;
        j.angularYMotion = ConfigurableJointMotion::Locked;
        j.angularZMotion = ConfigurableJointMotion::Locked;
    });
    RigidBody* rb = Body(slider);
    for (int i = 0; i < 50; ++i) {
        rb->AddForce({20, 20, 20});
        rb->AddTorque({5, 5, 5});
        Step();
    }
    glm::vec3 p = slider->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 0.01f) << "locked";
    // 20 N on 1 kg for 1 s would carry it about 10 m; the bound of 5 leaves room for drag.
    EXPECT_GT(p.y, 5.0f) << "free";
    EXPECT_NEAR(p.z, 0.5f, 0.03f) << "limited";
    EXPECT_LT(engine::math::Angle(slider->transform().rotation(), glm::quat(1, 0, 0, 0)), 1.0f);

    // A position drive pulls the free axis back to its target.
    auto* j = slider->GetComponent<engine::ConfigurableJoint>();
    // For 1 kg and a spring of 200 critical damping is about 28, so a damper of 40 brings y to 1
    // without oscillating.
    j->yDrive.spring = 200.0f;
    j->yDrive.damper = 40.0f;
    j->targetPosition = {0, 1, 0};
    Step(300);
    EXPECT_NEAR(slider->transform().position().y, 1.0f, 0.05f);
}

TEST_F(JointTest, JointBreaksAboveItsBreakForce) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // 10 kg hanging from a fixed joint pulls with about 98 N.
    for (const Case& c : {Case{50.0f, true}, Case{500.0f, false}}) {
        Node* weight = Box("weight", {0, 5, 0}, glm::vec3(1), 10.0f);
        auto* probe = weight->AddComponent<test::PhysicsProbe>();
        weight->AddComponentWith<engine::FixedJoint>(
            [&](engine::FixedJoint& j) { j.breakForce = c.breakForce; });
        // 0.6 s of free fall is about 1.8 m, so a weight that breaks loose at once ends near y =
        // 3.2.
        Step(30);
        EXPECT_EQ(probe->Count("JointBreak"), c.breaks ? 1 : 0) << c.breakForce;
        EXPECT_EQ(weight->GetComponent<engine::Joint>() == nullptr, c.breaks)
            << c.breakForce << ": a broken joint is gone";
        if (c.breaks) {
            // The callback passes the joint's limit, 50, not the 98 N that broke it.
            EXPECT_EQ(probe->brokenAt, c.breakForce);
            EXPECT_LT(weight->transform().position().y, 4.0f) << "and the weight falls";
        } else {
            EXPECT_NEAR(weight->transform().position().y, 5.0f, 0.01f);
            EXPECT_NEAR(weight->GetComponent<engine::Joint>()->currentForce().y, 98.1f, 3.0f);
        }
        engine::DestroyImmediate(weight);
    }
}

}  // namespace
