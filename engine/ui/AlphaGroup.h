#pragma once

#include "engine/core/Component.h"

namespace engine {

class Node;

/// Fades, locks and hides from touches a whole subtree at once.
class AlphaGroup final : public Component {
public:
    /// Multiplies the alpha of every graphic below, down the nested groups.
    float alpha = 1;
    /// False: Selectables below ignore the pointer (they still catch raycasts).
    bool interactable = true;
    /// False: graphics below are not raycast targets, so touches go through to what is under.
    bool blocksRaycasts = true;
    /// Groups above this one have no effect on it or below.
    bool ignoreParentGroups = false;

    void SetAlpha(float value) { alpha = value; }

    /// Whether the enabled groups on `node` and above leave it interactable.
    static bool IsInteractable(const Node* node);
    /// The product of the alphas of the enabled groups on `node` and above.
    static float EffectiveAlpha(const Node* node);
};

}  // namespace engine
