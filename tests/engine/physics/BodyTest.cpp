#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::ForceMode;
using engine::Node;
using engine::RigidBody;

namespace {

class BodyTest : public test::PhysicsTest {};

// The box has 4.5 m to fall, which takes about 0.96 s or 48 steps. The first 150 steps therefore
// leave some two seconds to settle, and sleep is asked for only after 150 more.
TEST_F(BodyTest, AFallingBoxLandsRestsAndSleeps) {
    Ground();
    Node* box = Box("box", {0, 5, 0});
    Step(150);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f) << "rests on the ground's top";
    EXPECT_NEAR(box->transform().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(Body(box)->velocity()), 0.05f);
    Step(150);
    EXPECT_TRUE(Body(box)->IsSleeping()) << "at rest for seconds";
}

TEST_F(BodyTest, ABodyWithoutCollidersStillFalls) {
    Node* n = Node::Create("n");
    n->AddComponent<RigidBody>();
    // Fifty steps that update velocity before position give 9.81 * 0.0004 * 1275 = 5.00 m where
    // the formula gives 4.905 m. The tolerance of 0.15 has room for that integration error.
    Step(50);
    // One second of free fall, integrated step by step.
    EXPECT_NEAR(n->transform().position().y, -0.5f * 9.81f, 0.15f);
}

TEST_F(BodyTest, ForceModesChangeVelocityByTheirAmountInOneStep) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s along x for 10 units on a 2 kg body in a 0.02 s step
    };
    // Force and Impulse divide by the mass; Force and Acceleration multiply by the step time. The
    // four results are 0.1, 0.2, 5 and 10 m/s, far enough apart that mixing up two modes fails.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Node* n = Box("b", {0, 10, 0}, glm::vec3(1), 2.0f);
        RigidBody* rb = Body(n);
        rb->useGravity = false;
        // Angular drag would take its share of the spin within the same step and blur the
        // comparison below.
        rb->angularDrag = 0;
        rb->AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        rb->AddTorque({0, 10, 0}, c.mode);
        Step();
        // The same law about an axis, with the box's inertia m * (1 + 1) / 12 in place of mass.
        float inertia = 2.0f * 2.0f / 12.0f;
        // The inertia is 2 * 2 / 12 = 0.333, so the four modes ask for 0.6, 0.2, 30 and 10 rad/s.
        float expectedSpin = c.mode == ForceMode::Force          ? 10.0f / inertia * 0.02f
                             : c.mode == ForceMode::Acceleration ? 10.0f * 0.02f
                             : c.mode == ForceMode::Impulse      ? 10.0f / inertia
                                                                 : 10.0f;
        // The body limits its spin, and the 30 rad/s of the impulse case is the likeliest to run
        // into that limit. The expectation is cut by the body's own value, so it follows a changed
        // default.
        expectedSpin = std::min(expectedSpin, rb->maxAngularVelocity);
        // The tolerance is relative, 0.2 percent, since the expected spins differ by orders of
        // magnitude.
        EXPECT_NEAR(rb->angularVelocity().y, expectedSpin, 2e-3f * expectedSpin)
            << static_cast<int>(c.mode);
        engine::DestroyImmediate(n);
    }
}

TEST_F(BodyTest, DragSlowsLikeOneOverOnePlusDragTimesStep) {
    Node* n = Box("b", {0, 10, 0});
    RigidBody* rb = Body(n);
    rb->useGravity = false;
    rb->drag = 1.0f;
    rb->SetVelocity({10, 0, 0});
    Step();
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 0.02f), 1e-4f);
    // Dividing by 1 + 0.005 in each of four sub-steps would give 9.8025 m/s rather than 9.8039,
    // which the 1e-4 tolerance rejects. The drag of a whole step must not depend on how it is
    // split.
    world().SetSubSteps(4);
    // The step before has already slowed the body, so the speed is set afresh to compare equal
    // starts.
    rb->SetVelocity({10, 0, 0});
    Step();
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 0.02f), 1e-4f) << "however many sub-steps";
}

