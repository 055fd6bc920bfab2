#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/RefChecks.h"
#include "vehicle/core/CarLook.h"
#include "vehicle/look/CarHull.h"
#include "vehicle/look/CarLookBuilder.h"
#include "vehicle/rig/DriverRig.h"

namespace vehicle {
namespace {

using engine::Node;

glm::vec3 At(Node* root, const char* name) {
    Node* n = root->FindDeep(name);
    EXPECT_TRUE(n) << name;
    return n ? n->transform().position() : glm::vec3(0);
}

void SteerWheel(Node* wheel, float steer, float spin) {
    wheel->transform().SetLocalRotation(engine::math::AngleAxis(steer, {0, 1, 0}) *
                                        engine::math::AngleAxis(spin, {1, 0, 0}));
}

/// A headless engine to build on.
class DriverRigTest : public ::testing::Test {
protected:
    engine::Engine engine;
};

// Every style's driver sits inside its body, hands on the rim, whichever way the wheels point.
TEST_F(DriverRigTest, HandsStayOnTheRimAndTheDriverInsideTheCabinOnEveryStyle) {
    for (CarStyle style : kAllCarStyles) {
        SCOPED_TRACE(std::string(CarStyleName(style)));
        CarLookSettings look;
        look.style = style;
        Node* car = Node::Create("Car");
        CarBodyParts parts = BuildCarLook(*car, look);
        ASSERT_TRUE(parts.driver);
        auto* rig = parts.driver->GetComponent<DriverRig>();
        ASSERT_TRUE(rig);
        const CarHull hull(Sanitized(look));
        for (float steer : {0.0f, -20.0f, 35.0f, -40.0f}) {
            SCOPED_TRACE(steer);
            SteerWheel(parts.wheels[CarBodyParts::kFrontLeft], steer, 75);
            rig->Pose(rig->SteerDegrees(), 1.0f / 60);
            EXPECT_LT(glm::length(At(car, "HandL") - At(car, "GripL")), 1e-3f);
            EXPECT_LT(glm::length(At(car, "HandR") - At(car, "GripR")), 1e-3f);
            for (const char* part : {"Head", "Torso", "UpperArmL", "ForearmR", "HandL", "HandR",
                                     "GripL", "GripR", "SteeringWheel"}) {
                const glm::vec3 p = At(car, part);
                const CarHull::Station s = hull.SectionAt(hull.UAt(p.z));
                EXPECT_LT(std::fabs(p.x), s.p[CarHull::kBulge].x - 0.04f) << part;
                // An open cage's top is its roof bars; a body's is the bonnet, glass or roof.
                const float top = hull.shape().cage ? hull.roofY() : s.p[CarHull::kTopCentre].y;
                EXPECT_LT(p.y, top - 0.03f) << part;
                EXPECT_GT(p.y, hull.floorY()) << part;
            }
        }
        // The head's top stays under the roof.
        EXPECT_LT(At(car, "Head").y + 0.12f, hull.roofY());
        engine::DestroyImmediate(car);
    }
}

TEST_F(DriverRigTest, ReadsTheSteerOffTheWheelAndTurnsTheRimThatWay) {
    Node* car = Node::Create("Car");
    Node* wheel = Node::Create("WheelFL", car);
    DriverRig* rig = DriverRig::Build(*car, {-0.4f, 1.0f, 0}, DriverLook{}, wheel);
    struct Case {
        float steer, spin;
    };
    for (const Case c : {Case{0, 0}, Case{25, 0}, Case{-30, 200}, Case{12, -95}}) {
        SteerWheel(wheel, c.steer, c.spin);
        EXPECT_NEAR(rig->SteerDegrees(), c.steer, 1e-3f) << c.steer << " spinning " << c.spin;
    }
    // Steering right takes the rim's top to the right: the right hand goes down, the left up.
    rig->Pose(0, 0);
    const glm::vec3 left0 = At(car, "HandL"), right0 = At(car, "HandR");
    rig->Pose(20, 0);
    EXPECT_GT(At(car, "HandL").x, left0.x);
    EXPECT_GT(At(car, "HandL").y, left0.y - 1e-4f);
    EXPECT_LT(At(car, "HandR").y, right0.y);
    // Past the lock the wheel stops turning.
    rig->Pose(rig->maxWheelTurn / rig->steerRatio, 0);
    const glm::quat atLock = car->FindDeep("SteeringWheel")->transform().localRotation();
    rig->Pose(200, 0);
    EXPECT_LT(
        engine::math::Angle(car->FindDeep("SteeringWheel")->transform().localRotation(), atLock),
        1e-3f);
    engine::DestroyImmediate(car);
}

TEST_F(DriverRigTest, TheHeadTurnsIntoTheCornerALittleLate) {
    Node* car = Node::Create("Car");
    DriverRig* rig = DriverRig::Build(*car, {0, 1, 0}, DriverLook{}, nullptr);
    Node* head = car->FindDeep("Head");
    const glm::quat rest = head->transform().rotation();
    rig->Pose(30, 1.0f / 60);
    const float first = engine::math::Angle(head->transform().rotation(), rest);
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 10.0f);
    for (int i = 0; i < 120; ++i) rig->Pose(30, 1.0f / 60);
    const float goal = std::min(30 * rig->headLook, 30.0f);
    EXPECT_NEAR(engine::math::Angle(head->transform().rotation(), rest), goal, 0.1f);
    // Looking right is a turn about +Y.
    EXPECT_GT((head->transform().rotation() * glm::vec3(0, 0, 1)).x, 0);

