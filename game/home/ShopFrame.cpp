/*
 * Points a cloned card's references at its own parts through the clone map.
 */
#include "game/home/ShopFrame.h"

#include "engine/core/Prefab.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ShopFrame::RemapRefs(const engine::CloneMap& map) {
    map.Remap(uiRect);
    map.Remap(alphaGroup);
}

}  // namespace game
