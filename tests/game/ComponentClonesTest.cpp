#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/core/TypeName.h"
#include "tests/support/RefChecks.h"

using engine::Component;
using engine::Engine;
using engine::Node;
using engine::Object;
using engine::Prefab;

namespace {

std::string NameOf(const engine::ComponentType& type) {
    return engine::TypeName(*type.type);
}

// Every component type the game adds, the engine's and the vehicle package's included: with
// each declared reference pointing into a template, every reference of a copy points into the
// copy, and no type holds a Ref it leaves out of its list (a copy would keep pointing at the
// template). Lists left empty in a new component and raw pointers it does not list are not
// seen by the second check.
TEST(ComponentClonesTest, EveryComponentTypesReferencesPointIntoItsCopy) {
    Engine engine;
    std::vector<engine::ComponentType> types = engine::ComponentTypes();
    std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) {
        return std::string(a.type->name()) < b.type->name();
    });

    Prefab prefab("Template");
    Node* targetRoot = Node::Create("targets", prefab.root());
    std::vector<Object*> targets;
    for (const engine::ComponentType& type : types) {
        Node* n = Node::Create("target", targetRoot);
        targets.push_back(n);
        if (Component* c = type.add ? type.add(*n) : nullptr) targets.push_back(c);
    }

    struct Holder {
        std::string type;
        std::size_t child;
    };
    std::vector<Holder> holders;
    std::set<std::string> checked;
    for (const engine::ComponentType& type : types) {
        if (!type.add) continue;
        Node* n = Node::Create("holder", prefab.root());
        Component* c = type.add(*n);
        if (!c) continue;
        engine::test::FillRefs fill(targets);
        c->DeclareRefs(fill);
        EXPECT_EQ(engine::UndeclaredRefs(*c), 0)
            << NameOf(type) << " holds a Ref its DeclareRefs does not list";
        holders.push_back({NameOf(type), prefab.root()->childCount() - 1});
        if (fill.filled > 0) checked.insert(NameOf(type));
    }

    Node* shelf = Node::Create("shelf");
    shelf->SetActive(false);  // the copies never wake
    Node* copy = engine::Instantiate(*prefab.root(), shelf);
    ASSERT_EQ(copy->childCount(), prefab.root()->childCount());
    for (const Holder& h : holders) {
        auto components = copy->GetChild(h.child)->GetComponents<Component>();
        if (components.empty()) continue;  // a type that cannot be copied stays out of copies
        engine::test::RefsOutside inspect(copy);
        components.front()->DeclareRefs(inspect);
        EXPECT_EQ(inspect.outside, 0) << h.type << ": a copied reference points at the template";
    }

    // The sweep reaches each layer's components through the registrations the link keeps.
    for (const char* name : {"Toggle", "SplineMeshGenerator", "DrivingControls", "CarDamage",
                             "ShopUIController", "EnemyAnimator"})
        EXPECT_TRUE(checked.count(name)) << name << " was not reached";
}

}  // namespace
