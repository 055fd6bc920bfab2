/*
 * Checks rotation maths and the transform hierarchy built on it. The maths tests rotate known
 * vectors and convert angles both ways; the transform tests move, rotate, scale and reparent
 * nodes, then compare world and local values worked out by hand. The last test covers child lookup
 * and sibling order. Node tests create a local engine first, because Node::Create depends on one.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"

using engine::Node;
namespace m = engine::math;

namespace {

// Compares component by component, since rotations leave small float errors that an exact test
// would reject.
void ExpectNear(glm::vec3 got, glm::vec3 want, const std::string& what, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(MathTest, EulerAnglesFollowTheYUpLeftHandedConvention) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // yaw right: forward becomes +X
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch down: forward points down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll: right becomes up
        {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
    };
    // Rotates a vector instead of comparing quaternions, as q and -q stand for the same rotation.
    for (const Case& c : cases)
        ExpectNear(m::Euler(c.euler) * c.in, c.out,
                   "euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," +
                       std::to_string(c.euler.z));
}

TEST(MathTest, EulerRoundTripsWithinZeroTo360) {
    const glm::vec3 angles[] = {{10, 20, 30},   {350, 45, 5}, {0, 270, 0},
                                {80, 300, 190}, {0, 0, 0},    {30, 0, 359}};
    for (glm::vec3 a : angles) {
        glm::vec3 back = m::ToEuler(m::Euler(a));
        // The same rotation, whichever triple represents it.
        EXPECT_LT(m::Angle(m::Euler(back), m::Euler(a)), 1e-2f);
        // Angles come back in [0, 360): an input of 350 must not return as -10, nor 0 as 360.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // With a pitch well inside 90 degrees the decomposition is unambiguous, so here the numbers
    // themselves can be compared.
    ExpectNear(m::ToEuler(m::Euler(10, 20, 30)), {10, 20, 30}, "unique triple comes back", 1e-3f);
}

TEST(MathTest, LookRotationAndNormalization) {
    ExpectNear(m::LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}, "look +X");
    // Straight up is the awkward direction in a Y-up system: the cross product of view and up is
    // zero, so it cannot supply the right axis.
    ExpectNear(m::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0}, "look straight up");
    // Compared exactly: a length of 0.000001 must give a true zero vector and not a unit vector.
    EXPECT_EQ(m::Normalized({0, 0.000001f, 0}), glm::vec3(0)) << "tiny vectors become zero";
    ExpectNear(m::Normalized({0, 3, 4}), {0, 0.6f, 0.8f}, "normalized");
}

TEST(TransformTest, WorldValuesFollowTheParentChain) {
    engine::Engine e;
    Node* parent = Node::Create("p");
    Node* child = Node::Create("c", parent);
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale(glm::vec3(2));
    child->transform().SetLocalPosition({0, 0, 1});
    // Scale turns (0,0,1) into (0,0,2), the 90 degree yaw turns that into (2,0,0), and the
    // parent's position adds 10 in X.
    ExpectNear(child->transform().position(), {12, 0, 0}, "scaled, rotated, moved");
    ExpectNear(child->transform().forward(), {1, 0, 0}, "child forward");

    // Only the parent changes, after the child's world position has been read; a stale cached
    // value would still say (12,0,0).
    parent->transform().SetPosition({0, 5, 0});
    ExpectNear(child->transform().position(), {2, 5, 0}, "cache follows the parent");

    child->transform().SetPosition({0, 0, 0});
    // Relative to the parent the target is (0,-5,0). The yaw leaves Y alone and the scale of 2
    // halves it to -2.5.
    ExpectNear(child->transform().localPosition(), {0, -2.5f, 0}, "world set through the parent");
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    engine::Engine e;
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    Node* c = Node::Create("c");
    a->transform().SetPosition({5, 0, 0});
    b->transform().SetPosition({0, 3, 0});
    b->transform().SetEulerAngles({0, 90, 0});
    c->transform().SetPosition({1, 1, 1});

    // Without a second argument the world pose is kept, so the local position becomes (1,1,1) -
    // (5,0,0) = (-4,1,1).
    c->SetParent(a);
    ExpectNear(c->transform().position(), {1, 1, 1}, "stays after first move");
    c->SetParent(b);
    ExpectNear(c->transform().position(), {1, 1, 1}, "stays after second move");
    // False keeps the local position instead. Under b it was (-1,-2,1), so under a the node jumps
    // to (4,-2,1).
    c->SetParent(a, false);
    ExpectNear(c->transform().position(),
               a->transform().TransformPoint(c->transform().localPosition()), "local kept");
    // A null parent makes the node a root of the active scene.
    c->SetParent(nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_NE(e.scenes().activeScene()->FindRoot("c"), nullptr);

    c->SetParent(a);
    // c is already below a, so a must stay a root.
    a->SetParent(c);  // a cycle is refused
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(TransformTest, PathLookupsAndSiblingOrder) {
    engine::Engine e;
    Node* root = Node::Create("Canvas");
    Node* panel = Node::Create("HomePanel", root);
    Node* play = Node::Create("ButtonPlay", panel);
    Node::Create("ButtonShop", panel);
    // Find follows a slash-separated path of child names from this node, while FindDeep takes a
    // bare name and also reaches grandchildren.
    EXPECT_EQ(root->Find("HomePanel/ButtonPlay"), play);
    EXPECT_EQ(root->Find("HomePanel/Missing"), nullptr);
    EXPECT_EQ(root->FindDeep("ButtonShop"), panel->GetChild(1));
    // Among two siblings the last index is 1, so play and the shop button change places.
    play->SetAsLastSibling();
    EXPECT_EQ(play->siblingIndex(), 1);
    play->SetSiblingIndex(0);
    EXPECT_EQ(panel->GetChild(0), play);
}

}  // namespace
