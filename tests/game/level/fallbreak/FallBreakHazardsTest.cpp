#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/level/CarVolumeWin.h"
#include "game/level/fallbreak/BarrelController.h"
#include "game/level/fallbreak/BreakableObstacle.h"
#include "game/level/fallbreak/C_Obstable.h"
#include "game/level/fallbreak/EnemyController.h"
#include "game/level/fallbreak/ExplosionController.h"
#include "game/level/fallbreak/MeteoriteController.h"
#include "tests/game/level/fallbreak/FallBreakFixture.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

using engine::Node;
using engine::RigidBody;

using HazardsTest = FallBreakTest;

/// A loose box of `mass` kg with a tag, gravity off, so a test can aim it.
RigidBody* Projectile(const char* tag, glm::vec3 at, float mass = 50,
                      glm::vec3 size = glm::vec3(0.6f)) {
    Node* n = Node::Create(std::string("Projectile-") + tag);
    n->SetTag(tag);
    n->transform().SetPosition(at);
    n->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
    return n->AddComponentWith<RigidBody>([&](RigidBody& b) {
        b.mass = mass;
        b.useGravity = false;
        // At the 40 m/s used against the breakable wall, a box moves 0.8 m in one 0.02 s step,
        // more than the wall's 0.6 m depth. Continuous detection keeps such a step from skipping
        // the contact.
        b.collisionDetection = engine::CollisionDetectionMode::Continuous;
    });
}

// ---- barrels ----

