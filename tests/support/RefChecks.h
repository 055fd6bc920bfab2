#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/RefList.h"

namespace engine::test {

/// Points each declared reference at the first of `targets` it accepts (a type that no
/// component of the program is can never be referenced); each declared list gets one element
/// first, so that its references are checked too.
class FillRefs : public RefList {
public:
    explicit FillRefs(const std::vector<Object*>& targets) : targets_(targets) {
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

/// Counts the declared references that are set, and those of them that point anywhere but
/// into `root` (a copy constructor may leave one null on purpose).
class RefsOutside : public RefList {
public:
    explicit RefsOutside(const Node* root) : root_(root) {}
    int set = 0;
    int outside = 0;

private:
    void Visit(const Slot& slot) override {
        Object* o = slot.get(slot.field);
        if (!o) return;
        ++set;
        const Node* n = dynamic_cast<Node*>(o);
        if (auto* c = dynamic_cast<Component*>(o)) n = c->node();
        while (n && n != root_) n = n->parent();
        if (!n) ++outside;
    }
    const Node* root_;
};

}  // namespace engine::test
