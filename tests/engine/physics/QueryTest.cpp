#include <gtest/gtest.h>

#include <optional>

#include "engine/core/MathUtil.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshBuilder.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::kAllLayers;
using engine::kDefaultRaycastLayers;
using engine::LayerMask;
using engine::Node;
using engine::Physics;
using engine::QueryTriggers;
using engine::RaycastHit;

namespace {

// Ground (top at y = 0), a crate on layer 8 from z = 4 to 6, a trigger zone from z = 9 to 11,
// a ball on a kinematic body at x = 5, a box on "Ignore Raycast" at x = -5 and a sheet of
// triangles at z = -5, facing +z. None of it moves; queries run before any step.
class QueryTest : public test::PhysicsTest {
protected:
    void SetUp() override {
        Ground();
        StaticBox("Crate", {0, 1, 5}, glm::vec3(2))->SetLayer(8);
        StaticBox("Zone", {0, 1, 10}, glm::vec3(2), true);
        Node* ball = Node::Create("Ball");
        ball->transform().SetPosition({5, 1, 0});
        ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        ball->AddComponentWith<engine::RigidBody>(
            [](engine::RigidBody& r) { r.isKinematic = true; });
        StaticBox("Hidden", {-5, 1, 0})->SetLayer(engine::Layers::kIgnoreRaycast);
        Node* sheet = Node::Create("Sheet");
        sheet->transform().SetPosition({0, 1, -5});
        sheet->transform().SetRotation(engine::math::Euler(90, 0, 0));
        sheet->AddComponent<engine::MeshCollider>()->SetMesh(engine::MeshBuilder::Plane(4, 4));
    }
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderItIsAllowedToSee) {
    struct Case {
        const char* name;
        glm::vec3 origin, dir;
        float maxDistance;
        LayerMask mask;
        QueryTriggers triggers;
        std::optional<std::string> hit;  // node name
        float distance;
        glm::vec3 normal;
    };
    const float inf = Physics::kInfinity;
    const LayerMask notCrates = ~(1u << 8);
    const Case cases[] = {
        {"ahead",
         {0, 1, 0},
         {0, 0, 1},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Crate",
         4,
         {0, 0, -1}},
        {"long direction",
         {0, 1, 0},
         {0, 0, 10},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Crate",
         4,
         {0, 0, -1}},
        {"too short", {0, 1, 0}, {0, 0, 1}, 3.9f, kAllLayers, QueryTriggers::Ignore, {}, 0, {}},
        {"masked out, trigger skipped",
         {0, 1, 0},
         {0, 0, 1},
         inf,
         notCrates,
         QueryTriggers::Ignore,
         {},
         0,
         {}},
        {"trigger asked for",
         {0, 1, 7},
         {0, 0, 1},
         inf,
         kAllLayers,
         QueryTriggers::Collide,
         "Zone",
         2,
         {0, 0, -1}},
        {"trigger not asked for",
         {0, 1, 7},
         {0, 0, 1},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         {},
         0,
         {}},
        {"sphere on a body",
         {0, 1, 0},
         {1, 0, 0},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Ball",
         4.5f,
         {-1, 0, 0}},
        {"ignore-raycast layer, all layers",
         {0, 1, 0},
         {-1, 0, 0},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Hidden",
         4.5f,
         {1, 0, 0}},
        {"ignore-raycast layer, default layers",
         {0, 1, 0},
         {-1, 0, 0},
         inf,
         kDefaultRaycastLayers,
         QueryTriggers::Ignore,
         {},
         0,
         {}},
        {"down",
         {0, 1, 0},
         {0, -1, 0},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Ground",
         1,
         {0, 1, 0}},
        {"triangle sheet",
         {0, 1, 0},
         {0, 0, -1},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Sheet",
         5,
         {0, 0, 1}},
        {"sheet from behind",
         {0, 1, -8},
         {0, 0, 1},
         inf,
         kAllLayers,
         QueryTriggers::Ignore,
         "Sheet",
         3,
         {0, 0, -1}},
        {"no direction", {0, 1, 0}, {0, 0, 0}, inf, kAllLayers, QueryTriggers::Ignore, {}, 0, {}},
        {"starting inside the crate",
         {0, 1, 5},
         {0, 0, 1},
         0.5f,
         kAllLayers,
         QueryTriggers::Ignore,
         {},
         0,
         {}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(got, c.hit.has_value()) << c.name;
        EXPECT_EQ(Physics::Raycast(c.origin, c.dir, c.maxDistance, c.mask, c.triggers), got)
            << c.name << ": the yes/no form agrees";
        if (!got || !c.hit) continue;
        EXPECT_EQ(hit.node()->name(), *c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_LT(glm::length(hit.normal - c.normal), 1e-3f) << c.name;
        EXPECT_LT(glm::length(hit.point - (c.origin + glm::normalize(c.dir) * c.distance)), 1e-3f)
            << c.name;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.rigidBody(), engine::FindNode("Ball")->GetComponent<engine::RigidBody>());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, -1}, hit));
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_EQ(hit.rigidBody(), nullptr);
}

TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
    // Looking back along -z from z = 20, the ray enters the zone at 11, the crate at 6 and the
    // sheet at -5, which gives 9, 14 and 25.
    auto hits = Physics::RaycastAll({0, 1, 20}, {0, 0, -1}, Physics::kInfinity, kAllLayers,
                                    QueryTriggers::Collide);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.node()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Crate", "Sheet"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 14.0f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 25.0f, 1e-3f);

    RaycastHit two[2];
    // Three colliders lie on the ray but the array holds two; the nearest two are kept and the
    // return value is the number written.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 1, 20}, {0, 0, -1}, two, 2, Physics::kInfinity,
                                       kAllLayers, QueryTriggers::Collide),
              2);
    EXPECT_EQ(two[1].node()->name(), "Crate");
    EXPECT_EQ(Physics::RaycastAll({0, 1, 20}, {0, 0, -1}).size(), 2u) << "triggers left out";
}

TEST_F(QueryTest, SphereCastSweepsAndSkipsWhatItStartsIn) {
    struct Case {
        const char* name;
        glm::vec3 origin, dir;
        float radius;
        std::optional<std::string> hit;
        float distance;
    };
    // The distance is how far the sphere's centre travels: the crate's face at 4 less the radius
    // 0.5 gives 3.5. At height 2.6 the sphere's underside is at 2.1 and clears the crate's top at
    // 2. Along the ground the centres differ by 0.7 in height and touch when 0.5 + 0.5 = 1 apart,
    // so the horizontal gap is sqrt(1 - 0.49), about 0.71, and the travel about 4.29.
    const Case cases[] = {
        {"into the crate", {0, 1, 0}, {0, 0, 1}, 0.5f, "Crate", 3.5f},
        {"over the crate", {0, 2.6f, 0}, {0, 0, 1}, 0.5f, {}, 0},
        // Starts inside the ground, which is not reported; grazes the ball further on.
        {"along the ground", {0, 0.3f, 0}, {1, 0, 0}, 0.5f, "Ball", 5.0f - std::sqrt(1.0f - 0.49f)},
        {"down onto the ground", {0, 3, 0}, {0, -1, 0}, 0.5f, "Ground", 2.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::SphereCast(c.origin, c.radius, c.dir, hit);
        EXPECT_EQ(got, c.hit.has_value()) << c.name;
        if (!got || !c.hit) continue;
        EXPECT_EQ(hit.node()->name(), *c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.name;
    }
}

TEST_F(QueryTest, OverlapFindsTouchingColliders) {
    // Sorted, so the checks do not depend on the order in which an overlap lists its colliders.
    auto names = [](const std::vector<engine::Collider*>& found) {
        std::vector<std::string> out;
        for (engine::Collider* c : found) out.push_back(c->node()->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 5}, 0.5f)), V{"Crate"});
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 0.9f)), V{}) << "clear of the ground";
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 1.1f)), V{"Ground"});
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 10}, 0.5f)), V{}) << "triggers left out";
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 10}, 0.5f, kAllLayers, QueryTriggers::Collide)),
              V{"Zone"});
    // The sphere also reaches the crate, but the mask leaves layer 8 out.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 4.5f}, 1.5f, ~(1u << 8))), V{"Ground"});
    // The ball is the furthest: its centre is about 3.54 away, and less its radius of 0.5 that
    // leaves 3.04, inside 3.2.
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 1, 2.5f}, 3.2f)), (V{"Ball", "Crate", "Ground"}));
    // The second argument is half the size: x runs from -6 to 6 and y from 0.5 to 1.5, above the
    // ground. Hidden is found with the default mask, although kDefaultRaycastLayers leaves its
    // layer out.
    EXPECT_EQ(names(Physics::OverlapBox({0, 1, 0}, {6, 0.5f, 0.5f})), (V{"Ball", "Hidden"}));

    engine::Collider* one[1] = {nullptr};
    // Three colliders touch but one fits, and which one is left open.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2.5f, 1, 2.5f}, 3.2f, one, 1), 1);
    EXPECT_NE(one[0], nullptr);
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 5}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 2}, 0.1f));
}

