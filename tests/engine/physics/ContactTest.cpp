#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Node;
using engine::RigidBody;
using test::PhysicsProbe;

namespace {

class ContactTest : public test::PhysicsTest {
protected:
    // A ball that drops through a static trigger volume around y = 2 (from 1.5 to 2.5).
    Node* TriggerZone() {
        // The last argument makes the box a trigger, which reports overlaps but does not hold
        // anything up.
        Node* zone = StaticBox("Zone", {0, 2, 0}, {4, 1, 4}, true);
        return zone;
    }
    // With a radius of 0.25 the ball overlaps the zone while its centre is between y = 1.25 and
    // 2.75.
    Node* Ball(const std::string& name, glm::vec3 at) {
        Node* n = Node::Create(name);
        n->transform().SetPosition(at);
        n->AddComponent<engine::SphereCollider>()->radius = 0.25f;
        n->AddComponent<RigidBody>();
        return n;
    }
};

TEST_F(ContactTest, TriggerReportsEachEntryOnceWithTheOtherCollider) {
    Node* zone = TriggerZone();
    auto* zoneProbe = zone->AddComponent<PhysicsProbe>();
    Node* ball = Ball("Ball", {0, 4, 0});
    ball->SetTag("Player");
    ball->SetLayer(8);
    auto* ballProbe = ball->AddComponent<PhysicsProbe>();

    Step(60);  // falls through the zone and out below it
    EXPECT_EQ(zoneProbe->Count("TriggerEnter:Ball"), 1);
    EXPECT_EQ(zoneProbe->Count("TriggerExit:Ball"), 1);
    // Together with the two counts this rules out repeated events during the steps the ball spends
    // inside.
    ASSERT_EQ(zoneProbe->events.size(), 2u);
    EXPECT_EQ(zoneProbe->events[0], "TriggerEnter:Ball") << "enter comes before exit";
    EXPECT_EQ(zoneProbe->otherTags, std::vector<std::string>{"Player"});
    EXPECT_EQ(zoneProbe->otherLayers, std::vector<int>{8});
    EXPECT_EQ(ballProbe->Count("TriggerEnter:Zone"), 1) << "both sides hear of it";
    EXPECT_EQ(ballProbe->Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(ballProbe->stays, 0) << "a trigger makes no contact";

    // Back above it for a second pass: a new entry.
    ball->transform().SetPosition({0, 4, 0});
    // After 1.2 s of falling the ball moves at nearly 12 m/s; stopping it makes the second pass
    // repeat the first.
    Body(ball)->SetVelocity({0, 0, 0});
    Step(60);
    EXPECT_EQ(zoneProbe->Count("TriggerEnter:Ball"), 2);
    EXPECT_EQ(zoneProbe->Count("TriggerExit:Ball"), 2);
}

TEST_F(ContactTest, TriggerExitsWhenTheOtherIsDestroyedOrDisabled) {
    struct Case {
        const char* how;
        std::function<void(Node*)> remove;
    };
    const Case cases[] = {
        {"Destroy", [](Node* n) { engine::Destroy(n); }},
        {"DestroyImmediate", [](Node* n) { engine::DestroyImmediate(n); }},
        {"collider disabled",
         [](Node* n) { n->GetComponent<engine::Collider>()->SetEnabled(false); }},
        {"node inactive", [](Node* n) { n->SetActive(false); }},
    };
    Node* zone = TriggerZone();
    auto* probe = zone->AddComponent<PhysicsProbe>();
    for (const Case& c : cases) {
        probe->events.clear();
        Node* ball = Ball("Ball", {0, 2, 0});
        engine::Ref<Node> alive(ball);  // the destroying cases free the node
        Body(ball)->useGravity = false;
        Step(3);
        ASSERT_EQ(probe->events, std::vector<std::string>{"TriggerEnter:Ball"}) << c.how;
        c.remove(ball);
        Step(3);
        EXPECT_EQ(probe->events,
                  (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}))
            << c.how;
        if (Node* n = alive.get()) engine::DestroyImmediate(n);
        Step();
    }
}

TEST_F(ContactTest, SleepingInsideATriggerIsNoExit) {
    Node* zone = TriggerZone();
    auto* probe = zone->AddComponent<PhysicsProbe>();
    // The shelf's top is at y = 2, so the ball comes to rest at 2.25, still inside the zone. Once
    // it sleeps, the pair must count as ongoing even though nothing moves.
    StaticBox("Floor", {0, 1.75f, 0}, {4, 0.5f, 4});  // a shelf inside the zone
    Node* ball = Ball("Ball", {0, 2.5f, 0});
    Step(300);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    EXPECT_EQ(probe->events, std::vector<std::string>{"TriggerEnter:Ball"});
}

TEST_F(ContactTest, CollisionEnterCarriesImpulseVelocityAndContacts) {
    Node* ground = Ground();
    auto* groundProbe = ground->AddComponent<PhysicsProbe>();
    // Dropped from 1.8 m: it meets the ground at about sqrt(2 g h) = 5.9 m/s.
    Node* box = Box("Box", {0, 2.3f, 0}, glm::vec3(1), 2.0f);
    auto* probe = box->AddComponent<PhysicsProbe>();
    // The fall takes about 30 steps, which leaves another 30 on the ground to collect the stays
    // counted below.
    Step(60);
    ASSERT_EQ(probe->Count("Enter:Ground"), 1);
    const engine::Collision& hit = probe->enter;
    float impact = std::sqrt(2.0f * 9.81f * 1.8f);
    // Gravity adds 0.2 m/s a step, so the speed at first contact depends on where in a step it
    // falls; the tolerance covers one step.
    EXPECT_NEAR(hit.relativeVelocity.y, -impact, 0.25f) << "this side minus the other";
    EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-3f);
    // m v is 2 * 5.94 = 11.9, so the impulse may lie between about 5.9 and 29.7. The sign is what
    // matters most: it acts on the box that hears the event.
    EXPECT_GT(hit.impulse.y, 0.5f * 2.0f * impact) << "pushes the box up, of the order m v";
    EXPECT_LT(hit.impulse.y, 2.5f * 2.0f * impact);
    EXPECT_EQ(hit.rigidBody, nullptr) << "the ground is static";
    EXPECT_EQ(hit.collider, ground->GetComponent<engine::Collider>());
    EXPECT_EQ(hit.thisCollider, box->GetComponent<engine::Collider>());
    ASSERT_FALSE(hit.contacts.empty());
    for (const engine::ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "from the ground towards the box";
        EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
        EXPECT_LE(p.separation, 0.01f);
        EXPECT_EQ(p.thisCollider, hit.thisCollider);
        EXPECT_EQ(p.otherCollider, hit.collider);
    }
    EXPECT_GT(probe->stays, 10) << "resting on it";

