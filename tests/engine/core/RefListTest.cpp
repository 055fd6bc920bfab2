#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"

using engine::Component;
using engine::Engine;
using engine::Node;
using engine::Prefab;
using engine::Ref;

namespace {

struct Marker : Component {};

/// Not a component: found through a cast, as mesh overriders are.
struct Hook {
    virtual ~Hook() = default;
};
struct HookMarker : Component, Hook {};

struct Leg {
    Ref<Node> foot;
    float length = 1;
    void DeclareRefs(engine::RefList& refs) { refs(foot); }
};

struct Base : Component {
    Ref<Node> anchor;
    void DeclareRefs(engine::RefList& refs) override { refs(anchor); }
};

/// One field of each shape a component can declare.
struct AllShapes : Base {
    Ref<Marker> marker;
    Ref<Node> outside;
    std::vector<Ref<Node>> nodes;
    std::array<Ref<Marker>, 2> pair;
    Marker* raw = nullptr;
    std::vector<Hook*> hooks;
    Leg leg;
    std::vector<Leg> legs;
    int clonedCalls = 0;
    bool refsMappedBeforeOnCloned = false;
    void DeclareRefs(engine::RefList& refs) override {
        Base::DeclareRefs(refs);
        refs(marker, outside, nodes, pair, raw, hooks, leg, legs);
    }
    void OnCloned() override {
        ++clonedCalls;
        refsMappedBeforeOnCloned = marker && marker->node()->parent() == node();
    }
};

TEST(RefListTest, InstantiatePointsEveryDeclaredShapeIntoTheCopy) {
    Engine engine;
    Node* elsewhere = Node::Create("elsewhere");
    Prefab p("P");
    Node* a = Node::Create("a", p.root());
    Node* b = Node::Create("b", p.root());
    auto* m1 = a->AddComponent<Marker>();
    auto* m2 = b->AddComponent<Marker>();
    auto* hook = b->AddComponent<HookMarker>();
    auto* t = p.root()->AddComponent<AllShapes>();
    t->anchor = a;
    t->marker = m1;
    t->outside = elsewhere;
    t->nodes = {a, b};
    t->pair = {m1, m2};
    t->raw = m2;
    t->hooks = {hook, nullptr};
    t->leg.foot = b;
    t->legs = {Leg{a, 2}, Leg{b, 3}};

    Node* copy = engine::Instantiate(*p.root());
    auto* c = copy->GetComponent<AllShapes>();
    ASSERT_NE(c, nullptr);
    Node* ca = copy->Find("a");
    Node* cb = copy->Find("b");
    EXPECT_EQ(c->anchor.get(), ca) << "a base's field";
    EXPECT_EQ(c->marker.get(), ca->GetComponent<Marker>());
    EXPECT_EQ(c->outside.get(), elsewhere) << "a reference outside the template stays";
    ASSERT_EQ(c->nodes.size(), 2u);
    EXPECT_EQ(c->nodes[0].get(), ca);
    EXPECT_EQ(c->nodes[1].get(), cb);
    EXPECT_EQ(c->pair[0].get(), ca->GetComponent<Marker>());
    EXPECT_EQ(c->pair[1].get(), cb->GetComponent<Marker>());
    EXPECT_EQ(c->raw, cb->GetComponent<Marker>());
    ASSERT_EQ(c->hooks.size(), 2u);
    EXPECT_EQ(c->hooks[0], static_cast<Hook*>(cb->GetComponent<HookMarker>()));
    EXPECT_EQ(c->hooks[1], nullptr);
    EXPECT_EQ(c->leg.foot.get(), cb);
    ASSERT_EQ(c->legs.size(), 2u);
    EXPECT_EQ(c->legs[0].foot.get(), ca);
    EXPECT_EQ(c->legs[1].foot.get(), cb);
    EXPECT_EQ(c->legs[1].length, 3);
    EXPECT_EQ(c->clonedCalls, 1);
    EXPECT_TRUE(c->refsMappedBeforeOnCloned);
    EXPECT_EQ(t->clonedCalls, 0) << "the template is left as it was";
    EXPECT_EQ(t->marker.get(), m1);
    EXPECT_EQ(t->legs[0].foot.get(), a);
}

struct ForgetsOne : Component {
    Ref<Node> declared;
    Ref<Node> forgotten;
    void DeclareRefs(engine::RefList& refs) override { refs(declared); }
};
struct ForgetsBase : Base {
    Ref<Node> own;
    void DeclareRefs(engine::RefList& refs) override { refs(own); }
};
struct ForgetsListOfStructs : Component {
    struct Bare {
        Ref<Node> target;
    };
    std::vector<Bare> items{Bare{}, Bare{}};
};
struct DeclaresAll : Base {
    std::vector<Ref<Node>> list{nullptr, nullptr, nullptr};
    void DeclareRefs(engine::RefList& refs) override {
        Base::DeclareRefs(refs);
        refs(list);
    }
};

TEST(RefListTest, UndeclaredRefsCountsTheFieldsACloneWouldLeaveOnTheTemplate) {
    struct Case {
        const char* name;
        std::function<Component*(Node&)> add;
        int undeclared;
    };
    const Case cases[] = {
        {"a forgotten field", [](Node& n) { return n.AddComponent<ForgetsOne>(); }, 1},
        {"a base not listed", [](Node& n) { return n.AddComponent<ForgetsBase>(); }, 1},
        {"a list of structs", [](Node& n) { return n.AddComponent<ForgetsListOfStructs>(); }, 2},
        {"all declared", [](Node& n) { return n.AddComponent<DeclaresAll>(); }, 0},
        {"every shape", [](Node& n) { return n.AddComponent<AllShapes>(); }, 0},
        {"no references", [](Node& n) { return n.AddComponent<Marker>(); }, 0},
    };
    Engine engine;
    for (const Case& c : cases) {
        Prefab p("P");
        Component* component = c.add(*p.root());
        EXPECT_EQ(engine::UndeclaredRefs(*component), c.undeclared) << c.name;
    }
}

TEST(RefListTest, ComponentTypesListsEachAddedTypeOnceWithAWayToAddIt) {
    Engine engine;
    Prefab p("P");
    p.root()->AddComponent<Marker>();
    p.root()->AddComponent<Marker>();
    int found = 0;
    for (const engine::ComponentType& type : engine::ComponentTypes()) {
        if (*type.type != typeid(Marker)) continue;
        ++found;
        ASSERT_NE(type.add, nullptr);
        Node* n = Node::Create("n", p.root());
        Component* added = type.add(*n);
        EXPECT_NE(dynamic_cast<Marker*>(added), nullptr);
        EXPECT_EQ(added, n->GetComponent<Marker>());
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