TEST_F(BodyTest, ExplosionPushesBodiesAwayWithinItsRadiusOnly) {
    // Without gravity a body the blast misses keeps a velocity of exactly zero, which the
    // EXPECT_EQ on the outside box relies on.
    world().SetGravity({0, 0, 0});
    Node* near = Box("near", {2, 0, 0});
    Node* far = Box("far", {0, 0, 4});
    Node* outside = Box("outside", {-9, 0, 0});
    for (Node* n : {near, far, outside}) {
        Body(n)->angularDrag = 0;
        // Distance counts to the nearest point of the box, not to its centre: 1.5 m for near, 3.5
        // m for far and 8.5 m for outside. With a radius of 6 that leaves 0.75 and 0.42 of the
        // impulse for the first two and nothing for the third.
        Body(n)->AddExplosionForce(1000.0f, {0, 0, 0}, 6.0f, 0.0f, ForceMode::Impulse);
    }
    Step();
    EXPECT_GT(Body(near)->velocity().x, 0.0f) << "pushed away from the centre";
    EXPECT_GT(Body(far)->velocity().z, 0.0f);
    EXPECT_GT(Body(near)->velocity().x, Body(far)->velocity().z) << "stronger closer in";
    EXPECT_EQ(Body(outside)->velocity(), glm::vec3(0)) << "beyond the radius";
    // The nearest point of the near box is 1.5 m out: (1 - 1.5 / 6) of the full impulse.
    EXPECT_NEAR(Body(near)->velocity().x, 1000.0f * (1.0f - 1.5f / 6.0f), 1.0f);

    // This box is level with the centre of the blast, so the plain push would be horizontal;
    // upward speed can only come from the modifier of 2.
    Node* lifted = Box("lifted", {0, 0, -3});
    Body(lifted)->AddExplosionForce(100.0f, {0, 0, 0}, 10.0f, 2.0f, ForceMode::Impulse);
    Step();
    EXPECT_GT(Body(lifted)->velocity().y, 0.0f) << "the upwards modifier lifts";
}