    ASSERT_EQ(groundProbe->Count("Enter:Box"), 1) << "the static side hears it too";
    // The ground's probe sees the same hit mirrored: normal and relative velocity change sign, and
    // the other body is the box's.
    EXPECT_NEAR(groundProbe->enter.contacts.front().normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(groundProbe->enter.relativeVelocity.y, impact, 0.25f);
    EXPECT_EQ(groundProbe->enter.rigidBody, Body(box));

    box->transform().SetPosition({0, 5, 0});
    // Moving the box away ends the contact on both sides; no collision response is needed for
    // that.
    Step(2);
    EXPECT_EQ(probe->Count("Exit:Ground"), 1);
    EXPECT_EQ(groundProbe->Count("Exit:Box"), 1);
    // From y = 5 the box needs about 48 steps to land, so 60 include the second enter.
    Step(60);
    EXPECT_EQ(probe->Count("Enter:Ground"), 2) << "a new landing is a new enter";
}

TEST_F(ContactTest, DestroyingFromInsideACallbackIsSafe) {
    struct Case {
        const char* what;
        std::function<void(Node* self, Node* other)> act;
    };
    const Case cases[] = {
        {"destroy self at once", [](Node* self, Node*) { engine::DestroyImmediate(self); }},
        {"destroy other at once", [](Node*, Node* other) { engine::DestroyImmediate(other); }},
        {"destroy both at once",
         [](Node* self, Node* other) {
             engine::DestroyImmediate(other);
             engine::DestroyImmediate(self);
         }},
        {"destroy self later", [](Node* self, Node*) { engine::Destroy(self); }},
        {"remove own body",
         [](Node* self, Node*) { engine::DestroyImmediate(self->GetComponent<RigidBody>()); }},
        {"disable other collider",
         [](Node*, Node* other) { other->GetComponent<engine::Collider>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        Node* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
        engine::Ref<Node> floorAlive(floor);  // some cases destroy it
        floor->AddComponent<PhysicsProbe>();
        // Two boxes land on the floor in the same step; each listener acts on its first enter.
        std::vector<engine::Ref<Node>> boxes;
        for (float x : {-1.0f, 1.0f}) {
            Node* b = Box("Box", {x, 1.0f, 0});
            auto* probe = b->AddComponent<PhysicsProbe>();
            engine::Ref<Node> self(b);
            engine::Ref<Node> other(floor);
            probe->onCollision = [&c, self, other,
                                  fired = false](const engine::Collision&) mutable {
                if (fired || !self || !other) return;
                fired = true;
                c.act(self.get(), other.get());
            };
            boxes.push_back(b);
        }
        Step(60);
        for (const auto& b : boxes)
            if (Node* n = b.get()) engine::DestroyImmediate(n);
        if (Node* n = floorAlive.get()) engine::DestroyImmediate(n);
        Step(2);
        EXPECT_EQ(world().rigidBodyCount(), 0) << c.what;
    }
}

TEST_F(ContactTest, LayerMatrixAndIgnoredPairsKeepCollidersApart) {
    engine::Layers::SetLayerName(8, "Ghost");
    engine::Layers::SetLayerName(9, "Solid");
    engine::Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 8)) << "symmetric";
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(8, 8));

