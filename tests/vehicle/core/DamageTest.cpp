#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "tests/vehicle/core/DrivingFixture.h"
#include "vehicle/core/CarDamage.h"

namespace vehicle::test {
namespace {

class DamageTest : public DrivingTest {
protected:
    /// Sends the car at `kmh` into a wall 12 m ahead (its face at z = 10) and lets it settle.
    void HitWall(CarController* car, float kmh) {
        float v = kmh / 3.6f;
        car->body()->SetVelocity(car->transform().forward() * v);
        // Matching the wheels to the road speed keeps the tyres from braking the car on its way:
        // 60 km/h is 16.7 m/s, so a wheel of radius 0.33 m would turn at about 50 rad/s.
        for (RaycastWheel& w : car->wheels) w.spin = v / w.radius;
        Simulate(1.5);
    }
    // Kept so that a test can tell the wall from the ground when a hit reports what it struck.
    engine::BoxCollider* wall = nullptr;
    void SetUp() override {
        // This override replaces the base set-up, so without the call there would be no ground and
        // no fresh settings.
        DrivingTest::SetUp();
        wall = Box("Wall", {0, 1.5f, 12}, {20, 3, 4});
    }
};

TEST_F(DamageTest, WallHitAtSixtyDentsTheBodyOnceAndRepairRestoresItExactly) {
    for (DeformationMode mode : {DeformationMode::Fast, DeformationMode::Accurate}) {
        SCOPED_TRACE(mode == DeformationMode::Fast ? "fast" : "accurate");
        CarController* car = Spawn(1);
        auto* damage = car->GetComponent<CarDamage>();
        ASSERT_NE(damage, nullptr);
        damage->deformationMode = mode;
        Simulate(0.3);
        const engine::Mesh* mesh = damage->bodyMesh();
        ASSERT_NE(mesh, nullptr);
        const std::vector<glm::vec3> original = mesh->positions;

        std::vector<DamageHit> hits;
        std::map<std::pair<std::uint64_t, engine::Collider*>, int> perStep;
        damage->onDamagingHit = [&](const DamageHit& h) {
            hits.push_back(h);
            ++perStep[{engine::PhysicsWorld::Instance().stepCount(), h.other}];
        };
        HitWall(car, 60);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().other, wall);
        EXPECT_GT(hits.front().strength, 10);
        EXPECT_LT(hits.front().normal.z, -0.7f) << "the normal points back into the car";
        for (const auto& [key, count] : perStep) EXPECT_EQ(count, 1) << "step " << key.first;

        float moved = damage->deformer().MaxOffset(*mesh);
        EXPECT_GT(moved, 0.05f);
        EXPECT_LE(moved, damage->maxDeformation + 1e-5f);
        // Only the front dents.
        for (std::size_t i = 0; i < original.size(); ++i)
            if (original[i].z < 0) {
                EXPECT_EQ(mesh->positions[i], original[i]) << i;
            }
        std::uint64_t version = mesh->version();
        car->Repair();
        EXPECT_EQ(mesh->positions, original);
        EXPECT_GT(mesh->version(), version) << "the GPU copy is refreshed";
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DamageTest, SlowTouchesAndTheRoadUnderTheCarDoNotDent) {
    CarController* car = Spawn(1);
    auto* damage = car->GetComponent<CarDamage>();
    int hits = 0;
    // Hooked before the drop, so that the landing on the road is counted as well.
    damage->onDamagingHit = [&](const DamageHit&) { ++hits; };
    // Dropped from 40 cm onto its wheels, then rolled into the wall at walking pace.
    car->transform().SetPosition({0, 0.4f, 0});
    Simulate(1);
    HitWall(car, 8);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(damage->deformer().MaxOffset(*damage->bodyMesh()), 0);
}

TEST_F(DamageTest, RepeatedHitsKnockAWheelOffAndRepairPutsItBack) {
    CarController* car = Spawn(1);
    auto* damage = car->GetComponent<CarDamage>();
    Simulate(0.3);
    std::vector<int> lost;
    damage->onWheelLost = [&](int i) { lost.push_back(i); };
    // Scripted hits from the front left, as a crash-mode obstacle would give them.
    glm::vec3 wheel = car->transform().TransformPoint(car->wheels[0].LocalCenter());
    // Damage has to add up over equal hits; the loop stops at the first loss, and ten hits without
    // one fail the assertion below.
    for (int i = 0; i < 10 && lost.empty(); ++i)
        damage->ApplyHit(wheel + glm::vec3(-0.3f, 0.1f, 0.3f), {0.6f, 0, -0.8f}, 20);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0], RaycastWheel::FrontLeft);
    EXPECT_FALSE(car->wheels[0].attached);
    EXPECT_TRUE(damage->wheelLost(0));
    EXPECT_FALSE(damage->wheelLost(3)) << "the far wheel is untouched";
    engine::Node* loose = damage->looseWheel(0);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(loose->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(car->wheels[0].visual->activeSelf());

    // Without the wheel its corner sinks; the loose wheel falls to the road.
    Simulate(2);
    // A right axis that points upwards means the left side hangs lower; 0.02 is a lean of a little
    // over one degree.
    EXPECT_GT(car->transform().right().y, 0.02f) << "the car leans onto its lost front-left corner";
    EXPECT_LT(loose->transform().position().y, 0.6f);
    EXPECT_EQ(car->groundedWheelCount(), 3);

    // The reference turns false once its node is destroyed, whereas the raw pointer would dangle
    // after the repair.
    engine::Ref<engine::Node> looseRef(loose);
    car->Repair();
    EXPECT_FALSE(looseRef) << "the loose wheel is gone";
    EXPECT_TRUE(car->wheels[0].attached);
    EXPECT_TRUE(car->wheels[0].visual->activeSelf());
    EXPECT_EQ(damage->wheelDamage(0), 0);
    // Gives the suspension time to lift the corner before the four wheels and the level stance are
    // checked.
    Simulate(2);
    EXPECT_EQ(car->groundedWheelCount(), 4);
    EXPECT_NEAR(car->transform().right().y, 0, 0.01f);
}

TEST_F(DamageTest, HardHitsThrowTheBumperOffAndSparksOnlyWhenAllowed) {
    for (bool sparks : {true, false}) {
        SCOPED_TRACE(sparks);
        CarController* car = Spawn(1);
        auto* damage = car->GetComponent<CarDamage>();
        damage->useCollisionParticles = sparks;
        Simulate(0.3);
        std::vector<engine::Node*> lost;
        damage->onPartLost = [&](engine::Node* n) { lost.push_back(n); };
        engine::Node* fx = car->node()->FindDeep("CollisionSparks");
        ASSERT_NE(fx, nullptr);
        auto* ps = fx->GetComponent<engine::ParticleSystem>();
        int sparkCount = 0;
        // Sparks are counted at the moment of the hit and the peak is kept, because they may have
        // died out by the time the car has settled. They must be emitted before this callback runs
        // to be seen.
        damage->onDamagingHit = [&](const DamageHit&) {
            sparkCount = std::max(sparkCount, ps->particleCount());
        };
        HitWall(car, 90);
        ASSERT_EQ(damage->parts.size(), 2u);
        EXPECT_TRUE(damage->parts[0].lost) << "the front bumper";
        EXPECT_FALSE(damage->parts[1].lost) << "the rear bumper";
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0], damage->parts[0].node.get());
        // Works both ways: with sparks allowed there must be at least one particle, with sparks
        // off there must be none.
        EXPECT_EQ(sparkCount > 0, sparks);
        car->Repair();
        EXPECT_FALSE(damage->parts[0].lost);
        EXPECT_TRUE(damage->parts[0].node->activeSelf());
        engine::DestroyImmediate(car->node());
    }
}

}  // namespace
}  // namespace vehicle::test
