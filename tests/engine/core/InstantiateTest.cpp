#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"

using engine::Engine;
using engine::Node;
using engine::Prefab;
using engine::Ref;

namespace {

/// A template component with a setting and a reference into its own tree.
struct Checkpoints : engine::Component {
    int count = 0;
    Ref<Node> first;
    Ref<Node> outside;
    bool awokeWithFirst = false;
    void Awake() override { awokeWithFirst = first && first->name() == "cp0"; }
    void DeclareRefs(engine::RefList& refs) override { refs(first, outside); }
};

TEST(InstantiateTest, CopiesTheTreeWithComponentsAndRemapsReferencesIntoIt) {
    Engine engine;
    Node* elsewhere = Node::Create("elsewhere");
    Prefab level("Level");
    Node* cp0 = Node::Create("cp0", level.root());
    cp0->transform().SetLocalPosition({1, 2, 3});
    cp0->SetTag("CheckPoint");
    cp0->SetLayer(5);
    Node* hidden = Node::Create("hidden", level.root());
    hidden->SetActive(false);
    auto* tmpl = level.root()->AddComponent<Checkpoints>();
    tmpl->count = 3;
    tmpl->first = cp0;
    tmpl->outside = elsewhere;
    EXPECT_FALSE(tmpl->awokeWithFirst) << "template components never wake";

    Node* a = engine::Instantiate(*level.root());
    // A second copy, moved and turned, shows that a copy takes its references from its own tree.
    Node* b = engine::Instantiate(*level.root(), {10, 0, 0}, engine::math::Euler(0, 90, 0));
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Level(Clone)");
    auto* ca = a->GetComponent<Checkpoints>();
    auto* cb = b->GetComponent<Checkpoints>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->count, 3);
    EXPECT_EQ(ca->first.get(), a->Find("cp0")) << "a reference into the tree points at the copy";
    EXPECT_EQ(cb->first.get(), b->Find("cp0"));
    EXPECT_EQ(ca->outside.get(), elsewhere) << "a reference outside the tree is kept";
    EXPECT_TRUE(ca->awokeWithFirst) << "Awake runs after references are remapped";
    EXPECT_EQ(a->Find("cp0")->tag(), "CheckPoint");
    EXPECT_EQ(a->Find("cp0")->layer(), 5);
    EXPECT_FALSE(a->Find("hidden")->activeSelf());
    glm::vec3 p = b->Find("cp0")->transform().position();
    // Yaw 90 turns local +Z onto +X: (1,2,3) becomes (3,2,-1), then moved by 10 along X.
    EXPECT_NEAR(p.x, 13, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, -1, 1e-4);

    // The template is untouched by changes to a copy.
    ca->count = 9;
    EXPECT_EQ(tmpl->count, 3);
}

TEST(InstantiateTest, NonCopyableComponentsAreLeftOut) {
    Engine engine;
    struct Owning : engine::Component {
        // A unique_ptr member deletes the implicit copy constructor, which is what makes the
        // component non-copyable.
        std::unique_ptr<int> data = std::make_unique<int>(1);
    };
    Prefab p("P");
    p.root()->AddComponent<Owning>();
    // The copy is still made; it just lacks the component.
    Node* copy = engine::Instantiate(*p.root());
    EXPECT_EQ(copy->GetComponent<Owning>(), nullptr);
}

}  // namespace
