#include "engine/ui/AlphaGroup.h"

#include "engine/core/Node.h"

namespace engine {

bool AlphaGroup::IsInteractable(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        bool stop = false, locked = false;
        n->ForEachComponentOf<AlphaGroup>([&](const AlphaGroup* g) {
            if (!g->enabled()) return;
            locked = locked || !g->interactable;
            stop = stop || g->ignoreParentGroups;
        });
        if (locked) return false;
        if (stop) break;
    }
    return true;
}

float AlphaGroup::EffectiveAlpha(const Node* node) {
    float alpha = 1;
    for (const Node* n = node; n; n = n->parent()) {
        bool stop = false;
        n->ForEachComponentOf<AlphaGroup>([&](const AlphaGroup* g) {
            if (!g->enabled()) return;
            alpha *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        });
        if (stop) break;
    }
    return alpha;
}

}  // namespace engine