// A 1500 kg box car at 250 km/h (1.39 m a step) into 0.1 m thin obstacles. It drives sideways,
// 2 m across its path, and starts so that one step takes it from just short of the face to
// deep inside: without sweeping, the shortest way out is through.
TEST_F(BodyTest, FastCarDoesNotTunnelThroughThinWallsAndRamps) {
    const float speed = 250.0f / 3.6f;
    const float perStep = speed * 0.02f;
    enum class Obstacle { Box, MeshWall, MeshRamp };
    struct Case {
        const char* name;
        Obstacle obstacle;
        engine::CollisionDetectionMode mode;
        bool compound;  // the car's box on a child node
    };
    const Case cases[] = {
        {"box wall", Obstacle::Box, engine::CollisionDetectionMode::Discrete, false},
        {"box wall, continuous", Obstacle::Box, engine::CollisionDetectionMode::Continuous, false},
        {"box wall, compound car", Obstacle::Box, engine::CollisionDetectionMode::Discrete, true},
        {"mesh wall", Obstacle::MeshWall, engine::CollisionDetectionMode::Discrete, false},
        {"mesh wall, compound car", Obstacle::MeshWall, engine::CollisionDetectionMode::Discrete,
         true},
        {"mesh ramp", Obstacle::MeshRamp, engine::CollisionDetectionMode::Discrete, false},
        {"mesh ramp, continuous", Obstacle::MeshRamp, engine::CollisionDetectionMode::Continuous,
         false},
    };
    world().SetGravity({0, 0, 0});
    for (const Case& c : cases) {
        for (float shortBy : {0.1f, 0.4f, 0.8f}) {
            // The obstacle's face is a plane through (20, 0, 0): a 0.1 m box or box mesh
            // facing -x, or a single sheet of triangles leaning back 30 degrees from upright.
            Node* wall = Node::Create("wall");
            glm::vec3 facing(-1, 0, 0);
            float faceAtCarHeight = 20.0f;
            if (c.obstacle == Obstacle::Box) {
                wall->transform().SetPosition({20.05f, 0, 0});
                wall->AddComponent<engine::BoxCollider>()->size = {0.1f, 20, 20};
            } else if (c.obstacle == Obstacle::MeshWall) {
                wall->transform().SetPosition({20.05f, 0, 0});
                wall->AddComponent<engine::MeshCollider>()->SetMesh(
                    engine::MeshBuilder::Box({0.1f, 20, 20}));
            } else {
                wall->transform().SetPosition({20, 0, 0});
                wall->transform().SetRotation(engine::math::Euler(0, 0, 60));
                wall->AddComponent<engine::MeshCollider>()->SetMesh(
                    engine::MeshBuilder::Plane(20, 20));
                facing = wall->transform().up();
                if (facing.x > 0) facing = -facing;
                // The lower front edge meets the sheet 0.7 m below the centre.
                faceAtCarHeight = 20.0f - 0.7f * std::fabs(facing.y / facing.x);
            }
            // Ten steps from the start the car's front is `shortBy` metres before the face.
            float startX = faceAtCarHeight - shortBy - 1.0f - 10.0f * perStep;
            Node* car = nullptr;
            if (c.compound) {
                car = Node::Create("car");
                car->transform().SetPosition({startX, 0, 0});
                Node* shell = Node::Create("shell", car);
                shell->transform().SetLocalPosition({0, 0.1f, 0});
                shell->AddComponent<engine::BoxCollider>()->size = {2.0f, 1.4f, 4.4f};
                Node* bumper = Node::Create("bumper", car);
                bumper->transform().SetLocalPosition({0, -0.3f, 2.0f});
                bumper->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.3f, 0.3f};
                car->AddComponentWith<RigidBody>([](RigidBody& r) { r.mass = 1500.0f; });
            } else {
                car = Box("car", {startX, 0, 0}, {2.0f, 1.4f, 4.4f}, 1500.0f);
            }
            RigidBody* rb = Body(car);
            rb->collisionDetection = c.mode;
            rb->SetVelocity({speed, 0, 0});
            float closest = 1e9f;
            for (int i = 0; i < 40; ++i) {
                Step();
                closest = std::min(
                    closest, glm::dot(car->transform().position() - glm::vec3(20, 0, 0), facing));
            }
            EXPECT_GT(closest, 0.0f) << c.name << ", " << shortBy << " m short: stayed in front";
            EXPECT_LT(glm::dot(rb->velocity(), -facing), 1.0f)
                << c.name << ", " << shortBy << " m short: stopped or turned aside";
            engine::DestroyImmediate(car);
            engine::DestroyImmediate(wall);
            Step();
        }
    }
}

// A car's centre of mass sits low between its wheels, under its hull. The sweep that keeps a
// fast body from tunnelling goes with the body's shape: a sphere swept from the centre of mass
// would meet a kerb the hull clears and hold the body there, step after step.
TEST_F(BodyTest, FastBodyWithItsCentreOfMassBelowItsColliderClearsALowKerb) {
    world().SetGravity({0, 0, 0});
    // The box spans y = 0.5 .. 1.5; the kerb across its path reaches up to y = 0.3.
    Node* kerb = StaticBox("kerb", {0, -0.35f, 30}, {10, 1.3f, 0.06f});
    for (auto mode :
         {engine::CollisionDetectionMode::Discrete, engine::CollisionDetectionMode::Continuous}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Node* car = Box("car", {0, 1, 0}, {2, 1, 4}, 1500.0f);
        RigidBody* rb = Body(car);
        rb->collisionDetection = mode;
        rb->SetCenterOfMass({0, -1, 0});
        rb->SetVelocity({0, 0, 70});
        Step(50);
        EXPECT_NEAR(car->transform().position().z, 70.0f, 1.5f) << "went on past the kerb";
        EXPECT_NEAR(rb->velocity().z, 70.0f, 0.5f);
        engine::DestroyImmediate(car);
        Step();
    }
    (void)kerb;
}