    Node* floor = Ground();
    floor->SetLayer(9);
    Node* ghost = Box("ghost", {0, 1, 0});
    ghost->SetLayer(8);
    Node* solid = Box("solid", {3, 1, 0});
    Node* ignored = Box("ignored", {-3, 1, 0});
    // This pair is ignored by collider, not by layer: the box keeps its layer and would otherwise
    // land as `solid` does.
    engine::Physics::IgnoreCollision(*ignored->GetComponent<engine::Collider>(),
                                     *floor->GetComponent<engine::Collider>());
    Step(50);
    // One second of free fall from y = 1 ends near -3.9, so -2 separates falling through from
    // landing at 0.5.
    EXPECT_LT(ghost->transform().position().y, -2.0f) << "layers 8 and 9 do not touch";
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(ignored->transform().position().y, -2.0f) << "an ignored pair does not touch";

    // Restoring the pair at run time: a box dropped on the floor on layer 8 now lands.
    engine::Physics::IgnoreLayerCollision(8, 9, false);
    ghost->transform().SetPosition({0, 1, 0});
    // Clears the speed gained while falling, so that the box drops onto the floor from rest.
    Body(ghost)->SetVelocity({0, 0, 0});
    Step(50);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.03f);

    // A node moved to an ignored layer stops touching.
    engine::Physics::IgnoreLayerCollision(10, 9);
    // By now `solid` has rested on the floor for a while and may be asleep; the new layer must
    // take its support away all the same.
    solid->SetLayer(10);
    Step(50);
    EXPECT_LT(solid->transform().position().y, -2.0f);
}

}  // namespace