TEST_F(QueryTest, ACollidersOwnQueriesSeeOnlyIt) {
    auto* crate = engine::FindNode("Crate")->GetComponent<engine::Collider>();
    auto* ball = engine::FindNode("Ball")->GetComponent<engine::Collider>();
    engine::Bounds b = crate->bounds();
    EXPECT_LT(glm::length(b.center - glm::vec3(0, 1, 5)), 1e-4f);
    EXPECT_LT(glm::length(b.extents - glm::vec3(1)), 1e-3f);
    EXPECT_LT(glm::length(crate->ClosestPoint({0, 1, 0}) - glm::vec3(0, 1, 4)), 1e-4f);
    // A point inside the crate comes back unchanged instead of being moved to the nearest face.
    EXPECT_LT(glm::length(crate->ClosestPoint({0.2f, 1, 5}) - glm::vec3(0.2f, 1, 5)), 1e-4f)
        << "inside";
    EXPECT_LT(glm::length(ball->ClosestPoint({0, 1, 0}) - glm::vec3(4.5f, 1, 0)), 1e-4f);

    RaycastHit hit;
    engine::Ray across{{0, 1, 0}, {0, 0, 1}};
    EXPECT_TRUE(crate->Raycast(across, hit, 100));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_FALSE(ball->Raycast(across, hit, 100)) << "the crate's ray misses the ball";
    EXPECT_FALSE(crate->Raycast(across, hit, 3.0f));
}

}  // namespace

// Wheels stand on rays and a level's ground is often one long box. Bullet's own ray test
// against convex shapes lands centimetres off such a box's face near its ends and misses it
// near its middle; boxes alone, turned and inside a compound must all be hit where they are.
using RayPrecisionTest = test::PhysicsTest;