TEST_F(BodyTest, TeleportingANodeMovesItsBody) {
    Ground();
    Node* box = Box("box", {0, 0.5f, 0});
    Step(5);
    box->transform().SetPosition({10, 3, -4});
    Step();
    // Read from the body, not the node, since the node holds the new position whether or not the
    // simulation took it over.
    glm::vec3 p = Body(box)->position();
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.z, -4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 3.0f, 0.05f) << "one step of falling at most";
    Step(100);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f) << "and it falls from there";

    // Turning it by the node turns the body too.
    box->transform().SetRotation(engine::math::Euler(0, 45, 0));
    // A turn about the vertical leaves the box flat on the ground, so the contacts have no cause
    // to turn it further.
    Step();
    EXPECT_LT(engine::math::Angle(Body(box)->rotation(), engine::math::Euler(0, 45, 0)), 0.5f);
}

TEST_F(BodyTest, MassChangesAtRunTimeReachTheBody) {
    struct Case {
        const char* how;
        std::function<void(RigidBody&)> set;
    };
    const Case cases[] = {
        {"SetMass", [](RigidBody& rb) { rb.SetMass(4.0f); }},
        {"field", [](RigidBody& rb) { rb.mass = 4.0f; }},
    };
    for (const Case& c : cases) {
        Node* n = Box("b", {0, 10, 0}, glm::vec3(1), 1.0f);
        RigidBody* rb = Body(n);
        rb->useGravity = false;
        // Lets the body run with its first mass of 1 kg, so that the next line changes a body
        // already being simulated.
        Step();
        c.set(*rb);
        // A write to the field is picked up by a step, so one has to pass before the impulse. 8
        // units then give 8 / 4 = 2 m/s; with the old mass they would give 8.
        Step();
        rb->AddForce({8, 0, 0}, ForceMode::Impulse);
        Step();
        EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f) << c.how;
        EXPECT_NEAR(rb->inertiaTensor().x, 4.0f * 2.0f / 12.0f, 1e-4f) << c.how;
        engine::DestroyImmediate(n);
    }
}

TEST_F(BodyTest, KinematicBodyPushesADynamicOne) {
    struct Case {
        const char* how;
        bool byMovePosition;
    };
    for (const Case& c : {Case{"transform", false}, Case{"MovePosition", true}}) {
        Ground();
        Node* pusher = Box("pusher", {-2, 0.5f, 0}, glm::vec3(1), 1.0f, true);
        Node* box = Box("box", {0, 0.5f, 0});
        Step(10);
        for (int i = 0; i < 50; ++i) {
            // The next target builds on the node's position, so with MovePosition the body's move
            // must have reached the node by the next pass. Fifty moves of 0.04 m take the pusher
            // from -2 to 0; the boxes touch at -1, and the pushed one has to end about 1 m ahead.
            glm::vec3 p = pusher->transform().position() + glm::vec3(0.04f, 0, 0);
            if (c.byMovePosition)
                Body(pusher)->MovePosition(p);
            else
                pusher->transform().SetPosition(p);
            Step();
        }
        EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-3f) << c.how;
        EXPECT_GT(box->transform().position().x, 0.9f) << c.how << ": pushed out of the way";
        EXPECT_NEAR(Body(pusher)->position().y, 0.5f, 1e-4f) << c.how << ": gravity-free";
        engine::DestroyImmediate(pusher);
        engine::DestroyImmediate(box);
        // The ground is made again in each pass, so it goes too; it is found by the name the
        // fixture gave it.
        engine::DestroyImmediate(engine::FindNode("Ground"));
        Step();
    }
}

TEST_F(BodyTest, SleepingBodiesWakeOnContactOrWhenAsked) {
    Ground();
    Node* low = Box("low", {0, 0.5f, 0});
    Step(200);
    ASSERT_TRUE(Body(low)->IsSleeping());
    // WakeUp and Sleep show at once, with no step between the call and the check.
    Body(low)->WakeUp();
    EXPECT_FALSE(Body(low)->IsSleeping());
    Body(low)->Sleep();
    EXPECT_TRUE(Body(low)->IsSleeping());
    Step();
    EXPECT_TRUE(Body(low)->IsSleeping()) << "stays asleep with nothing touching it";

    // The gap of 2.5 m takes about 36 steps to fall, so the landing is some 24 steps old at the
    // check: too recent for the lower box to have gone back to sleep.
    Node* dropped = Box("dropped", {0.3f, 4, 0});
    Step(60);
    EXPECT_FALSE(Body(low)->IsSleeping()) << "a body landing on it wakes it";
    (void)dropped;
}