    // Only the look lags: the car rolling half over in one frame takes the head with it.
    car->transform().SetRotation(engine::math::AngleAxis(170, {0, 0, 1}));
    rig->Pose(30, 1.0f / 60);
    const glm::quat looking = car->FindDeep("HeadTarget")->transform().rotation();
    EXPECT_LT(engine::math::Angle(head->transform().rotation(), looking), 0.1f);
    engine::DestroyImmediate(car);
}

bool MeshHasColour(Node* root, const char* part, const glm::vec4& colour) {
    Node* n = root->FindDeep(part);
    auto* r = n ? n->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r || !r->mesh) return false;
    for (const glm::vec4& c : r->mesh->colors)
        if (glm::length(c - colour) < 1e-4f) return true;
    return false;
}

TEST_F(DriverRigTest, TheCarsDriverWearsTheLookItIsGiven) {
    DriverLook mira;
    mira.helmet = {0.9f, 0.2f, 0.1f, 1};
    mira.suit = {0.1f, 0.8f, 0.3f, 1};
    mira.skin = {0.5f, 0.3f, 0.2f, 1};
    mira.stripe = true;
    const DriverLook plain;
    struct Case {
        const char* name;
        DriverLook look;
    };
    for (const Case& c : {Case{"plain", plain}, Case{"striped", mira}}) {
        SCOPED_TRACE(c.name);
        Node* car = Node::Create("Car");
        CarLook::Build(*car, nlohmann::json{{"style", "coupe"}}, c.look);
        EXPECT_TRUE(MeshHasColour(car, "Head", c.look.helmet));
        EXPECT_EQ(MeshHasColour(car, "Head", c.look.skin), c.look.stripe)
            << "only an open face shows skin on the head";
        EXPECT_TRUE(MeshHasColour(car, "Torso", c.look.suit));
        EXPECT_TRUE(MeshHasColour(car, "UpperArmL", c.look.suit));
        EXPECT_FALSE(
            MeshHasColour(car, "Torso", c.name == std::string("plain") ? mira.suit : plain.suit));
        engine::DestroyImmediate(car);
    }
}

TEST_F(DriverRigTest, ACopiedCarsDriverPosesItsOwnLimbs) {
    Node* car = Node::Create("Car");
    BuildCarLook(*car, CarLookSettings{});
    Node* copy = engine::Instantiate(*car);
    auto* rig = copy->FindDeep("Driver")->GetComponent<DriverRig>();
    ASSERT_TRUE(rig);
    engine::test::RefsOutside refs(copy);
    rig->DeclareRefs(refs);
    EXPECT_EQ(refs.set, 12)
        << "wheels, head and its target, both arms, the follow, the proxy, four joints";
    EXPECT_EQ(refs.outside, 0);
    for (auto& arm : rig->arms) {
        engine::test::RefsOutside armRefs(copy);
        arm->DeclareRefs(armRefs);
        EXPECT_EQ(armRefs.set, 5);
        EXPECT_EQ(armRefs.outside, 0);
    }
    // Steering the copy's wheel moves the copy's hands, not the original's.
    const glm::vec3 originalHand = At(car, "HandR");
    SteerWheel(copy->Find("WheelFL"), 25, 0);
    rig->Pose(rig->SteerDegrees(), 0);
    EXPECT_LT(glm::length(At(copy, "HandR") - At(copy, "GripR")), 1e-3f);
    EXPECT_EQ(At(car, "HandR"), originalHand);
}

}  // namespace
}  // namespace vehicle