TEST_F(HazardsTest, ABarrelCountsOnlyHitsFromThePlayerOrAnotherBarrel) {
    struct Case {
        const char* tag;
        int bonus;
    };
    // A barrel hitting a barrel counts for both of them.
    const Case cases[] = {{"Player", 1}, {"Barrel", 2}, {"Vehicle", 0}, {"Untagged", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The manager outlives the cases, so a count left by the previous one would be added to
        // this one.
        gm->countBonus = 0;
        Node* barrel = Prop(R"({"type": "barrelStack", "rows": 1, "position": [0, 0, 6]})");
        ASSERT_NE(barrel, nullptr);
        auto* controller = barrel->GetComponentInChildren<BarrelController>();
        ASSERT_NE(controller, nullptr);
        RigidBody* p = Projectile(c.tag, {0, 0.6f, 3});
        // The tag alone gives the striker nothing to count with. Its own controller supplies the
        // second point, which is why the Barrel case expects 2.
        if (std::string(c.tag) == "Barrel") p->node()->AddComponent<BarrelController>();
        p->SetVelocity({0, 0, 6});
        Simulate(1.0);
        EXPECT_EQ(controller->isHit, c.bonus > 0);
        EXPECT_EQ(gm->countBonus, c.bonus);
        engine::DestroyImmediate(barrel);
        engine::DestroyImmediate(p->node());
    }
}

TEST_F(HazardsTest, ACarThroughAStackOfSixCountsEachBarrelOnce) {
    Node* finish = Node::Create("Finish");
    auto* win = finish->AddComponent<CarVolumeWin>();
    // Starts inactive at the origin, so finding it active and beyond z = 10 later proves that the
    // hit both switched it on and moved it to the stack at z = 20.
    Node* fx = Node::Create("FxExplosion");
    fx->SetActive(false);
    win->fx_explosion = fx;
    Node* camNode = Node::Create("ChaseCamera");
    camNode->SetActive(false);
    gm->chaseCamera = camNode->AddComponent<ChaseCameraController>();

    // Calls the builder directly because Prop passes no parent, and this stack has to sit under
    // the node that carries the CarVolumeWin.
    Node* stack = BuildFallBreakProp(
        nlohmann::json::parse(R"({"type": "barrelStack", "rows": 3, "position": [0, 0, 20]})"),
        finish);
    ASSERT_NE(stack, nullptr);
    std::vector<BarrelController*> barrels = stack->GetComponentsInChildren<BarrelController>();
    ASSERT_EQ(barrels.size(), 6u);
    vehicle::CarController* car = SpawnCar();
    Simulate(1.0);
    EXPECT_EQ(gm->countBonus, 0) << "a resting stack counts nothing";
    for (auto* b : barrels) EXPECT_TRUE(b->GetComponent<RigidBody>()->IsSleeping());

    // 50 km/h is 13.9 m/s, so the car meets the stack after roughly 1.4 s. The rest of the 4 s
    // lets the barrels tumble into one another.
    Launch(car, 50);
    Simulate(4.0);
    int hit = static_cast<int>(
        std::count_if(barrels.begin(), barrels.end(), [](auto* b) { return b->isHit; }));
    EXPECT_EQ(hit, 6);
    // Barrels knock against each other repeatedly as they fall, so a total equal to the number of
    // hit barrels shows that no barrel scored twice.
    EXPECT_EQ(gm->countBonus, hit);
    EXPECT_FALSE(gm->chaseCamera->enabled());
    EXPECT_TRUE(fx->activeSelf()) << "the finish's explosion goes off at the hitter";
    EXPECT_GT(fx->transform().position().z, 10.0f);
}

// ---- figures ----

TEST_F(HazardsTest, AFigureStandsAnimatedUntilTheCarHitsItThenGoesLimp) {
    Node* prop = Prop(R"({"type": "figure", "position": [0, 0, 22]})");
    ASSERT_NE(prop, nullptr);
    auto* enemy = prop->GetComponentInChildren<EnemyController>();
    ASSERT_NE(enemy, nullptr);
    vehicle::CarController* car = SpawnCar();
    Simulate(0.1);
    ASSERT_EQ(enemy->allRig.size(), 6u);
    // While the figure stands, its bodies are kinematic: the animation places them and gravity
    // doesn't pull them down. Going limp reverses both settings.
    for (auto& b : enemy->allRig) EXPECT_TRUE(b->isKinematic);

    // The idle animation moves the arms while the figure stands.
    Node* arm = enemy->node()->Find("ArmL");
    ASSERT_NE(arm, nullptr);
    glm::vec3 a0 = arm->transform().position();
    Simulate(0.4);
    EXPECT_GT(glm::distance(a0, arm->transform().position()), 0.05f);
    Node* torso = enemy->node()->Find("Torso");
    // Taken before the launch, as the reference for how far the torso is thrown.
    glm::vec3 torsoBefore = torso->transform().position();
    EXPECT_FALSE(ui->textFatality->node()->activeSelf());

    Launch(car, 50);
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return enemy->isLimp(); }));
    EXPECT_EQ(gm->countBonus, 1);
    // Read right after the step in which the figure went limp, before tumbling and ground contact
    // can change the speeds given by the hit.
    for (auto& b : enemy->allRig) {
        EXPECT_FALSE(b->isKinematic);
        EXPECT_TRUE(b->useGravity);
        EXPECT_GT(b->velocity().z, 1.0f) << b->node()->name() << " is thrown away from the car";
    }
    EXPECT_FALSE(enemy->anim->enabled());
    EXPECT_TRUE(ui->textFatality->node()->activeSelf());
    Simulate(1.0);
    EXPECT_EQ(ui->textFatality->text, "FATALITY");
    EXPECT_GT(torso->transform().position().z, torsoBefore.z + 1.0f);
    // The joints hold the figure together as it tumbles.
    Node* head = enemy->node()->Find("Head");
    EXPECT_LT(glm::distance(head->transform().position(), torso->transform().position()), 0.8f);
}

// ---- explosives ----

