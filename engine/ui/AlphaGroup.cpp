/*
 * Works out what the enabled groups on a node and its ancestors add up to, climbing parent links
 * on each call and storing nothing.
 */
#include "engine/ui/AlphaGroup.h"

#include "engine/core/Node.h"

namespace engine {

bool AlphaGroup::IsInteractable(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        bool stop = false;
        for (auto* g : n->GetComponents<AlphaGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            // The climb stops only after this node's remaining groups are read.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

float AlphaGroup::EffectiveAlpha(const Node* node) {
    float alpha = 1;
    for (const Node* n = node; n; n = n->parent()) {
        bool stop = false;
        for (auto* g : n->GetComponents<AlphaGroup>()) {
            if (!g->enabled()) continue;
            // Nested alphas multiply: 0.5 under 0.5 gives 0.25.
            alpha *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return alpha;
}

}  // namespace engine
