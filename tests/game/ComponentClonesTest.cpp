#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/core/TypeName.h"

using engine::Component;
using engine::Engine;
using engine::Node;
using engine::Object;
using engine::Prefab;

namespace {

// Points each declared reference at the first object of the template it accepts (a type that
// no component of the program is can never be referenced); each declared list gets one element
// first, so that its references are checked too.
class Fill : public engine::RefList {
public:
    explicit Fill(const std::vector<Object*>& targets) : targets_(targets) {
        growEmptyLists_ = true;
    }
    int filled = 0;

private:
    void Visit(const Slot& slot) override {
        for (Object* target : targets_)
            if (slot.set(slot.field, target)) {
                ++filled;
                return;
            }
    }
    const std::vector<Object*>& targets_;
};

// Counts the declared references of a copy that point anywhere but into `root` (a copy
// constructor may leave one null on purpose).
class Inspect : public engine::RefList {
public:
    explicit Inspect(const Node* root) : root_(root) {}
    int outside = 0;

private:
    void Visit(const Slot& slot) override {
        Object* o = slot.get(slot.field);
        if (!o) return;
        const Node* n = dynamic_cast<Node*>(o);
        if (auto* c = dynamic_cast<Component*>(o)) n = c->node();
        while (n && n != root_) n = n->parent();
        if (!n) ++outside;
    }
    const Node* root_;
};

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
        Fill fill(targets);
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
        Inspect inspect(copy);
        components.front()->DeclareRefs(inspect);
        EXPECT_EQ(inspect.outside, 0) << h.type << ": a copied reference points at the template";
    }

    // The sweep reaches each layer's components through the registrations the link keeps.
    for (const char* name : {"Toggle", "SplineMeshGenerator", "DrivingControls", "CarDamage",
                             "ShopUIController", "EnemyAnimator"})
        EXPECT_TRUE(checked.count(name)) << name << " was not reached";
}

}  // namespace