TEST_F(HazardsTest, TheCarSetsOffAnExplosiveThatBlastsBodiesInRangeAndScores) {
    // Sets the required score far above the 10000 checked at the end, so that reaching the target
    // plays no part in this test.
    ui->scoreFallBreakRequire = 1000000;
    Node* bomb = Prop(R"({"type": "explosive", "position": [0, 0, 20], "radius": 8})");
    ASSERT_NE(bomb, nullptr);
    auto* explosive = bomb->GetComponentInChildren<ExplosionController>();
    ASSERT_NE(explosive, nullptr);
    auto crate = [](glm::vec3 at) {
        Node* n = Node::Create("Crate");
        n->transform().SetPosition(at);
        n->AddComponentWith<engine::BoxCollider>(
            [](engine::BoxCollider& b) { b.size = glm::vec3(1); });
        return n->AddComponentWith<RigidBody>([](RigidBody& b) { b.mass = 40; });
    };
    // The near crate is about 4.5 m from the explosive, inside the 8 m radius, and the far one
    // about 14 m. Both stand to the side of the car's path, so a push along +X comes from the
    // blast and not from the car.
    RigidBody* near = crate({4, 0.5f, 22});
    RigidBody* far = crate({14, 0.5f, 22});
    vehicle::CarController* car = SpawnCar();
    Simulate(1.0);
    ASSERT_EQ(explosive->blastCount(), 0);
    // Recorded after the settling second, so that any small shift while coming to rest isn't taken
    // for an effect of the blast.
    glm::vec3 farAt = far->position();

    Launch(car, 60);
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return explosive->blastCount() > 0; }));
    Simulate(0.1);
    EXPECT_GT(near->velocity().x, 1.0f) << "pushed away from the blast";
    EXPECT_GT(near->velocity().y, 0.5f) << "and lifted";
    EXPECT_LT(glm::distance(far->position(), farAt), 0.01f) << "out of range";
    EXPECT_GE(ui->scoreDamage, 10000) << "the crash into the crate dents the car";
}

// The blast works collider by collider, so a body made of two parts takes the push twice. The two
// bodies have equal mass and stand 3 m from the bomb on opposite sides, without gravity, which
// leaves the number of colliders as the only cause of a difference in speed.
TEST_F(HazardsTest, ABodyWithTwoCollidersInRangeIsPushedOncePerCollider) {
    Node* bombNode = Node::Create("Bomb");
    bombNode->transform().SetPosition({0, 5, 0});
    auto* bomb = bombNode->AddComponentWith<ExplosionController>([](ExplosionController& e) {
        e.radius = 10;
        e.power = 4000;
    });
    auto body = [](glm::vec3 at, int colliders) {
        Node* n = Node::Create("Body");
        n->transform().SetPosition(at);
        for (int i = 0; i < colliders; ++i) {
            // The parts sit on child nodes at the body's own origin, so both spheres of the second
            // body are at the same distance from the bomb and get the same push.
            Node* c = Node::Create("Part", n);
            c->AddComponentWith<engine::SphereCollider>(
                [](engine::SphereCollider& s) { s.radius = 0.3f; });
        }
        return n->AddComponentWith<RigidBody>([](RigidBody& b) {
            b.mass = 10;
            b.useGravity = false;
        });
    };
    RigidBody* one = body({3, 5, 0}, 1);
    RigidBody* two = body({-3, 5, 0}, 2);
    Simulate(0.04);
    bomb->Explode();
    // A single step is enough to turn the push into velocity, and leaves no time for the bodies to
    // drift.
    Simulate(0.02);
    float v1 = glm::length(one->velocity());
    float v2 = glm::length(two->velocity());
    // Also guards the division below: a blast that moved nothing would otherwise make the ratio
    // meaningless.
    ASSERT_GT(v1, 0.1f);
    EXPECT_NEAR(v2 / v1, 2.0f, 0.15f);
    EXPECT_GT(one->velocity().x, 0);
    EXPECT_LT(two->velocity().x, 0);
}

// ---- meteorites ----