TEST_F(BodyTest, CollidersOnChildNodesShapeTheirParentsBody) {
    Ground();
    // A body with its only collider a sphere on a child node 1 m below: the body comes to
    // rest 1.5 m up, balanced over the sphere, which is its centre of mass.
    Node* root = Node::Create("root");
    root->transform().SetPosition({0, 5, 0});
    Node* foot = Node::Create("foot", root);
    foot->transform().SetLocalPosition({0, -1, 0});
    foot->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    auto* rb = root->AddComponent<RigidBody>();
    // The mass properties already count the child's collider when the body is added, before a step
    // has run.
    EXPECT_NEAR(rb->centerOfMass().y, -1.0f, 1e-5f);
    EXPECT_EQ(foot->GetComponent<engine::Collider>()->attachedRigidbody(), rb);
    Step(150);
    EXPECT_NEAR(root->transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(foot->transform().position().y, 0.5f, 0.03f) << "the child moves with it";

    // Removing the body leaves the collider static where it is.
    engine::DestroyImmediate(rb);
    EXPECT_EQ(foot->GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    // The sphere's top is at 0.5 + 0.5 = 1.0 and the box is 0.5 m wide, so it rests with its
    // centre at 1.25.
    Node* box = Box("box", {0, 3, 0}, glm::vec3(0.5f));
    Step(100);
    EXPECT_NEAR(box->transform().position().y, 1.25f, 0.05f) << "lands on the sphere";
}

TEST_F(BodyTest, AKinematicBodyUnderAMovingParentFollowsIt) {
    Node* carrier = Node::Create("carrier");
    Node* child = Box("child", {0, 0, 0}, glm::vec3(1), 1.0f, true);
    child->SetParent(carrier);
    child->transform().SetLocalPosition({0, 2, 0});
    Step();
    // Only the parent moves. The child's local position stays the same, so the body must follow
    // the world position, (5, 2, 0).
    carrier->transform().SetPosition({5, 0, 0});
    Step();
    EXPECT_NEAR(Body(child)->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(Body(child)->position().y, 2.0f, 1e-4f);
    engine::RaycastHit hit;
    // The ray goes down at x = 5, where it would miss a box still at x = 0.
    EXPECT_TRUE(engine::Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.node(), child) << "queries see it at its new place";
}

TEST_F(BodyTest, SameInputsGiveTheSameRun) {
    auto run = [] {
        // Node::Create takes no engine, so this one has to exist before the nodes are made. A new
        // engine per run keeps the first run's state out of the second.
        engine::Engine e;
        Node* ground = Node::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {50, 1, 50};
        std::vector<Node*> boxes;
        // The boxes start in a tight, tilted stack so that many contacts form, where a changing
        // order of work would show. Box 7, for example, starts at (-0.1, 5.2, 0).
        for (int i = 0; i < 30; ++i) {
            Node* n = Node::Create("b");
            n->transform().SetPosition(
                {(i % 5) * 0.7f - 1.5f, 1.0f + i * 0.6f, (i % 3) * 0.4f - 0.4f});
            n->transform().SetRotation(engine::math::Euler(i * 7.0f, i * 13.0f, 0));
            n->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
            n->AddComponent<RigidBody>();
            boxes.push_back(n);
        }
        for (int i = 0; i < 200; ++i) e.Step(0.02);
        std::vector<float> out;
        for (Node* n : boxes) {
            glm::vec3 p = n->transform().position();
            glm::quat q = n->transform().rotation();
            // Seven numbers a box, so a failing index i below means box i / 7 and component i % 7:
            // 23 is the z position of box 3.
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compared bit for bit in effect, without tolerance, as the slightest difference would grow
    // through later contacts.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << i;
}

}  // namespace