TEST_F(RayPrecisionTest, RaysHitLongTurnedAndCompoundBoxesExactly) {
    // A road 16 x 1 x 20000 m, its top at y = 0, from z = -100 to 19900.
    StaticBox("Road", {0, -0.5f, 9900}, {16, 1, 20000});
    // A 40 m plate tilted 20 degrees about X, centred at (100, 5, 0), 0.2 m thick.
    const float tilt = glm::radians(20.0f);
    Node* plate = StaticBox("Plate", {100, 5, 0}, {40, 0.2f, 40});
    plate->transform().SetRotation(engine::math::Euler(20, 0, 0));
    const glm::vec3 plateUp = plate->transform().up();
    // A moving body of two boxes on child nodes: a deck and a cab on its front half.
    Node* cart = Node::Create("Cart");
    cart->transform().SetPosition({-100, 1, 0});
    Node* deck = Node::Create("Deck", cart);
    deck->AddComponent<engine::BoxCollider>()->size = {3, 0.2f, 6};
    Node* cab = Node::Create("Cab", cart);
    // The cab's centre is at world y = 1.6 and its top at 2.1; the deck's top and the cab's
    // underside are both at 1.1.
    cab->transform().SetLocalPosition({0, 0.6f, 2});
    cab->AddComponent<engine::BoxCollider>()->size = {2, 1, 1.5f};
    cart->AddComponentWith<engine::RigidBody>([](engine::RigidBody& r) { r.isKinematic = true; });

    struct Case {
        const char* name;
        glm::vec3 origin, dir;
        float maxDistance;
        std::optional<std::string> hit;
        float distance;
        glm::vec3 normal;
        std::size_t crossed = 1;  // colliders RaycastAll finds
    };
    const glm::vec3 down{0, -1, 0};
    // A downward ray measures from its start to the top face: 10 - 1.1 = 8.9 for the deck, 10 -
    // 2.1 = 7.9 for the cab. On the tilted plate half the thickness, 0.1, measures 0.1 / cos(20
    // degrees), about 0.106, along the vertical, which leaves about 14.894. The road ends at z =
    // 19900, so a ray at 19899 hits and one at 19901 does not. The side ray runs at y = 1.6, above
    // the deck, and so crosses the cab alone.
    const Case cases[] = {
        {"road, near its start", {0.3f, 0.6f, -99}, down, 2, "Road", 0.6f, {0, 1, 0}},
        {"road, 1 m in", {0.3f, 0.6f, 1}, down, 2, "Road", 0.6f, {0, 1, 0}},
        {"road, 10 m in", {-5, 0.6f, 10}, down, 2, "Road", 0.6f, {0, 1, 0}},
        {"road, at its middle", {0.3f, 0.6f, 9900}, down, 2, "Road", 0.6f, {0, 1, 0}},
        {"road, far along", {7.9f, 0.6f, 15000}, down, 2, "Road", 0.6f, {0, 1, 0}},
        {"road, by its far end", {0.3f, 0.6f, 19899}, down, 2, "Road", 0.6f, {0, 1, 0}},
        {"past the road's end", {0.3f, 0.6f, 19901}, down, 2, {}, 0, {}, 0},
        {"along the road into its end", {0, -0.5f, -200}, {0, 0, 1}, 500, "Road", 100, {0, 0, -1}},
        {"starting inside the road", {0, -0.5f, 500}, down, 10, {}, 0, {}, 0},
        {"tilted plate", {100, 20, 0}, down, 50, "Plate", 15 - 0.1f / std::cos(tilt), plateUp},
        {"deck of the cart", {-100, 10, -2}, down, 50, "Deck", 8.9f, {0, 1, 0}},
        {"cab of the cart, the deck under it", {-100, 10, 2}, down, 50, "Cab", 7.9f, {0, 1, 0}, 2},
        {"cab from the side", {-110, 1.6f, 2}, {1, 0, 0}, 50, "Cab", 9, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance);
        EXPECT_EQ(got, c.hit.has_value()) << c.name;
        std::vector<RaycastHit> all = Physics::RaycastAll(c.origin, c.dir, c.maxDistance);
        EXPECT_EQ(all.size(), c.crossed) << c.name;
        if (!got || !c.hit) continue;
        EXPECT_EQ(hit.node()->name(), *c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_LT(glm::length(hit.normal - c.normal), 1e-3f) << c.name;
        if (!all.empty()) {
            // The single query and the nearest entry of the full list have to name the same
            // collider.
            EXPECT_EQ(all[0].collider, hit.collider) << c.name;
            EXPECT_NEAR(all[0].distance, hit.distance, 1e-4f) << c.name;
        }
        // The collider's own query agrees.
        RaycastHit own;
        EXPECT_TRUE(hit.collider->Raycast(engine::Ray{c.origin, c.dir}, own, c.maxDistance))
            << c.name;
        EXPECT_NEAR(own.distance, c.distance, 1e-3f) << c.name;
    }
}