TEST_F(HazardsTest, MeteoritesFallWhenTheCarPassesTheirTriggerAndVanishOnLanding) {
    // Rock positions are offsets from the prop, so the first rock waits 30 m up at z = 25 + 10 =
    // 35, beyond the point where the car sets it off.
    Node* prop = Prop(R"({"type": "meteorites", "position": [0, 0, 25],
                         "rocks": [[0, 30, 10], [4, 36, 14]]})");
    ASSERT_NE(prop, nullptr);
    std::vector<MeteoriteController*> rocks =
        prop->GetComponentsInChildren<MeteoriteController>(true);
    ASSERT_EQ(rocks.size(), 2u);
    vehicle::CarController* car = SpawnCar();
    Simulate(1.0);
    for (auto* r : rocks) {
        EXPECT_FALSE(r->node()->activeInHierarchy()) << "waiting for the car";
    }
    glm::vec3 start = rocks[0]->transform().position();
    EXPECT_NEAR(start.y, 30, 1e-3);

    // At 40 km/h, 11.1 m/s, the car covers the 25 m to the prop in about 2.3 s, within the 3 s
    // allowed.
    Launch(car, 40);
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return rocks[0]->node()->activeSelf(); }));
    // Five steps at about 20 m/s take the rock down only some 2 m of its 30 m, so it is still in
    // the air when its speed is read.
    Simulate(0.1);
    ASSERT_TRUE(rocks[0]->node()->activeSelf());
    RigidBody* body = rocks[0]->rb.get();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->velocity().y, -20.0f, 0.5f) << "1000 m/s² for one 0.02 s step, no gravity";
    EXPECT_FALSE(body->useGravity);

    // Falling at a steady 20 m/s, the rocks need about 1.5 s for 30 m and 1.8 s for 36 m. They
    // vanish by being switched off, not destroyed, so their bodies can still be read below, with
    // gravity turned back on.
    ASSERT_TRUE(SimulateUntil(
        4.0, [&] { return !rocks[0]->node()->activeSelf() && !rocks[1]->node()->activeSelf(); }));
    for (auto* r : rocks) EXPECT_TRUE(r->rb->useGravity);
}

TEST_F(HazardsTest, AMeteoriteHittingTheCarLogsTheHit) {
    vehicle::CarController* car = SpawnCar();
    Simulate(0.5);
    Node* rock = Node::Create("Rock");
    // The rock is put together while inactive and switched on only once the log capture is
    // listening, so its fall starts complete and the hit message can't be missed.
    rock->SetActive(false);
    rock->transform().SetPosition(car->transform().position() + glm::vec3(0, 6, 0));
    rock->AddComponentWith<engine::SphereCollider>(
        [](engine::SphereCollider& s) { s.radius = 0.5f; });
    rock->AddComponentWith<RigidBody>([](RigidBody& b) {
        b.mass = 50;
        b.useGravity = false;
        b.collisionDetection = engine::CollisionDetectionMode::Continuous;
    });
    rock->AddComponent<MeteoriteController>();
    engine::test::LogCapture log;
    rock->SetActive(true);
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return !rock->activeSelf(); }));
    EXPECT_EQ(log.CountContaining("Hit " + car->node()->name()), 1);
    EXPECT_LT(rock->transform().position().y, car->transform().position().y + 3)
        << "it stopped at the car's roof, not the ground";
}

// ---- breakable obstacles ----

TEST_F(HazardsTest, AnObstacleBreaksOnlyWhenAVehicleHitsItFasterThanTheThreshold) {
    struct Case {
        const char* tag;
        float speed;
        bool breaks;
    };
    // The pair at 25 and 25.5 m/s pins the threshold: exactly 25 holds, anything tested above it
    // breaks. The last case shows that speed is not enough, as a box tagged Player leaves the wall
    // whole even at 40.
    const Case cases[] = {
        {"Vehicle", 20, false}, {"Vehicle", 25, false}, {"Vehicle", 25.5f, true},
        {"Vehicle", 40, true},  {"Player", 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tag << " at " << c.speed);
        Node* prop = Prop(R"({"type": "breakable", "position": [0, 0, 10], "size": [4, 3, 0.6]})");
        ASSERT_NE(prop, nullptr);
        auto* obstacle = prop->GetComponentInChildren<BreakableObstacle>();
        ASSERT_NE(obstacle, nullptr);
        Node* pieces = obstacle->pieceContainer.get();
        ASSERT_NE(pieces, nullptr);
        EXPECT_FALSE(pieces->activeSelf());
        // Gravity off and no drag: it meets the wall at the speed it was given.
        RigidBody* p = Projectile(c.tag, {0, 1.5f, 2.0f}, 800, {1, 1, 0.6f});
        p->SetVelocity({0, 0, c.speed});
        // The box starts 8 m before the wall's centre. The slowest one, at 20 m/s, gets there
        // within 0.4 s, so an unbroken wall really was struck.
        Simulate(0.6);
        EXPECT_EQ(obstacle->isBroken(), c.breaks);
        // The whole wall and its prepared pieces trade places: exactly one of the two is active
        // before and after the hit.
        EXPECT_EQ(obstacle->node()->activeSelf(), !c.breaks);
        EXPECT_EQ(pieces->activeSelf(), c.breaks);
        engine::DestroyImmediate(prop);
        engine::DestroyImmediate(p->node());
    }
}

TEST_F(HazardsTest, TheCarSmashesAWallIntoItsPreparedPieces) {
    Node* prop = Prop(R"({"type": "breakable", "position": [0, 0, 30], "pieces": [4, 3, 1]})");
    auto* obstacle = prop->GetComponentInChildren<BreakableObstacle>();
    Node* pieces = obstacle->pieceContainer.get();
    vehicle::CarController* car = SpawnCar();
    Simulate(0.5);
    // 120 km/h is 33.3 m/s, which leaves a margin over the 25 m/s threshold for speed lost on the
    // 30 m approach.
    Launch(car, 120);
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return obstacle->isBroken(); }));
    EXPECT_FALSE(obstacle->node()->activeSelf());
    ASSERT_TRUE(pieces->activeSelf());
    std::vector<C_Fragments*> fragments = pieces->GetComponentsInChildren<C_Fragments>();
    ASSERT_EQ(fragments.size(), 12u);
    Simulate(0.5);
    int moved = 0;
    for (auto* f : fragments) {
        EXPECT_EQ(f->node()->layer(), engine::Layers::NameToLayer("Fragment"));
        // Adds 0 or 1 per piece, since the || is evaluated before the +=. A piece counts if it was
        // flagged as broken or now lies more than half a metre behind the wall's place at z = 30.
        moved += f->broken || f->transform().position().z > 30.5f;
    }
    EXPECT_GE(moved, 4) << "the car ploughs through the pieces";
}

// ---- obstacles ----

TEST_F(HazardsTest, AnObstacleStartsAsleepWhenAskedAndIsMarkedCrashedByTheCar) {
    // Leaving out isSleeping means asleep. The second obstacle stands 30 m to the side, out of the
    // car's way, and serves at the end as the one that must stay unmarked.
    Node* sleeping = Prop(R"({"type": "obstacle", "position": [0, 0, 15]})");
    Node* awake = Prop(R"({"type": "obstacle", "position": [30, 0, 15], "isSleeping": false})");
    // One step only: given longer, the awake obstacle could come to rest and fall asleep by
    // itself, and the two would look alike.
    Simulate(0.02);
    EXPECT_TRUE(sleeping->GetComponentInChildren<RigidBody>()->IsSleeping());
    EXPECT_FALSE(awake->GetComponentInChildren<RigidBody>()->IsSleeping());

    auto* obstacle = sleeping->GetComponentInChildren<C_Obstable>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_FALSE(obstacle->isCrashed);
    vehicle::CarController* car = SpawnCar();
    Simulate(0.3);
    Launch(car, 50);
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return obstacle->isCrashed; }));
    EXPECT_FALSE(awake->GetComponentInChildren<C_Obstable>()->isCrashed);
}

}  // namespace
}  // namespace game::test
